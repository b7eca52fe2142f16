// Average rents and the fee summary into jjtj, on a small hotel of two room types.

#include "platform/keyed_query_model.h"
#include "roomdesk/reports/rent_statistics.h"
#include "schema/sql_run.h"
#include "tests/roomdesk/checkout/query_plan.h"
#include "tests/support/hotel_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Rows of jjtj come back in the order the types were put into fjlx, so in the tests below index 0
// is 标准间 and index 1 is 单人间.
class RentStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both types must be in fjlx before a run: the statistics write one row per type found
        // there, whether or not it had any check-in.
        for (const char* type : {"标准间", "单人间"})
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "fjlx" ("房型") VALUES (?))"), {QString::fromUtf8(type)});
    }

    // Adds one rzjl row, the source averageRent() counts. ASSERT_TRUE in a void helper leaves the
    // helper alone, so the calling test still goes on after a failed insert.
    void checkIn(const char* type, const char* at, const char* mode, double price)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                              {{QStringLiteral("业务单编号"), ++document},
                               {QStringLiteral("房间类型"), QString::fromUtf8(type)},
                               {QStringLiteral("开房时间"), QString::fromUtf8(at)},
                               {QStringLiteral("计费方式"), QString::fromUtf8(mode)},
                               {QStringLiteral("开房价"), price}})
                        .ok());
    }

    // Adds one ywk row, the source of feeSummary(). The caller picks the number because a document
    // query looks it up, and two rows may share one, as 8 does below.
    void ledger(const char* type, const char* mode, const char* guest, qint64 number, double total, const char* day)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywk"),
                              {{QStringLiteral("业务单编号"), number},
                               {QStringLiteral("房间类型"), QString::fromUtf8(type)},
                               {QStringLiteral("计费方式"), QString::fromUtf8(mode)},
                               {QStringLiteral("客人姓名"), QString::fromUtf8(guest)},
                               {QStringLiteral("合计金额"), total},
                               {QStringLiteral("审核日期"), QString::fromUtf8(day)}})
                        .ok());
    }

    // Reads the table again at each call, so a test sees what was written and not just what the
    // run returned.
    std::vector<QVariantMap> stored()
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "jjtj" ORDER BY "rid")"));
    }

    HotelFixture hotel;
    // Raised before use: the first check-in gets 101, and no two in a test share a number.
    qint64 document = 100;
};

TEST_F(RentStatisticsTest, PeriodsCountTheirOwnCheckInsPerTypeAndMode)
{
    // Times sit on the edges of the periods. Both 00:00:00 and 23:59:59 of 3 May belong to that
    // day, while 00:00:00 of 4 May belongs to the month alone; the same pair of edges is set
    // around the end of 2024. The check-in with an empty mode is expected among the hourly ones.
    checkIn("标准间", "2024-05-03 00:00:00", "天", 200);
    checkIn("标准间", "2024-05-03 23:59:59", "小时", 50);
    checkIn("标准间", "2024-05-04 00:00:00", "天", 180);
    checkIn("单人间", "2024-05-03 12:00:00", "", 30);
    checkIn("单人间", "2024-12-31 23:59:59", "小时", 40);
    checkIn("单人间", "2025-01-01 00:00:00", "天", 999);
    // The vectors are indexed by room type row, 0 for 标准间 and 1 for 单人间. The label is the expected
    // 日期, which keeps the period as it was typed: "2024-5" is not padded.
    struct Case {
        const char* name;
        std::function<RentStatisticsRun()> run;
        const char* label;
        std::vector<qint64> dayCounts, hourCounts;
        std::vector<double> daySums, hourSums;
    };
    // For May, 标准间 has 200 + 180 = 380 from two day rooms and 50 from one hourly room. The year
    // adds the 40 of 31 December to the 30 of 单人间, giving two hourly rooms and 70; the 999 of 2025
    // appears in no case.
    const std::vector<Case> cases = {
        {"day", [&] { return averageRent(hotel.main(), RentPeriods::day(QDate(2024, 5, 3))); }, "2024-05-03", {1, 0}, {1, 1}, {200, 0}, {50, 30}},
        {"month typed short", [&] { return averageRentOfMonth(hotel.main(), QStringLiteral("2024-5")); }, "2024-5", {2, 0}, {1, 1}, {380, 0}, {50, 30}},
        {"month padded", [&] { return averageRentOfMonth(hotel.main(), QStringLiteral("2024-05")); }, "2024-05", {2, 0}, {1, 1}, {380, 0}, {50, 30}},
        {"year", [&] { return averageRentOfYear(hotel.main(), QStringLiteral("2024")); }, "2024", {2, 0}, {1, 2}, {380, 0}, {50, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.run().outcome, OperationOutcome::Committed);
        // The cases run one after another on the same table, so two rows after each run also show
        // that a run replaces the former rows instead of adding to them.
        const auto rows = stored();
        ASSERT_EQ(rows.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(rows[i]["日期"].toString(), QString::fromUtf8(c.label));
            EXPECT_EQ(rows[i]["日租房数量"].toLongLong(), c.dayCounts[i]);
            EXPECT_EQ(rows[i]["钟点房数量"].toLongLong(), c.hourCounts[i]);
            EXPECT_DOUBLE_EQ(rows[i]["日租房总额"].toDouble(), c.daySums[i]);
            EXPECT_DOUBLE_EQ(rows[i]["钟点房总额"].toDouble(), c.hourSums[i]);
            EXPECT_EQ(rows[i]["数量合计"].toLongLong(), c.dayCounts[i] + c.hourCounts[i]);
        }
    }
    // The year: 标准间 two day rooms at 190, one hourly; 单人间 hourly only, its day average empty.
    const auto rows = stored();
    EXPECT_EQ(rows[0]["房型"].toString(), QStringLiteral("标准间"));
    EXPECT_DOUBLE_EQ(rows[0]["日租房均价"].toDouble(), 190);
    // The overall average is taken over all rooms of the type, (200 + 180 + 50) / 3, and is not
    // the mean of the averages 190 and 50, which would be 120.
    EXPECT_DOUBLE_EQ(rows[0]["总均价"].toDouble(), 430.0 / 3);
    EXPECT_DOUBLE_EQ(rows[1]["日租房均价"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[1]["钟点房均价"].toDouble(), 35);
    KeyedQueryModel shown(hotel.main(), rentStatisticsView());
    // reread() returns an error text, empty on success, and must come before value() has rows to
    // give.
    ASSERT_EQ(shown.reread(), QString());
    EXPECT_DOUBLE_EQ(shown.value(0, QStringLiteral("日租房均价")).toDouble(), 190);
    EXPECT_TRUE(shown.value(1, QStringLiteral("日租房均价")).isNull()) << "an average of no rows is shown empty";
}

TEST_F(RentStatisticsTest, UnreadableMonthOrYearLeavesTheRowsAlone)
{
    // With no check-ins the year still leaves two rows labelled 2024. They are the marker that the
    // refused runs below must not touch.
    ASSERT_EQ(averageRentOfYear(hotel.main(), QStringLiteral("2024")).outcome, OperationOutcome::Committed);
    // Month 13, month 0, letters, a two-digit year and no text at all are refused alike, with the
    // same message.
    for (const char* typed : {"2024-13", "abcd", "2024-0", "24-05", ""}) {
        const RentStatisticsRun run = averageRentOfMonth(hotel.main(), QString::fromUtf8(typed));
        EXPECT_EQ(run.outcome, OperationOutcome::Refused) << typed;
        EXPECT_EQ(run.text, RentStatisticsText::invalidMonth);
    }
    // A year is accepted with exactly four digits here: two, five, or a month behind it are
    // refused.
    for (const char* typed : {"abcd", "24", "2024-01", "20245"}) {
        const RentStatisticsRun run = averageRentOfYear(hotel.main(), QString::fromUtf8(typed));
        EXPECT_EQ(run.outcome, OperationOutcome::Refused) << typed;
        EXPECT_EQ(run.text, RentStatisticsText::invalidYear);
    }
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[0]["日期"].toString(), QStringLiteral("2024"));
}

// The rows follow fjlx and not the check-ins: a check-in whose type has been deleted yields no
// row, and an empty result still counts as committed.
TEST_F(RentStatisticsTest, NoRoomTypesGiveNoRows)
{
    checkIn("标准间", "2024-05-03 10:00:00", "天", 200);
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "fjlx")"));
    const RentStatisticsRun run = averageRentOfYear(hotel.main(), QStringLiteral("2024"));
    EXPECT_EQ(run.outcome, OperationOutcome::Committed);
    EXPECT_TRUE(run.rows.empty());
    EXPECT_TRUE(stored().empty());
}

TEST_F(RentStatisticsTest, FeeSummaryByEachCriterion)
{
    ledger("标准间", "天", "O'Brien", 7, 220, "2024-05-01");
    ledger("标准间", "小时", "张三", 8, 60, "2024-05-02");
    ledger("单人间", "天", "张三", 8, 150, "2024-05-03");
    // 总统套 is not in fjlx, so its 900 is listed in the ledger but must not reach the sums.
    ledger("总统套", "天", "张三", 9, 900, "2024-05-03");
    // Passed in by the test, so the label does not depend on the real date. The rows carry this
    // day and not the dates asked for.
    const QDate today(2024, 6, 1);
    // One figure is enough for 单人间, since its single ledger row is a day room.
    struct Case {
        const char* name;
        FeeQuery query;
        std::size_t ledgerRows;
        double standardDay, standardHour, single;
    };
    // Both dates of a range are included: 1 to 3 May finds all four rows, and the stored totals
    // come to 220 + 60 + 150 = 430 without the 900. Document 8 finds two rows of different types,
    // 60 + 150 = 210. The quote in O'Brien must reach the query as plain text.
    const std::vector<Case> cases = {
        {"both ends of the range", {FeeQuery::By::AuditDates, QDate(2024, 5, 1), QDate(2024, 5, 3), {}, 0}, 4, 220, 60, 150},
        {"one day", {FeeQuery::By::AuditDates, QDate(2024, 5, 2), QDate(2024, 5, 2), {}, 0}, 1, 0, 60, 0},
        {"name with a quote", {FeeQuery::By::GuestName, {}, {}, QStringLiteral("O'Brien"), 0}, 1, 220, 0, 0},
        {"document", {FeeQuery::By::Document, {}, {}, {}, 8}, 2, 0, 60, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RentStatisticsRun run = feeSummary(hotel.main(), c.query, today);
        ASSERT_EQ(run.outcome, OperationOutcome::Committed);
        EXPECT_EQ(run.ledger.size(), c.ledgerRows) << "a type outside fjlx is listed all the same";
        const auto rows = stored();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0]["日期"].toString(), QStringLiteral("2024-06-01"));
        EXPECT_DOUBLE_EQ(rows[0]["日租房总额"].toDouble(), c.standardDay);
        EXPECT_DOUBLE_EQ(rows[0]["钟点房总额"].toDouble(), c.standardHour);
        EXPECT_DOUBLE_EQ(rows[1]["日租房总额"].toDouble(), c.single);
        EXPECT_DOUBLE_EQ(rows[0]["总额合计"].toDouble() + rows[1]["总额合计"].toDouble(),
                         c.standardDay + c.standardHour + c.single)
            << "the unknown type is counted nowhere";
    }
}

TEST_F(RentStatisticsTest, FeeSummaryFindingNothingEmptiesTheTable)
{
    ledger("标准间", "天", "张三", 7, 220, "2024-05-01");
    struct Case {
        const char* name;
        FeeQuery query;
        QString text;
    };
    // The reversed range finds nothing although a row lies on 1 May, one of its ends. 张 does not
    // find 张三, so a name has to match whole.
    const std::vector<Case> cases = {
        {"range after its end", {FeeQuery::By::AuditDates, QDate(2024, 5, 2), QDate(2024, 5, 1), {}, 0}, RentStatisticsText::noDateRange},
        {"name", {FeeQuery::By::GuestName, {}, {}, QStringLiteral("张"), 0}, RentStatisticsText::noGuestName},
        {"document", {FeeQuery::By::Document, {}, {}, {}, 10000}, RentStatisticsText::noDocument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the table before each case; without it an empty table afterwards would prove
        // nothing.
        ASSERT_EQ(averageRentOfYear(hotel.main(), QStringLiteral("2024")).outcome, OperationOutcome::Committed);
        const RentStatisticsRun run = feeSummary(hotel.main(), c.query, QDate(2024, 6, 1));
        EXPECT_EQ(run.outcome, OperationOutcome::Refused);
        EXPECT_EQ(run.text, c.text);
        EXPECT_TRUE(stored().empty());
    }
    // The trailing spaces and line ends belong to the message, so trimming the constant breaks
    // this check.
    EXPECT_TRUE(RentStatisticsText::noDateRange.endsWith(QString(12, u' ') + QStringLiteral("\n\r\n\r")));
}

TEST_F(RentStatisticsTest, AFailedWriteKeepsTheOldRows)
{
    ASSERT_EQ(averageRentOfYear(hotel.main(), QStringLiteral("2024")).outcome, OperationOutcome::Committed);
    // The trigger lets 标准间 in and rejects 单人间, so the run fails when its work may be half done.
    // RAISE(ABORT) undoes just the failing statement; the old rows survive only if the whole run
    // is rolled back.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_rows" BEFORE INSERT ON "jjtj"
        WHEN NEW."房型" = '单人间' BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
    const RentStatisticsRun run = averageRent(hotel.main(), RentPeriods::day(QDate(2024, 5, 3)));
    EXPECT_EQ(run.outcome, OperationOutcome::Failed);
    EXPECT_EQ(run.text, RentStatisticsText::failed);
    ASSERT_EQ(stored().size(), 2u);
    // Still the label of the year run; 2024-05-03 here would mean part of the failed run had
    // stayed.
    EXPECT_EQ(stored()[0]["日期"].toString(), QStringLiteral("2024"));
}

TEST_F(RentStatisticsTest, PeriodReadsSearchAnIndex)
{
    // Takes the statements from the report code itself instead of copies, so a change to their SQL
    // is checked as well. The bytes made by toUtf8() live until the end of the call, long enough
    // for the pointer.
    expectIndexedPlan(hotel.main(), RentStatisticsSql::kReadCheckIns);
    expectIndexedPlan(hotel.main(), feeLedgerSql(FeeQuery::By::AuditDates).toUtf8().constData());
}

}  // namespace
