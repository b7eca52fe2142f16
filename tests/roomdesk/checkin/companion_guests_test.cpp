/*
 * Exercises adding and deleting a stay's companion guests against a fixture database, with
 * scripted answers to the confirmation prompts. Each add is checked in two tables: lskr, with one
 * row per guest and a visit count, and lsrzkr, with one row per companion added to a stay. The
 * fixture inserts a group stay and an individual stay into zzkrk, queues an answer before each
 * add, and reads the tables back with plain SQL. Declined, refused and failed adds are checked by
 * comparing text snapshots of both tables taken before and after.
 */
#include "roomdesk/checkin/companion_guests.h"

#include "roomdesk/checkin/default_id_photo.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

class CompanionGuestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addStay(10001, GuestKind::group, QStringLiteral("杭州旅行团"));
        addStay(10002, GuestKind::individual, GuestKind::noGroupName);
    }

    // A fatal ASSERT needs a void function and returns only from this helper. Since it runs within
    // SetUp, googletest then skips the test body, so no test continues without its stays.
    void addStay(qint64 number, const QString& kind, const QString& group)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("zzkrk"),
                              {{QStringLiteral("业务单编号"), number},
                               {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                               {QStringLiteral("性质"), kind},
                               {QStringLiteral("团队名称"), group},
                               {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 09:15:42")}})
                        .ok());
    }

    // The defaults describe one fixed person, so repeated calls give the same name and number and
    // count as the same guest. Override either argument to get a different one. The entry has no
    // photo, group or guest kind, so those stored values must come from elsewhere.
    static CompanionEntry entry(const QString& name = QStringLiteral("李四"),
                                const QString& number = QStringLiteral("330106198001011234"))
    {
        return {{name, QStringLiteral("杭州市西湖区"), QStringLiteral("江浙"), QStringLiteral("女"),
                 QStringLiteral("身份证"), number},
                QDate(2024, 3, 1),
                QTime(9, 15, 42)};
    }

    CompanionResult add(qint64 stay, const CompanionEntry& e, MessageService::Answer answer = MessageService::Yes)
    {
        // The answer has to be queued first, because addCompanion asks its question before it
        // returns.
        messages.answerNext(answer);
        return addCompanion(hotel.main(), stay, e, messages);
    }

    std::vector<QVariantMap> rows(const char* sql) { return rowsOrFail(hotel.main(), QString::fromUtf8(sql)); }
    // Every row of the two tables the add writes, for "nothing written".
    QString guestTables()
    {
        // Rows are ordered by rid and QVariantMap iterates in key order, so unchanged tables give
        // identical text. The visit count is included because a returning guest changes only that
        // number, not the number of rows.
        QStringList all;
        for (const char* sql : {R"(SELECT "rid", "姓名", "证件号码", "入住次数" FROM "lskr" ORDER BY "rid")",
                                R"(SELECT "rid", "姓名", "业务单编号" FROM "lsrzkr" ORDER BY "rid")"})
            for (const QVariantMap& row : rows(sql))
                for (auto it = row.begin(); it != row.end(); ++it)
                    all << it.key() + u'=' + it.value().toString();
        return all.join(u'|');
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
};

}  // namespace

TEST_F(CompanionGuestsTest, NewCompanionGetsAGuestRowAndAnOpenHistoryRowOfTheStay)
{
    const CompanionResult result = add(10001, entry());
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral(" 确定追加该随住客人资料？    \n\r\n\r")});
    EXPECT_TRUE(messages.infos.isEmpty());

    const auto guests = rows(R"(SELECT * FROM "lskr")");
    // Exactly one row is expected, so this relies on the sample hotel starting with an empty lskr.
    ASSERT_EQ(guests.size(), 1u);
    EXPECT_EQ(guests[0]["姓名"], QStringLiteral("李四"));
    EXPECT_EQ(guests[0]["证件号码"], QStringLiteral("330106198001011234"));
    EXPECT_EQ(guests[0]["性别"], QStringLiteral("女"));
    EXPECT_EQ(guests[0]["籍贯"], QStringLiteral("江浙"));
    EXPECT_EQ(guests[0]["地址"], QStringLiteral("杭州市西湖区"));
    EXPECT_EQ(guests[0]["入住次数"].toInt(), 1);
    EXPECT_EQ(guests[0]["身份证头像"].toByteArray(), defaultIdPhoto());

    const auto history = rows(R"(SELECT * FROM "lsrzkr")");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["业务单编号"].toLongLong(), 10001);
    EXPECT_EQ(history[0]["姓名"], QStringLiteral("李四"));
    EXPECT_EQ(history[0]["证件类型"], QStringLiteral("身份证"));
    // The kind and group name are those of stay 10001 in zzkrk; the entry supplies neither.
    EXPECT_EQ(history[0]["性质"], GuestKind::group);
    EXPECT_EQ(history[0]["团队名称"], QStringLiteral("杭州旅行团"));
    EXPECT_EQ(history[0]["入住时间"], QStringLiteral("2024-03-01 09:15:42"));
    // The departure column holds the open-end marker rather than being left empty, which marks the
    // row as still open.
    EXPECT_EQ(history[0]["离店时间"], DateTimeText::kOpenEndTime);

    // An individual stay's history row carries its blank group name.
    ASSERT_EQ(add(10002, entry(QStringLiteral("王五"))).outcome, OperationOutcome::Committed);
    const auto individual = rows(R"(SELECT "性质", "团队名称" FROM "lsrzkr" WHERE "业务单编号" = 10002)");
    ASSERT_EQ(individual.size(), 1u);
    EXPECT_EQ(individual[0]["性质"], GuestKind::individual);
    EXPECT_EQ(individual[0]["团队名称"], GuestKind::noGroupName);
}

TEST_F(CompanionGuestsTest, GuestMasterMatchesOnNameAndNumberTogether)
{
    // The seeded address, sex and photo differ from what entry() and the default photo would give,
    // so overwriting any of them would show up below.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                          {{QStringLiteral("姓名"), QStringLiteral("李四")},
                           {QStringLiteral("证件号码"), QStringLiteral("330106198001011234")},
                           {QStringLiteral("地址"), QStringLiteral("旧地址")},
                           {QStringLiteral("性别"), QStringLiteral("男")},
                           {QStringLiteral("入住次数"), 4},
                           {QStringLiteral("类别"), QStringLiteral("VIP")},
                           {QStringLiteral("身份证头像"), QByteArray("own photo")}})
                    .ok());

    // Returning: only the count rises, the row keeps its own data.
    ASSERT_EQ(add(10001, entry()).outcome, OperationOutcome::Committed);
    // The same companion once more: two history rows, the count raised twice.
    ASSERT_EQ(add(10001, entry()).outcome, OperationOutcome::Committed);
    // The same name with another number: a new guest.
    ASSERT_EQ(add(10001, entry(QStringLiteral("李四"), QStringLiteral("P778899"))).outcome,
              OperationOutcome::Committed);

    const auto guests = rows(R"(SELECT * FROM "lskr" ORDER BY "rid")");
    ASSERT_EQ(guests.size(), 2u);
    // The seeded 4 plus two matching adds gives 6; the add with number P778899 must not count
    // here.
    EXPECT_EQ(guests[0]["入住次数"].toInt(), 6);
    EXPECT_EQ(guests[0]["地址"], QStringLiteral("旧地址"));
    EXPECT_EQ(guests[0]["性别"], QStringLiteral("男"));
    EXPECT_EQ(guests[0]["类别"], QStringLiteral("VIP"));
    EXPECT_EQ(guests[0]["身份证头像"].toByteArray(), QByteArray("own photo"));
    EXPECT_EQ(guests[1]["证件号码"], QStringLiteral("P778899"));
    EXPECT_EQ(guests[1]["入住次数"].toInt(), 1);
    EXPECT_EQ(rows(R"(SELECT "rid" FROM "lsrzkr")").size(), 3u);
}

TEST_F(CompanionGuestsTest, DeclinedOrNamelessOrSettledWritesNothing)
{
    // The snapshot covers all three attempts below, so a write by any of them fails the final
    // comparison.
    const QString before = guestTables();

    EXPECT_EQ(add(10001, entry(), MessageService::No).outcome, OperationOutcome::Declined);
    EXPECT_TRUE(messages.infos.isEmpty()) << "No ends silently";

    // The name is checked only after Yes.
    const CompanionResult nameless = add(10001, entry(QString()));
    EXPECT_EQ(nameless.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.all.last(), QStringLiteral("请输入客人姓名资料！    \n\r\n\r"));

    // The stay was settled since the window showed it.
    const CompanionResult settled = add(10009, entry());
    EXPECT_EQ(settled.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos.last(), QStringLiteral("该业务单已结算退房，不能追加随住客人！\n\r\n\r"));

    // One question per attempt: the nameless and settled cases are also asked first and refused
    // only after Yes.
    EXPECT_EQ(messages.questions.size(), 3);
    EXPECT_EQ(guestTables(), before);
}

TEST_F(CompanionGuestsTest, FailureAfterTheGuestMasterWriteRollsBothBack)
{
    ASSERT_EQ(add(10001, entry()).outcome, OperationOutcome::Committed);
    // The trigger is created after the first add, so the guest already exists with count 1 and the
    // second add would raise it to 2. In SQLite, RAISE(ABORT) undoes only the failing statement
    // and keeps the transaction open, so restoring the count depends on addCompanion rolling back.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "lsrzkr"
                                               BEGIN SELECT RAISE(ABORT, 'history locked'); END)"));
    const QString before = guestTables();

    const CompanionResult result = add(10001, entry());
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_TRUE(result.driverError.contains(QStringLiteral("history locked"))) << result.driverError.toStdString();
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("操作失败，数据已恢复！\n\r\n\r")});
    EXPECT_EQ(guestTables(), before) << "no raised count without its history row";
}

TEST_F(CompanionGuestsTest, DeleteRemovesTheChosenRowByKeyEvenTheMainGuests)
{
    // The main guest's row as the check-in writes it, and a companion added twice.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lsrzkr"),
                          {{QStringLiteral("业务单编号"), 10001}, {QStringLiteral("姓名"), QStringLiteral("张三")}})
                    .ok());
    ASSERT_EQ(add(10001, entry()).outcome, OperationOutcome::Committed);
    ASSERT_EQ(add(10001, entry()).outcome, OperationOutcome::Committed);
    // The sum is 2, from the two companion adds; the main guest's row was inserted only into
    // lsrzkr.
    const QString guestsBefore = rows(R"(SELECT SUM("入住次数") AS "s" FROM "lskr")")[0]["s"].toString();
    const auto history = rows(R"(SELECT "rid", "姓名" FROM "lsrzkr" ORDER BY "rid")");
    ASSERT_EQ(history.size(), 3u);

    messages.answerNext(MessageService::No);
    EXPECT_EQ(deleteCompanionRow(hotel.main(), history[0]["rid"].toLongLong(), QStringLiteral("张三"), messages).outcome,
              OperationOutcome::Declined);
    EXPECT_EQ(rows(R"(SELECT "rid" FROM "lsrzkr")").size(), 3u);

    // Index 0 is the main guest and index 2 the second of two companion rows that differ only in
    // rid. Deleting by name or stay would also remove index 1.
    for (const int i : {0, 2}) {
        messages.answerNext(MessageService::Yes);
        EXPECT_EQ(deleteCompanionRow(hotel.main(), history[size_t(i)]["rid"].toLongLong(),
                                     history[size_t(i)]["姓名"].toString(), messages)
                      .outcome,
                  OperationOutcome::Committed);
    }
    // Indexes 0 and 1 are the questions of the two adds, so index 2 belongs to the declined
    // delete.
    EXPECT_EQ(messages.questions[2], QStringLiteral(" 确定删除随住客人：张三   的资料？    \n\r\n\r"));
    const auto left = rows(R"(SELECT "rid" FROM "lsrzkr")");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["rid"], history[1]["rid"]) << "the twin row stays";
    // Deleting history leaves the visit counts as they were; they are not lowered again.
    EXPECT_EQ(rows(R"(SELECT SUM("入住次数") AS "s" FROM "lskr")")[0]["s"].toString(), guestsBefore);
    EXPECT_TRUE(messages.infos.isEmpty());
}
