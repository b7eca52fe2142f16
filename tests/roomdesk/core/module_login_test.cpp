/*
 * Checks the shared login of three programs, mgrdesk, memberdesk and staffdesk, which differ only
 * in the LoginPolicy handed to ModuleLogin. The fixture adds operators with different values of
 * the module right, and each attempt goes through either the button or the Enter path. The tests
 * compare the outcome and text with the policy's messages for that path, then read the login log
 * and the stored hash. Both paths admit and refuse alike, but only the button writes a log row.
 */
#include "roomdesk/core/module_login.h"
#include "schema/password.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Holds the accessor function and not the policy itself, so no policy is fetched while the static
// table is being set up.
struct Program {
    const char* name;
    const LoginPolicy& (*policy)();
};
const Program kPrograms[] = {
    {"mgrdesk", &LoginPolicies::mgrDesk},
    {"memberdesk", &LoginPolicies::memberDesk},
    {"staffdesk", &LoginPolicies::staffDesk},
};
const LoginPath kPaths[] = {LoginPath::Button, LoginPath::Enter};

// Only the operators added in SetUp differ in their right. The admin used by several tests comes
// with the HotelFixture and has the password 794.
class ModuleLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // clerk holds every module right; the others one right each, in mgrdesk's and memberdesk's column.
        addOperator("clerk", "张三", defaultPasswordHash(), "有权");
        addOperator("denied", "李四", defaultPasswordHash(), "无权");
        addOperator("empty", "王五", defaultPasswordHash(), "");
        // The trailing blank is deliberate: the right must equal 有权 exactly, so this operator is
        // refused.
        addOperator("blank", "赵六", defaultPasswordHash(), "有权 ");
        addOperator("Mixed", "钱七", hashPassword(QStringLiteral("Pass")), "有权");
    }

    // Takes a finished hash, not a plain password, and writes the same right into both columns.
    // One operator therefore serves mgrdesk, which reads 库房管理, and memberdesk, which reads 会员管理.
    void addOperator(const char* user, const char* name, const QString& password, const char* right)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"czyglk\" (\"用户名\", \"姓名\", \"密码\", \"会员管理\", \"库房管理\") "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(user), QString::fromUtf8(name), password, QString::fromUtf8(right),
                    QString::fromUtf8(right)});
    }

    // Builds a new ModuleLogin for each attempt, so nothing but the database and the clock carries
    // over from one to the next.
    ModuleLoginResult attempt(const LoginPolicy& policy, LoginPath path, const QString& user, const QString& password)
    {
        return ModuleLogin(hotel.main(), policy, clock).attempt(path, user, password);
    }

    std::vector<QVariantMap> loginRows()
    {
        return rowsOrFail(hotel.main(), QStringLiteral("SELECT \"登录时间\", \"登录名\", \"登录模块\" FROM \"dljl\""));
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
};

enum class Step { UnknownUser, WrongPassword, NoEntry };

// Runs every refusal through each program and path. The steps have a fixed order: user name, then
// password, then the right to enter, and the first that fails decides the text.
TEST_F(ModuleLoginTest, RefusalsInOrderWithEachProgramsTextForThePath)
{
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        Step mgrMember;  // the step mgrdesk and memberdesk refuse at
        Step staff;      // the step staffdesk refuses at
    };
    // Each row fails at one step only. For example, denied types the right password 794 and is
    // stopped by the module right alone.
    const Case cases[] = {
        {"unknown user", "nobody", "794", Step::UnknownUser, Step::UnknownUser},
        {"user name in another case", "Admin", "794", Step::UnknownUser, Step::UnknownUser},
        {"user name with a trailing blank", "admin ", "794", Step::UnknownUser, Step::UnknownUser},
        {"wrong password", "admin", "795", Step::WrongPassword, Step::WrongPassword},
        {"password with a trailing blank", "admin", "794 ", Step::WrongPassword, Step::WrongPassword},
        {"password in another case", "Mixed", "pass", Step::WrongPassword, Step::WrongPassword},
        {"module right 无权", "denied", "794", Step::NoEntry, Step::NoEntry},
        {"module right empty", "empty", "794", Step::NoEntry, Step::NoEntry},
        {"module right with a trailing blank", "blank", "794", Step::NoEntry, Step::NoEntry},
        // Every right, but not the administrator.
        {"another operator in staffdesk", "clerk", "794", Step::NoEntry, Step::NoEntry},
    };
    for (const Program& program : kPrograms) {
        const LoginPolicy& policy = program.policy();
        // Compares addresses, which works because the accessor returns a reference to the same
        // policy object on each call.
        const bool staff = &policy == &LoginPolicies::staffDesk();
        for (const LoginPath path : kPaths) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(program.name) + (path == LoginPath::Button ? " button: " : " Enter: ") + c.name);
                const Step step = staff ? c.staff : c.mgrMember;
                if (!staff && QString::fromUtf8(c.user) == QStringLiteral("clerk"))
                    continue;  // clerk enters mgrdesk and memberdesk
                const ModuleLoginResult result =
                    attempt(policy, path, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
                const LoginMessages& texts = policy.messages(path);
                const QString expected = step == Step::UnknownUser     ? texts.unknownUser
                                         : step == Step::WrongPassword ? texts.wrongPassword
                                                                       : texts.noEntry;
                EXPECT_EQ(result.outcome, LoginOutcome::Refused);
                EXPECT_EQ(result.text, expected);
                // The flag is set for a wrong password only, so a caller can tell that step from
                // the other refusals without comparing texts.
                EXPECT_EQ(result.wrongPassword, step == Step::WrongPassword);
            }
        }
    }
    EXPECT_TRUE(loginRows().empty());
}

// The other tests compare results with the policy's own messages and would pass with altered
// wording. The literal texts are fixed here, down to trailing blanks and the \n\r order.
TEST(LoginPolicies, TheProgramsTextsAsTheyAreShown)
{
    const LoginPolicy& mgr = LoginPolicies::mgrDesk();
    EXPECT_EQ(mgr.title, QStringLiteral("经理查询"));
    EXPECT_EQ(mgr.alreadyRunning, QStringLiteral("经理查询已经在运行,不能同时启动两次!"));
    // The column that grants entry and the name written to the log are separate settings: mgrdesk
    // checks 库房管理 but logs 单据管理.
    EXPECT_EQ(mgr.moduleRight, QStringLiteral("库房管理"));
    EXPECT_EQ(mgr.loginModule, QStringLiteral("单据管理"));
    EXPECT_EQ(mgr.enter.unknownUser, QStringLiteral("数据库中无此用户!\n\r\n\r"));
    EXPECT_EQ(mgr.button.noEntry, QStringLiteral("您没有进入库房管理的权限!\n\r\n\r"));

    const LoginPolicy& member = LoginPolicies::memberDesk();
    EXPECT_EQ(member.title, QStringLiteral("会员管理"));
    EXPECT_EQ(member.alreadyRunning, QStringLiteral("会员管理已经在运行,不能同时启动两次!"));
    EXPECT_EQ(member.moduleRight, QStringLiteral("会员管理"));
    EXPECT_EQ(member.loginModule, QStringLiteral("会员管理"));
    EXPECT_EQ(member.enter.wrongPassword, QStringLiteral("密码不正确,请重新输入!"));
    EXPECT_EQ(member.button.noEntry, QStringLiteral("您没有进入会员管理的权限!\n\r\n\r"));

    const LoginPolicy& staff = LoginPolicies::staffDesk();
    EXPECT_EQ(staff.title, QStringLiteral("员工权限设置"));
    // staffdesk asks for no module right. It lets in admin alone, which is why clerk is refused
    // there.
    EXPECT_FALSE(staff.guarded());
    EXPECT_EQ(staff.loginModule, QStringLiteral("员工权限"));
    // The button and Enter texts of staffdesk differ only in their number of trailing blanks, so
    // one cannot stand in for the other.
    EXPECT_EQ(staff.button.unknownUser, QStringLiteral("数据库中无此用户!     "));
    EXPECT_EQ(staff.enter.unknownUser, QStringLiteral("数据库中无此用户!      "));
    EXPECT_EQ(staff.button.wrongPassword, QStringLiteral("密码不正确,请重新输入!     "));
    EXPECT_EQ(staff.enter.wrongPassword, QStringLiteral("密码不正确,请重新输入!    "));
    EXPECT_EQ(staff.button.noEntry, QStringLiteral("必须admin用户才能进行员工权限设置!     "));
    EXPECT_EQ(staff.enter.noEntry, staff.button.noEntry);
}

TEST_F(ModuleLoginTest, TheButtonLogsOneRowWithTheNameAndEnterNone)
{
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"czyglk\" SET \"姓名\" = '系统管理员甲' WHERE \"用户名\" = 'admin'"));
    for (const Program& program : kPrograms) {
        const LoginPolicy& policy = program.policy();
        for (const LoginPath path : kPaths) {
            SCOPED_TRACE(std::string(program.name) + (path == LoginPath::Button ? " button" : " Enter"));
            // Empties the log before each attempt, so the rows found belong to this program and
            // path alone.
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"dljl\""));
            const ModuleLoginResult result = attempt(policy, path, QStringLiteral("admin"), QStringLiteral("794"));
            ASSERT_EQ(result.outcome, LoginOutcome::LoggedIn) << result.text.toStdString();
            EXPECT_EQ(result.session.loginName, QStringLiteral("admin"));
            EXPECT_EQ(result.session.name, QStringLiteral("系统管理员甲"));
            EXPECT_FALSE(result.session.sortAscending);
            const auto rows = loginRows();
            if (path == LoginPath::Enter) {
                EXPECT_TRUE(rows.empty());
                continue;
            }
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0]["登录时间"].toString(), QStringLiteral("2024-03-01 14:00:00"));
            // The log takes the operator's name as stored, without added blanks, and not the login
            // name admin.
            EXPECT_EQ(rows[0]["登录名"].toString(), QStringLiteral("系统管理员甲"));
            EXPECT_EQ(rows[0]["登录模块"].toString(), policy.loginModule);
        }
    }
    // mgrdesk and memberdesk admit by their right, whoever logs in; the login name stays as typed.
    const ModuleLoginResult clerk =
        attempt(LoginPolicies::memberDesk(), LoginPath::Enter, QStringLiteral("clerk"), QStringLiteral("794"));
    EXPECT_EQ(clerk.outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(clerk.session.loginName, QStringLiteral("clerk"));
    EXPECT_EQ(clerk.session.name, QStringLiteral("张三"));
}

// The older hash is replaced only once the operator has been let in. Enter does this too, although
// it writes no login row.
TEST_F(ModuleLoginTest, AnOlderHashIsMadeAgainOnBothPathsAfterTheEntryTest)
{
    struct Case {
        const char* name;
        const char* user;
        LoginPath path;
        bool breakLoginLog;
        bool rehashed;
    };
    const Case cases[] = {
        {"button", "admin", LoginPath::Button, false, true},
        {"Enter", "admin", LoginPath::Enter, false, true},
        {"refused by the entry test", "clerk", LoginPath::Button, false, false},
        // The new hash goes in the login row's transaction: without the row, without the hash.
        {"the login row fails", "admin", LoginPath::Button, true, false},
    };
    const QString older = passwordHashWithIterations(QStringLiteral("794"), 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString user = QString::fromUtf8(c.user);
        // Puts the older hash back each time, because admin's was replaced by the case before.
        execOrFail(hotel.main(), QStringLiteral("UPDATE \"czyglk\" SET \"密码\" = ? WHERE \"用户名\" = ?"), {older, user});
        if (c.breakLoginLog)
            execOrFail(hotel.main(), QStringLiteral("ALTER TABLE \"dljl\" RENAME TO \"dljl_away\""));

        const ModuleLoginResult result = attempt(LoginPolicies::staffDesk(), c.path, user, QStringLiteral("794"));

        const QString stored =
            scalarOrFail(hotel.main(), QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = ?"), {user})
                .toString();
        if (c.rehashed) {
            EXPECT_EQ(result.outcome, LoginOutcome::LoggedIn) << result.text.toStdString();
            EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << stored.toStdString();
            EXPECT_TRUE(verifyPassword(QStringLiteral("794"), stored));
        } else {
            EXPECT_NE(result.outcome, LoginOutcome::LoggedIn);
            EXPECT_EQ(stored, older);
        }
        if (c.breakLoginLog) {
            // The broken log must be reported as Failed; the check above would also accept a
            // refusal.
            EXPECT_EQ(result.outcome, LoginOutcome::Failed);
            execOrFail(hotel.main(), QStringLiteral("ALTER TABLE \"dljl_away\" RENAME TO \"dljl\""));
        }
    }
}

TEST_F(ModuleLoginTest, AnEmptyStoredPasswordMatchesOnlyAnEmptyOneAndStaysEmpty)
{
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"czyglk\" SET \"密码\" = '' WHERE \"用户名\" = 'clerk'"));
    const LoginPolicy& policy = LoginPolicies::mgrDesk();
    EXPECT_EQ(attempt(policy, LoginPath::Enter, QStringLiteral("clerk"), QStringLiteral("794")).text,
              policy.enter.wrongPassword);
    // Uses the button, the path that also writes a row, to show that even a full login leaves this
    // stored password as it was.
    EXPECT_EQ(attempt(policy, LoginPath::Button, QStringLiteral("clerk"), QString()).outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = 'clerk'")),
              QVariant(QString()));
}

}  // namespace
