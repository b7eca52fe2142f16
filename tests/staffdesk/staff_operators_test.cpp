/*
 * Exercises adding and deleting operators in the czyglk table. addOperator is tried with spoiled
 * entries, with valid ones, and with a rival row slipped in while it works; deleteOperator asks
 * its question through a message service whose answer is queued beforehand. The outcome and text
 * come back in the result, and counting the rows afterwards shows whether anything was written.
 * GoogleTest builds the class anew for each test, so each starts from the one operator that
 * HotelFixture holds.
 */
#include "schema/fine_rights_preset.h"
#include "schema/password.h"
#include "staffdesk/staff_operators.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class StaffOperatorsTest : public ::testing::Test {
protected:
    // An entry that passes the checks, for the tests to spoil or vary. Neighbouring levels differ
    // and the four rights alternate between ticked and not, so that values landing in the column
    // next to their own would be noticed.
    NewOperator clerk() const
    {
        return {QStringLiteral("clerk"),       QStringLiteral("张三"),        QStringLiteral("0101"),
                QStringLiteral("操作员"),      QStringLiteral("管理员"),      QStringLiteral("服务员"),
                QStringLiteral("操作员"),      true, false, true, false};
    }

    qint64 operators()
    {
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"czyglk\"")).toLongLong();
    }

    // For an unknown user the map is empty, and looking up a column in it then gives an empty text
    // or 0 and no failure of its own.
    QVariantMap row(const QString& user)
    {
        const auto rows = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"czyglk\" WHERE \"用户名\" = ?"), {user});
        return rows.empty() ? QVariantMap() : rows.front();
    }

    HotelFixture hotel;  // holds admin, 工号 "0000"
    RecordingMessageService messages;
};

TEST_F(StaffOperatorsTest, ChecksInOrderWithTheFieldToFocus)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // only on the entry they are given.
        void (*spoil)(NewOperator&);
        QString text;
        OperatorField focus;
    };
    // Several cases spoil two fields at once, so that the answer tells which check came first: 工号
    // taken, user name empty, user name taken, name empty. The two "taken" refusals name no field
    // to focus.
    const Case cases[] = {
        {"工号 taken, before the empty user name", [](NewOperator& e) { e.staffNumber = QStringLiteral("0000"); e.userName.clear(); },
         StaffText::staffNumberTaken, OperatorField::None},
        {"empty 工号 taken by one with an empty 工号", [](NewOperator& e) { e.staffNumber.clear(); },
         StaffText::staffNumberTaken, OperatorField::None},
        {"user name empty, before the empty name", [](NewOperator& e) { e.userName.clear(); e.name.clear(); },
         StaffText::userNameEmpty, OperatorField::UserName},
        {"user name taken, before the empty name", [](NewOperator& e) { e.userName = QStringLiteral("admin"); e.name.clear(); },
         StaffText::userNameTaken, OperatorField::None},
        {"name empty", [](NewOperator& e) { e.name.clear(); }, StaffText::nameEmpty, OperatorField::Name},
    };
    // An operator with an empty 工号 has to exist, or the second case would find nothing that an
    // empty 工号 could clash with.
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"czyglk\" (\"用户名\", \"姓名\", \"工号\") VALUES ('noid', '无号', '')"));
    const qint64 before = operators();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh valid entry, so the damage of one does not carry over to
        // the next.
        NewOperator entry = clerk();
        c.spoil(entry);
        const AddOperatorResult result = addOperator(hotel.main(), entry);
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.focus, c.focus);
    }
    // One count after the loop is enough: a row written by any of the refused cases would raise
    // it.
    EXPECT_EQ(operators(), before);
    EXPECT_EQ(StaffText::nameEmpty, QStringLiteral("请输入姓名！   "));
}

TEST_F(StaffOperatorsTest, ANewOperatorGetsItsLevelsRightsPresetAndTheHashOf794)
{
    struct Case {
        const char* level;
        const char* preset;
    };
    const Case cases[] = {
        {"操作员", "11111111111111111100100000111111111110000011111110000010111111111111111"},
        {"管理员", "00000100011111001111111111111111111111111111000111111111111111111111111"},
        {"服务员", "00000000000000000000000000000000000000000000000000000000000000000000011"},
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        NewOperator entry = clerk();
        // User name and 工号 must both be new each time, or the checks would refuse the entry. The
        // number moves on only after 工号 has used it, giving user1 with s1, user2 with s2 and user3
        // with s3.
        entry.userName = QStringLiteral("user%1").arg(number);
        entry.staffNumber = QStringLiteral("s%1").arg(number++);
        // Only the room level varies while the other levels stay as clerk() sets them, so the
        // difference in presets must come from this one.
        entry.roomLevel = QString::fromUtf8(c.level);
        const AddOperatorResult result = addOperator(hotel.main(), entry);
        ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();
        const QVariantMap stored = row(entry.userName);
        EXPECT_EQ(stored["客房细化权限"].toString(), QString::fromLatin1(c.preset));
        EXPECT_EQ(stored["客房管理级别"].toString(), entry.roomLevel);
        EXPECT_EQ(stored["姓名"].toString(), QStringLiteral("张三"));
        EXPECT_EQ(stored["工号"].toString(), entry.staffNumber);
        EXPECT_EQ(stored["餐饮管理级别"].toString(), QStringLiteral("管理员"));
        EXPECT_EQ(stored["娱乐管理级别"].toString(), QStringLiteral("服务员"));
        EXPECT_EQ(stored["洗浴管理级别"].toString(), QStringLiteral("操作员"));
        // Boxes 会员管理 and 服务管理 ticked.
        EXPECT_EQ(stored["会员管理"].toString(), QStringLiteral("有权"));
        EXPECT_EQ(stored["库房管理"].toString(), QStringLiteral("无权"));
        EXPECT_EQ(stored["服务管理"].toString(), QStringLiteral("有权"));
        EXPECT_EQ(stored["单据管理"].toString(), QStringLiteral("无权"));
        EXPECT_EQ(stored["密码"].toString(), defaultPasswordHash());
    }
    // The comparison in the loop shows only that the default hash was stored; this shows which
    // password opens it.
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), row(QStringLiteral("user1"))["密码"].toString()));
    // 无权限 is a level the loop does not cover; its preset is still a full 71 characters, none of
    // them ticked.
    EXPECT_EQ(fineRightsPreset(QStringLiteral("无权限")), QString(71, QLatin1Char('0')));
}

TEST_F(StaffOperatorsTest, AClashCommittedMeanwhileRollsBackWithTheSameRefusal)
{
    struct Case {
        const char* name;
        const char* user;
        const char* staffNumber;
        QString text;
    };
    // Another copy of staffdesk adds an operator after this one's checks; 工号 is tested first.
    const Case cases[] = {
        {"工号", "other", "0101", StaffText::staffNumberTaken},
        {"用户名", "clerk", "0202", StaffText::userNameTaken},
        {"both", "clerk", "0101", StaffText::staffNumberTaken},
    };
    // Another program's own connection (on a server, in the main database's schema).
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, QStringLiteral("other-staffdesk")), QString());
    // The false keeps Qt from opening the connection itself if it were closed; it was opened just
    // above.
    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other-staffdesk"), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rival's row of the previous round has to go. Otherwise the checks at the start would
        // find it, and the refusal would not come from the later clash.
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\" WHERE \"用户名\" <> 'admin'"));
        // addOperator calls the function between its checks and its own insert. The rival row is
        // written on the other connection, so our entry has passed the checks and fails only when
        // it is written.
        const AddOperatorResult result = addOperator(hotel.main(), clerk(), [&] {
            execOrFail(other, QStringLiteral("INSERT INTO \"czyglk\" (\"用户名\", \"姓名\", \"工号\") VALUES (?, '别人', ?)"),
                       {QString::fromUtf8(c.user), QString::fromUtf8(c.staffNumber)});
        });
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(operators(), 2);  // admin and the other copy's operator
    }
    // The handle is let go first, because Qt warns that a connection is still in use when it is
    // removed while a copy of it lives.
    other = QSqlDatabase();
    closeSqliteConnection(QStringLiteral("other-staffdesk"));
}

TEST_F(StaffOperatorsTest, DeleteAsksFirstAndKeepsTheAdministrator)
{
    ASSERT_EQ(addOperator(hotel.main(), clerk()).outcome, OperationOutcome::Committed);
    // Both keys are fetched before the loop, as the last case removes the clerk.
    const qint64 clerkKey = row(QStringLiteral("clerk"))["rid"].toLongLong();
    const qint64 adminKey = row(QStringLiteral("admin"))["rid"].toLongLong();
    struct Case {
        const char* name;
        qint64 rid;
        const char* user;
        MessageService::Answer answer;
        OperationOutcome outcome;
        QString text;
        qint64 operatorsAfter;
    };
    // The cases build on each other: the first two leave both operators in place, and only the
    // last removes the clerk, so the counts run 2, 2, 1.
    const Case cases[] = {
        {"No", clerkKey, "clerk", MessageService::No, OperationOutcome::Declined, QString(), 2},
        {"admin, Yes", adminKey, "admin", MessageService::Yes, OperationOutcome::Refused, StaffText::administratorKept, 2},
        {"Yes", clerkKey, "clerk", MessageService::Yes, OperationOutcome::Committed, QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Questions pile up in the recorder, so the list is emptied for the comparison below to
        // see just this round's.
        messages.questions.clear();
        messages.answerNext(c.answer);
        const DeleteOperatorResult result = deleteOperator(hotel.main(), c.rid, QString::fromUtf8(c.user), messages);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.text, c.text);
        // The question is put for admin as well; the refusal follows only after the Yes.
        EXPECT_EQ(messages.questions,
                  QStringList{QStringLiteral("确定要删除  ") + QString::fromUtf8(c.user) + QStringLiteral("  用户?")});
        EXPECT_EQ(operators(), c.operatorsAfter);
    }
    EXPECT_EQ(StaffText::administratorKept, QStringLiteral("不能删除系统管理员:admin 用户 !      "));
}

}  // namespace
