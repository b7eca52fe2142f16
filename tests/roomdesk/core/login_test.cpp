/*
 * Checks the room desk's login against a hotel fixture with database tables, a fake clock and a
 * recorded message service. The fixture adds one operator and sets a clock mark, then hands logIn
 * hooks that write their names into a shared trace and count log rows as they run. The tests read
 * back the result, the trace, the login log, the mark and the stored hash, so they fix both the
 * order of the steps and what a refused or failed login must leave untouched. Two plain tests at
 * the end cover the captions and the question asked before closing.
 */
#include "roomdesk/core/login.h"
#include "schema/date_time_text.h"
#include "schema/password.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Googletest builds a new object for each test, so the trace and the window flag start fresh
// there. Within one test they carry over from login to login, which is how a second login is told
// from the first.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The password is given as plain text here. The last argument, 0110, is the rights string
        // that the hooks later receive as roomFineRights.
        addOperator(hotel.main(), QStringLiteral("wangli"), QStringLiteral("王丽"), QStringLiteral("Pass794"),
                    QStringLiteral("管理员"), QStringLiteral("0110"));
        // The mark lies one second behind the fake clock's 14:00:00, so a login passes the clock
        // guard unless a test moves the mark ahead.
        setClockMark(hotel.db().settings(), QStringLiteral("2024-03-01 13:59:59"));
    }

    // Every hook records its name; the main window counts as shown once showMainWindow ran.
    LoginHooks tracingHooks()
    {
        // The lambdas capture this, so the hooks may be used only while the fixture lives.
        // Separate calls give separate hook sets that still share one trace and one window flag.
        LoginHooks hooks;
        hooks.mainWindowShown = [this] { return mainWindowShown; };
        hooks.showMainWindow = [this] {
            trace << QStringLiteral("showMainWindow");
            mainWindowShown = true;
        };
        // An empty string means success and lets the login go on; a text ends it. The log rows are
        // counted inside the hook because the finished login has its row, and a later count could
        // not show which came first.
        hooks.firstShowing = [this](const OperatorRow& op) {
            trace << QStringLiteral("firstShowing ") + op.roomFineRights;
            logRowsAtFirstShowing = loginLogRows(hotel.main());
            return QString();
        };
        hooks.showOperator = [this](const OperatorRow&, const LoginCaptions& captions) {
            trace << QStringLiteral("showOperator ") + captions.operatorCaption;
        };
        // This tag ends in more blanks than the caption given to showOperator, so the name in the
        // log row shows which of the two was written.
        hooks.operatorTag = [this] {
            trace << QStringLiteral("operatorTag");
            return QStringLiteral("王丽      ");
        };
        // Counts the log rows again at this point, to prove that the login row is written before
        // the rights are applied.
        hooks.applyRoomFineRights = [this](const QString& rights) {
            trace << QStringLiteral("applyRoomFineRights ") + rights;
            logRowsAtRights = loginLogRows(hotel.main());
        };
        hooks.finish = [this] { trace << QStringLiteral("finish"); };
        return hooks;
    }

    LoginResult logInAs(const QString& user, const QString& password)
    {
        return logIn(hotel.main(), hotel.db().settings(), user, password, clock, messages, tracingHooks());
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    QStringList trace;
    bool mainWindowShown = false;
    // Starts at -1, which no row count can be, so a hook that never ran cannot pass for one that
    // saw an empty log.
    int logRowsAtFirstShowing = -1;
    int logRowsAtRights = -1;
};

}  // namespace

TEST_F(LoginTest, RefusesUnknownUsersAndWrongPasswordsWritingNothing)
{
    struct Case {
        const char* user;
        const char* password;
        QString text;
    };
    // The name is settled before the password: WangLi with the right password still gets the
    // unknownUser text. Letter case and trailing blanks count in both, and an empty password is
    // refused like another wrong one.
    const Case cases[] = {
        {"nobody", "794", LoginText::unknownUser},
        {"WangLi", "Pass794", LoginText::unknownUser},   // letter case of the name
        {"wangli ", "Pass794", LoginText::unknownUser},  // a trailing blank in the name
        {"wangli", "Pass794 ", LoginText::wrongPassword},
        {"wangli", "pass794", LoginText::wrongPassword},
        {"wangli", "", LoginText::wrongPassword},
    };
    for (const Case& c : cases) {
        const LoginResult result = logInAs(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_EQ(result.outcome, LoginOutcome::Refused) << c.user << "/" << c.password;
        EXPECT_EQ(result.text, c.text) << c.user << "/" << c.password;
    }
    // Checked once after the loop, because the trace, the messages and the log gather over all the
    // attempts. A single hook call, message or row from one of them fails here.
    EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_EQ(loginLogRows(hotel.main()), 0);
}

// With the mark later than the clock, the operator's level decides between a refusal, a question
// and a plain login. The password is right in every case, so a refusal here comes from the guard
// alone.
TEST_F(LoginTest, ClockBehindTheMarkIsGuardedByLevel)
{
    struct Case {
        const char* level;
        // Empty means that no question may be asked. A value is queued as the reply, and exactly
        // one question is then expected.
        std::optional<MessageService::Answer> answer;  // the clock question asked and answered
        bool loggedIn;
        bool markReset;
    };
    // The first four levels are refused without a question. 系统管理员 is asked and gets in with either
    // answer, but only Yes resets the mark. The empty level and 经理 log in unasked and leave the
    // mark ahead.
    const Case cases[] = {
        {"操作员", {}, false, false},
        {"管理员", {}, false, false},
        {"服务员", {}, false, false},
        {"无权限", {}, false, false},
        {"系统管理员", MessageService::Yes, true, true},
        {"系统管理员", MessageService::No, true, false},
        {"", {}, true, false},
        {"经理", {}, true, false},
    };
    const QString mark = QStringLiteral("2024-03-01 14:00:01");  // one second ahead of the clock
    int user = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Each case adds its own operator, op1 to op8, because the level is stored with the
        // operator.
        const QString name = QStringLiteral("op%1").arg(++user);
        addOperator(hotel.main(), name, name, QStringLiteral("794"), QString::fromUtf8(c.level));
        // Set again for each case, since the Yes case moves the mark back to the clock and the
        // next case would then meet no guard.
        setClockMark(hotel.db().settings(), mark);
        RecordingMessageService asked;
        if (c.answer)
            asked.answerNext(*c.answer);
        // Earlier cases may have logged in already, so the log is compared with its size before
        // this attempt and not with a fixed number.
        const int rowsBefore = loginLogRows(hotel.main());

        const LoginResult result = logIn(hotel.main(), hotel.db().settings(), name, QStringLiteral("794"), clock,
                                         asked, tracingHooks());

        EXPECT_EQ(result.outcome, c.loggedIn ? LoginOutcome::LoggedIn : LoginOutcome::Refused);
        EXPECT_EQ(result.text, c.loggedIn ? QString() : LoginText::administratorOnly);
        EXPECT_EQ(asked.questions, c.answer ? QStringList{LoginText::resetClockQuestion} : QStringList{});
        EXPECT_TRUE(asked.infos.isEmpty());
        // After Yes the mark drops from 14:00:01 to the clock's own 14:00:00. In the other cases
        // it must still read 14:00:01.
        EXPECT_EQ(clockMark(hotel.db().settings()), c.markReset ? QStringLiteral("2024-03-01 14:00:00") : mark);
        EXPECT_EQ(loginLogRows(hotel.main()), rowsBefore + (c.loggedIn ? 1 : 0));
    }
}

// The edge of the guard: 操作员 is refused when the mark is one second ahead, so a login at equal
// times shows that only a later mark counts.
TEST_F(LoginTest, AMarkEqualToNowIsNoGuard)
{
    setClockMark(hotel.db().settings(), QStringLiteral("2024-03-01 14:00:00"));
    addOperator(hotel.main(), QStringLiteral("clerk"), QStringLiteral("clerk"), QStringLiteral("794"),
                QStringLiteral("操作员"));
    EXPECT_EQ(logInAs(QStringLiteral("clerk"), QStringLiteral("794")).outcome, LoginOutcome::LoggedIn);
}

TEST_F(LoginTest, FirstLoginRunsTheFirstShowingBeforeCaptionsLogAndRights)
{
    const LoginResult result = logInAs(QStringLiteral("wangli"), QStringLiteral("Pass794"));

    ASSERT_EQ(result.outcome, LoginOutcome::LoggedIn) << result.text.toStdString();
    // The rights string from the operator row reaches both firstShowing and applyRoomFineRights.
    // The caption is the name with four blanks, and finish comes last.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("showMainWindow"), QStringLiteral("firstShowing 0110"),
                                  QStringLiteral("showOperator 王丽    "), QStringLiteral("operatorTag"),
                                  QStringLiteral("applyRoomFineRights 0110"), QStringLiteral("finish")}));
    // Together the two counts place the log write: no row while the first showing runs, one row
    // when the rights are applied.
    EXPECT_EQ(logRowsAtFirstShowing, 0);
    EXPECT_EQ(logRowsAtRights, 1);

    QSqlQuery row = execOrFail(hotel.main(), QStringLiteral("SELECT \"登录时间\", \"登录名\", \"登录模块\" FROM \"dljl\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("2024-03-01 14:00:00"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("王丽      "));  // the tag, blanks kept
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("客房管理"));
    EXPECT_FALSE(row.next());
    // The password stays hashed and nothing of it reaches the log.
    const QString stored = scalarOrFail(hotel.main(),
        QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = 'wangli'")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Pass794")));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dljl\" WHERE \"登录名\" LIKE '%Pass794%'"))
                  .toInt(), 0);
}

// The window flag stays true from the first login, so the second one skips firstShowing. It still
// calls showMainWindow and applies the new operator's own rights, 1000 in place of 0110.
TEST_F(LoginTest, ReloginRepeatsNoneOfTheFirstShowing)
{
    ASSERT_EQ(logInAs(QStringLiteral("wangli"), QStringLiteral("Pass794")).outcome, LoginOutcome::LoggedIn);
    // Drops the first login's entries so that the list below holds the second login alone.
    trace.clear();
    clock.advance(60);
    addOperator(hotel.main(), QStringLiteral("liming"), QStringLiteral("李明"), QStringLiteral("794"),
                QStringLiteral("操作员"), QStringLiteral("1000"));

    ASSERT_EQ(logInAs(QStringLiteral("liming"), QStringLiteral("794")).outcome, LoginOutcome::LoggedIn);

    EXPECT_EQ(trace, (QStringList{QStringLiteral("showMainWindow"), QStringLiteral("showOperator 李明    "),
                                  QStringLiteral("operatorTag"), QStringLiteral("applyRoomFineRights 1000"),
                                  QStringLiteral("finish")}));
    EXPECT_EQ(loginLogRows(hotel.main()), 2);
}

TEST_F(LoginTest, AFailingFirstShowingEndsTheLoginThere)
{
    LoginHooks hooks = tracingHooks();
    // Replaces only this hook, and the replacement writes nothing to the trace. The expected trace
    // therefore ends at showMainWindow, though firstShowing did run.
    hooks.firstShowing = [](const OperatorRow&) { return QStringLiteral("数据库操作失败：x"); };
    const LoginResult result = logIn(hotel.main(), hotel.db().settings(), QStringLiteral("wangli"),
                                     QStringLiteral("Pass794"), clock, messages, hooks);
    EXPECT_EQ(result.outcome, LoginOutcome::Failed);
    EXPECT_EQ(result.text, QStringLiteral("数据库操作失败：x"));
    EXPECT_EQ(trace, QStringList{QStringLiteral("showMainWindow")});
    EXPECT_EQ(loginLogRows(hotel.main()), 0);
}

// Failed and Refused are kept apart: the name and password are right, but with sjk emptied the
// login cannot finish. It must stop before the first hook and write no row.
TEST_F(LoginTest, AMissingWorkstationRowIsAFailureNotARefusal)
{
    execOrFail(hotel.db().settings(), QStringLiteral("DELETE FROM \"sjk\""));
    const LoginResult result = logInAs(QStringLiteral("wangli"), QStringLiteral("Pass794"));
    EXPECT_EQ(result.outcome, LoginOutcome::Failed);
    EXPECT_TRUE(result.text.startsWith(QStringLiteral("数据库操作失败："))) << result.text.toStdString();
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(loginLogRows(hotel.main()), 0);
}

TEST_F(LoginTest, AnOlderHashIsMadeAgainOnlyWithASuccessfulLogin)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* level;
        const char* clockMark;
        bool breakLoginLog;
        LoginOutcome outcome;
    };
    const Case cases[] = {
        {"logged in", "Old794", "操作员", "2024-03-01 13:00:00", false, LoginOutcome::LoggedIn},
        {"a wrong password", "Old795", "操作员", "2024-03-01 13:00:00", false, LoginOutcome::Refused},
        {"refused by the level", "Old794", "操作员", "2024-03-01 15:00:00", false, LoginOutcome::Refused},
        // The new hash goes in the login row's transaction: without the row, without the hash.
        {"the login row fails", "Old794", "操作员", "2024-03-01 13:00:00", true, LoginOutcome::Failed},
    };
    // The hash is made with 10000 iterations, fewer than the 100000 a rehash is expected to carry,
    // so the stored prefix shows whether it was replaced.
    const QString older = passwordHashWithIterations(QStringLiteral("Old794"), 10000);
    const QString readStored = QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = 'veteran'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The operator is removed and inserted again for each case, so the new hash stored by the
        // successful case cannot reach the next one.
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\" WHERE \"用户名\" = 'veteran'"));
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"czyglk\" (\"用户名\", \"姓名\", \"密码\", \"客房管理级别\") "
                                                "VALUES ('veteran', '老员工', ?, ?)"),
                   {older, QString::fromUtf8(c.level)});
        setClockMark(hotel.db().settings(), QString::fromLatin1(c.clockMark));
        // Renaming the log table makes writing the login row fail while the password check still
        // succeeds.
        if (c.breakLoginLog)
            execOrFail(hotel.main(), QStringLiteral("ALTER TABLE \"dljl\" RENAME TO \"dljl_away\""));

        const LoginResult result = logInAs(QStringLiteral("veteran"), QString::fromLatin1(c.typed));

        EXPECT_EQ(result.outcome, c.outcome) << result.text.toStdString();
        const QString stored = scalarOrFail(hotel.main(), readStored).toString();
        if (c.outcome == LoginOutcome::LoggedIn) {
            EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << stored.toStdString();
            EXPECT_TRUE(verifyPassword(QStringLiteral("Old794"), stored));
        } else {
            // Compared as a whole string, so even a new hash of the same password would be
            // noticed.
            EXPECT_EQ(stored, older);
        }
        // Puts the table back so that a case added after this one finds its log again.
        if (c.breakLoginLog)
            execOrFail(hotel.main(), QStringLiteral("ALTER TABLE \"dljl_away\" RENAME TO \"dljl\""));
    }
}

// Only the bare level goes without the four blanks; the caption and both labels end in them. The
// ten-character name shows that nothing is cut here, and an empty name still gives its blanks.
TEST(LoginCaptions, NameAndLevelWithFourBlanks)
{
    struct Case {
        const char* name;
        const char* level;
    };
    for (const Case c : {Case{"王丽", "管理员"}, Case{"欧阳长名字的操作员十", "系统管理员"}, Case{"", ""}}) {
        const QString name = QString::fromUtf8(c.name);
        const QString level = QString::fromUtf8(c.level);
        const LoginCaptions captions = loginCaptions(name, level);
        EXPECT_EQ(captions.operatorCaption, name + QStringLiteral("    "));
        EXPECT_EQ(captions.level, level);
        EXPECT_EQ(captions.loginLabel, QStringLiteral("当前登录：") + name + QStringLiteral("    "));
        EXPECT_EQ(captions.levelLabel, QStringLiteral("权  限：") + level + QStringLiteral("    "));
    }
}

// Yes lets the desk close and No keeps it open. The question must be asked exactly once, with its
// line endings as written.
TEST(DeskClose, AsksAndFollowsTheAnswer)
{
    for (const auto answer : {MessageService::Yes, MessageService::No}) {
        RecordingMessageService messages;
        messages.answerNext(answer);
        EXPECT_EQ(confirmDeskClose(messages), answer == MessageService::Yes);
        EXPECT_EQ(messages.questions, QStringList{QStringLiteral("确定退出客房管理系统？\n\r\n\r")});
    }
}
