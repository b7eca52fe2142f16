/*
 * Checks the sums and printed lines of the combined business report against rows written for each
 * case, and then that its queries search indexes. The tests fill the retail table spxfzk, the room
 * table ywk and the catering table cyyyk through sale(), audited() and bill(), and read them back
 * with combinedStats() by way of stats(). Where single rows must be told apart, the amounts are
 * powers of two, so a wrong sum shows which rows went in. Whole numbers and halves are exact in a
 * double, which is why plain equality works.
 */
#include "mgrdesk/combined_stats.h"
#include "mgrdesk/targets.h"
#include "tests/roomdesk/checkout/query_plan.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class CombinedStatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows already present in the fixture's database would add to the sums, so the three
        // tables start empty.
        for (const char* table : {"spxfzk", "ywk", "cyyyk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    void sale(int document, const char* when, double amount)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"spxfzk\" (\"业务单编号\", \"消费日期\", \"消费金额\") VALUES (?, ?, ?)"),
                   {document, QString::fromUtf8(when), amount});
    }
    void audited(const char* day, const char* kind, double amount)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"ywk\" (\"审核日期\", \"付款方式\", \"合计金额\") VALUES (?, ?, ?)"),
                   {QString::fromUtf8(day), QString::fromUtf8(kind), amount});
    }
    // Writes the amounts as given and checks no relation between them. The report test keeps
    // takings equal to received, signed bill and on account together: 90 = 60 + 20 + 10.
    void bill(const char* when, double consumed, double received, double takings, double signedBill, double onAccount,
              double roomCharged)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"cyyyk\" (\"结账时间\", \"消费金额\", \"实收金额\", \"营业收入\", \"签单金额\", "
                                  "\"挂账金额\", \"客房客人记账金额\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(when), consumed, received, takings, signedBill, onAccount, roomCharged});
    }

    // Defaults to the whole of March 2024. It uses EXPECT because gtest's ASSERT cannot stand in a
    // function that returns a value; after a failed read the test goes on with whatever
    // result.value holds.
    CombinedStats stats(const QDate& from = QDate(2024, 3, 1), const QDate& to = QDate(2024, 3, 31))
    {
        const Result<CombinedStats> result = combinedStats(hotel.main(), from, to);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.value;
    }

    HotelFixture hotel;
};

TEST_F(CombinedStatsTest, RetailCountsDeskSalesOfTheWholeDaysOnly)
{
    struct Row {
        int document;
        const char* when;
        double amount;
        bool counts;
    };
    // Only document number 888 counts as a desk sale. Midnight on 1 March is in and midnight on 1
    // April is out, so the expected sum is 2 + 4 + 8 = 14.
    const Row rows[] = {
        {888, "2024-02-29 23:59:59", 1, false},   {888, "2024-03-01 00:00:00", 2, true},
        {888, "2024-03-01 00:00:01", 4, true},    {888, "2024-03-31 23:59:59", 8, true},
        {888, "2024-04-01 00:00:00", 16, false},  {55, "2024-03-10 10:00:00", 32, false},
        {1001, "2024-03-10 10:00:00", 64, false},
    };
    double expected = 0;
    for (const Row& row : rows) {
        sale(row.document, row.when, row.amount);
        expected += row.counts ? row.amount : 0;
    }
    EXPECT_EQ(stats().retail, expected);
}

TEST_F(CombinedStatsTest, RoomsCountEveryAuditedDayAndUnknownKindsInTheTotalOnly)
{
    audited("2024-02-29", "现金", 1000);
    audited("2024-03-01", "现金", 1);
    audited("2024-03-02", "签单", 2);
    audited("2024-03-03", "信用卡", 4);
    audited("2024-03-04", "支票", 8);
    audited("2024-03-05", "储值卡", 16);
    audited("2024-03-06", "积分卡", 32);
    audited("2024-03-07", "外币", 64);
    audited("2024-03-31", "现金", 128);
    audited("2024-04-01", "现金", 1000);
    const CombinedStats s = stats();
    // The March amounts 1 to 128 add up to 255, and the 1000 on either side stays out. Cash is 1 +
    // 128 = 129. The six kinds make 191; the other 64 is 外币, which has no slot of its own.
    EXPECT_EQ(s.rooms, 255);
    const std::array<double, 6> kinds{129, 2, 4, 8, 16, 32};
    EXPECT_EQ(s.roomsByKind, kinds);
}

TEST_F(CombinedStatsTest, CateringIsInclusiveOnThePickedMoments)
{
    // Unlike a retail sale, a bill at 00:00:00 on the first day is left out, since catering starts
    // at 00:00:01. Both of the bills between the 1000s stand exactly on a bound and count.
    bill("2024-03-01 00:00:00", 1000, 1000, 1000, 0, 0, 0);
    bill("2024-03-01 00:00:01", 10, 6, 8, 1, 1, 2);
    bill("2024-03-31 23:59:59", 20, 12, 16, 2, 2, 4);
    bill("2024-04-01 00:00:00", 1000, 1000, 1000, 0, 0, 0);
    const CombinedStats s = stats();
    EXPECT_EQ(s.consumed, 30);
    EXPECT_EQ(s.received, 18);
    EXPECT_EQ(s.takings, 24);
    EXPECT_EQ(s.signedBills, 3);
    EXPECT_EQ(s.onAccount, 3);
    EXPECT_EQ(s.roomCharged, 6);
}

TEST_F(CombinedStatsTest, ReversedDatesAndEmptyTablesGiveZeros)
{
    sale(888, "2024-03-10 10:00:00", 5);
    audited("2024-03-10", "现金", 5);
    bill("2024-03-10 10:00:00", 5, 5, 5, 5, 5, 5);
    // The first two ranges run backwards around 10 March, so swapping their dates would bring in
    // the amounts of 5. The third holds no rows; SQL's SUM gives NULL there, which must come out
    // as 0.
    for (const auto& [from, to] : {std::pair{QDate(2024, 3, 11), QDate(2024, 3, 10)}, std::pair{QDate(2024, 3, 20), QDate(2024, 3, 1)},
                                   std::pair{QDate(2025, 1, 1), QDate(2025, 1, 31)}}) {
        const CombinedStats s = stats(from, to);
        const QStringList lines = s.reportLines();
        EXPECT_EQ(lines[4], QStringLiteral("前台商品零售：  0  元"));
        EXPECT_EQ(lines[8], QStringLiteral("营业统计：  0 元    "));
        EXPECT_EQ(lines[21], QStringLiteral("总营业收入（前台商品零售+客房营业收入+餐饮营业收入）：0 元    "));
        EXPECT_EQ(s.consumed + s.received + s.takings + s.signedBills + s.onAccount + s.roomCharged, 0);
    }
    // The heading prints the dates as picked, without putting them in order.
    EXPECT_EQ(stats(QDate(2024, 3, 20), QDate(2024, 3, 1)).reportLines()[2],
              QStringLiteral("统计时间段:  2024-03-20 00:00:01  至  2024-03-01 23:59:59"));
}

TEST_F(CombinedStatsTest, TheReportLineByLine)
{
    sale(888, "2024-03-05 09:00:00", 12.5);
    sale(888, "2024-03-06 09:00:00", 7.5);
    audited("2024-03-05", "现金", 300);
    audited("2024-03-05", "签单", 200);
    audited("2024-03-06", "储值卡", 100.5);
    audited("2024-03-06", "积分卡", 50);
    audited("2024-03-07", "外币", 10);
    // 营业收入 above 消费金额: 打折抹零 goes negative.
    bill("2024-03-05 19:00:00", 100, 60, 90, 20, 10, 5);
    // With this bill, 150 consumed less 160 takings gives the -10 in the report.
    bill("2024-03-06 19:00:00", 50, 40, 70, 0, 30, 0);
    const QString rule(120, QLatin1Char('-'));
    // The named room kinds make 650.5, and 外币 lifts the room total to 660.5. The last line is 20 +
    // 660.5 + 160 = 840.5, so catering enters with its takings, not with the 150 consumed.
    const QStringList expected{
        QStringLiteral("                         综 合 营 业 统 计           "),
        rule,
        QStringLiteral("统计时间段:  2024-03-01 00:00:01  至  2024-03-31 23:59:59"),
        rule,
        QStringLiteral("前台商品零售：  20  元"),
        rule,
        QStringLiteral("客房部："),
        QStringLiteral(" "),
        QStringLiteral("营业统计：  660.5 元    "),
        QStringLiteral(" "),
        QStringLiteral("其中现金客户：300 元    签单客户：200 元    信用卡客户：0 元    支票客户：0 元    "
                       "储值卡客户：100.5元  积分卡客户：50元  "),
        rule,
        QStringLiteral("餐饮部："),
        QStringLiteral(" "),
        QStringLiteral("客人消费金额：150 元    打折抹零：-10 元    营业收入:  160 元    "),
        QStringLiteral(" "),
        QStringLiteral("营业收入中  实收金额：100 元    签单金额：20 元    挂账金额:  40 元    "),
        QStringLiteral(" "),
        QStringLiteral("实收金额中  由客房部门代收费用：5 元    "),
        rule,
        QStringLiteral(" "),
        QStringLiteral("总营业收入（前台商品零售+客房营业收入+餐饮营业收入）：840.5 元    "),
    };
    const QStringList lines = stats().reportLines();
    // Stops the test when the counts differ, because the loop below would index past the end of a
    // shorter expected list.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

}  // namespace

namespace {

TEST(MgrDeskReads, EachReadSearchesAnIndex)
{
    SQLITE_ONLY_TEST("SQLite's query plans");
    HotelFixture hotel;
    for (const char* sql : {CombinedStatsSql::kRetailSum, CombinedStatsSql::kRoomSums, CombinedStatsSql::kCateringSums,
                            CompletionSql::kRoomYear, CompletionSql::kCateringYear})
        expectIndexedPlan(hotel.main(), sql);
    // The desk's retail is a date range under one document number: the key index alone would
    // visit every retail line ever sold.
    QSqlQuery plan = execOrFail(hotel.main(), QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(CombinedStatsSql::kRetailSum),
                                {888, QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("2024-04-01 00:00:00")});
    ASSERT_TRUE(plan.next());
    // Column 3 of SQLite's plan holds its description. SQLite writes > and < for >= and <= as
    // well, so this proves that both index columns narrow the search, not whether the bounds are
    // inclusive.
    EXPECT_TRUE(plan.value(3).toString().contains(QStringLiteral("ix_spxfzk_业务单编号_消费日期 (业务单编号=? AND 消费日期>? AND 消费日期<?)")))
        << plan.value(3).toString().toStdString();
}

}  // namespace
