/*
 * Checks the business audit, which turns check-in records (rzjl) and their check-out rows (tfzk)
 * into rows of ywk, one for each record and day it counts on. The day arithmetic is tested without
 * a database first; the other tests seed a hotel through AuditHotel, run the audit over a range of
 * days and read the tables back. Besides ywk a run sets room use marks in fjsyb and the occupied
 * count in yzytj. Seeding has to come before the audit, and results are read in rid order, so the
 * tests match them to their cases by index.
 */
#include "roomdesk/core/business_audit.h"

#include "schema/sql_run.h"
#include "tests/roomdesk/checkout/query_plan.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <gtest/gtest.h>

namespace {

// With the hours 6, 12 and 18 this day's audit window runs from 2024-03-10 06:00 to 2024-03-11
// 06:00, so a time in the small hours of the 11th still belongs to it.
const QDate kDay(2024, 3, 10);

// Turns a case's time into the seconds that AuditDayRule compares. The text must be a complete
// "yyyy-MM-dd HH:mm:ss" time, because the parsed result is dereferenced without a check.
qint64 at(const char* text)
{
    return AuditDayRule::seconds(*DateTimeText::wallClock(QString::fromLatin1(text)));
}

// The case names use A for 06:00, E for 12:00 and C for 18:00 on the 10th, and B for 06:00 on the
// 11th. Each boundary is tried at the exact second and one second to a side, so turning a < into a
// <= in the rule fails a named case.
TEST(AuditDayRule, UnitsAtEveryBoundary)
{
    // 时间一 6, 时间二 12, 时间三 18 on 2024-03-10.
    struct Case {
        const char* name;
        // A reference, so the string it names has to outlive the table; that is why the third
        // billing mode is a named local below.
        const QString& mode;
        const char* in;
        const char* out;
        double rounding;
        double minimum;
        double units;
    };
    const QString other = QStringLiteral("钟点");
    // By day, a guest from before A owes nothing for leaving by E, half a day before C and a whole
    // one from C on. Arriving exactly at A and leaving before E counts a whole day, yet leaving
    // just after E counts half. By the hour, the whole stay falls on the day whose window holds
    // the departure, after A and up to B: 03:40 to 06:00 is 2h20, and the 0.33 left over exceeds
    // 0.25, so it counts 3; with a limit of 0.5 it counts 2.
    const Case cases[] = {
        {"in at B", BillingMode::byDay, "2024-03-11 06:00:00", "2024-03-11 10:00:00", 0, 0, 0},
        {"early arrival, a second before B", BillingMode::byDay, "2024-03-11 05:59:59", "2024-03-11 11:00:00", 0, 0, 1.0},
        {"out a second before A", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 05:59:59", 0, 0, 0},
        {"night before, out at A", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 06:00:00", 0, 0, 0},
        {"night before, out at E", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 12:00:00", 0, 0, 0},
        {"night before, out after E", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 12:00:01", 0, 0, 0.5},
        {"night before, out before C", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 17:59:59", 0, 0, 0.5},
        {"night before, out at C", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 18:00:00", 0, 0, 1.0},
        {"in at A, out before E", BillingMode::byDay, "2024-03-10 06:00:00", "2024-03-10 07:00:00", 0, 0, 1.0},
        {"in at A, out after E", BillingMode::byDay, "2024-03-10 06:00:00", "2024-03-10 12:00:01", 0, 0, 0.5},
        {"in a second before A, out at E", BillingMode::byDay, "2024-03-10 05:59:59", "2024-03-10 12:00:00", 0, 0, 0},
        {"in after A, out at C", BillingMode::byDay, "2024-03-10 06:00:01", "2024-03-10 18:00:00", 0, 0, 0.5},
        {"in after A, out after C", BillingMode::byDay, "2024-03-10 06:00:01", "2024-03-10 18:00:01", 0, 0, 1.0},
        {"in house", BillingMode::byDay, "2024-03-08 14:00:00", "2049-12-31 23:59:59", 0, 0, 1.0},
        {"in house from D", BillingMode::byDay, "2024-03-10 09:00:00", "2049-12-31 23:59:59", 0, 0, 1.0},
        {"hourly out at A", BillingMode::byHour, "2024-03-10 03:40:00", "2024-03-10 06:00:00", 0.25, 0, 0},
        {"hourly out at B", BillingMode::byHour, "2024-03-11 03:40:00", "2024-03-11 06:00:00", 0.25, 0, 3},
        {"hourly 2h20, fraction 0.5", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 11:20:00", 0.5, 0, 2},
        {"hourly fraction exactly at the limit", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 11:15:00", 0.25, 0, 2},
        {"hourly a second past the limit", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 11:15:01", 0.25, 0, 3},
        {"hourly raised to the minimum", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 10:00:00", 0.25, 3, 3},
        // A stay shorter than the fraction limit still counts once on the day it leaves.
        {"hourly under the limit, minimum 0", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 09:10:00", 0.25, 0, 1},
        {"hourly under the limit, out at B", BillingMode::byHour, "2024-03-11 05:50:00", "2024-03-11 06:00:00", 0.25, 0, 1},
        {"hourly under the limit, out at A", BillingMode::byHour, "2024-03-10 05:50:00", "2024-03-10 06:00:00", 0.25, 0, 0},
        {"hourly in and out at once", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 09:00:00", 0.25, 0, 1},
        {"hourly in house", BillingMode::byHour, "2024-03-10 09:00:00", "2049-12-31 23:59:59", 0.25, 1, 0},
        {"another billing mode", other, "2024-03-09 20:00:00", "2024-03-10 18:00:00", 0.25, 1, 0},
    };
    for (const Case& c : cases) {
        // Built anew for each case because the rounding limit and the minimum vary; the three day
        // hours stay the same. Exact comparison of the units works since 0, 0.5 and whole numbers
        // have no rounding error in a double.
        AuditBase base{6, 12, 18, c.rounding, c.minimum};
        const AuditStay stay{c.mode, at(c.in), at(c.out)};
        EXPECT_EQ(AuditDayRule::units(stay, AuditDayRule::dayOf(kDay, base), base), c.units) << c.name;
    }
}

// A hotel with the day hours 6, 12 and 18, 取舍时数 0.25 and 最低时数 0.
class AuditHotel : public HotelFixture {
public:
    // The hours are set in the constructor, so they are in place both when a test inherits this
    // hotel and when a test creates several of its own. The expected figures in this file depend
    // on them.
    AuditHotel()
    {
        execOrFail(main(), QStringLiteral(R"(UPDATE "ywdbh" SET "时间一" = 6, "时间二" = 12, "时间三" = 18,
                                                   "取舍时数" = 0.25, "最低时数" = 0)"));
    }

    // A check-in record; out empty: still in house.
    void record(qint64 number, const char* room, const QString& mode, const char* in, const char* out,
                const ColumnValues& extra = {})
    {
        // Defaults for a plain stay at 200 a day. A test passes in extra what differs, such as
        // another 打印位置 or an early price in 凌晨房价.
        ColumnValues values{{QStringLiteral("业务单编号"), number},
                            {QStringLiteral("所开房间号"), QString::fromLatin1(room)},
                            {QStringLiteral("计费方式"), mode},
                            {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                            {QStringLiteral("付款方式"), QStringLiteral("现金")},
                            {QStringLiteral("开房价"), 200.0},
                            {QStringLiteral("开房时间"), QString::fromLatin1(in)},
                            {QStringLiteral("打印位置"), 1}};
        // For a guest still in house the column is left out of the insert altogether; the audit
        // then reports the open end time as the departure.
        if (*out)
            values.emplace_back(QStringLiteral("退房时间"), QString::fromLatin1(out));
        // A failed ASSERT in a helper leaves only the helper: the test is marked failed but runs
        // on, so later mismatches may merely follow from this one.
        ASSERT_TRUE(insertRow(main(), DbFile::Main, QStringLiteral("rzjl"), withColumns(values, extra)).ok());
    }

    // Adds the money side of a stay. It belongs to a record through the same number and room;
    // where several rows share these, 打印位置 and then 开房时间 decide which one the audit takes.
    void checkOut(qint64 number, const char* room, const ColumnValues& extra)
    {
        ColumnValues values{{QStringLiteral("业务单编号"), number},
                            {QStringLiteral("房间号"), QString::fromLatin1(room)},
                            {QStringLiteral("在住时间"), 1.0},
                            {QStringLiteral("打印位置"), 1}};
        ASSERT_TRUE(insertRow(main(), DbFile::Main, QStringLiteral("tfzk"), withColumns(values, extra)).ok());
    }

    // Audits first to last, both included, and expects success. Tests that expect a failure, or
    // that want progress reports, call BusinessAudit::run themselves.
    void audit(const QDate& first, const QDate& last)
    {
        const auto failure = BusinessAudit::run(main(), first, last);
        ASSERT_FALSE(failure) << failure->reason.toStdString();
    }

    // The rid gives the order, which is the order of writing, but is not among the selected
    // columns. Two results can therefore be compared as a whole even when the rows were deleted
    // and written again under other ids.
    std::vector<QVariantMap> rows(const QString& where = QStringLiteral("TRUE"))
    {
        return rowsOrFail(main(), QStringLiteral(R"(SELECT "审核日期", "业务单编号", "房间号", "入住时间", "退房时间",
            "房费", "商品费", "服务费", "赔偿费", "电话费", "合计金额" FROM "ywk" WHERE %1 ORDER BY "rid")").arg(where));
    }

};

// Gives each TEST_F a fresh hotel. Tests that need one hotel for each case, or two to compare, use
// plain TEST and create AuditHotel objects.
class BusinessAuditTest : public ::testing::Test, public AuditHotel {};

// The four charges differ from one another and add up to 19, the amount that 合计金额 must exceed the
// room fee by on the day that carries them.
const ColumnValues kCharges{{QStringLiteral("房间消费商品价"), 10.0}, {QStringLiteral("服务费"), 2.0},
                            {QStringLiteral("房间设施损坏赔偿"), 3.0}, {QStringLiteral("电话费"), 4.0}};

// A check-out row's columns: the audit divides roomFee by systemDays to get the price of a day, so
// fee(300, 3) means 100. A zero in systemDays or daysInHouse is allowed and makes the day's room
// fee 0, while the charges are still carried.
ColumnValues fee(double roomFee, double systemDays, double daysInHouse = 1)
{
    ColumnValues values{{QStringLiteral("房费"), roomFee}, {QStringLiteral("系统计时"), systemDays},
                        {QStringLiteral("在住时间"), daysInHouse}};
    values.insert(values.end(), kCharges.begin(), kCharges.end());
    return values;
}

TEST_F(BusinessAuditTest, MoneyOfOneRow)
{
    // An empty out means still in house, and no checkOut means that no tfzk row is written. The
    // two are independent: a guest who has left without a check-out row gets a row with no money
    // at all.
    struct Case {
        const char* name;
        QString mode;
        const char* in;
        const char* out;
        double earlyPrice;
        std::optional<ColumnValues> checkOut;
        double roomFee;
        double goods;
    };
    // With an early price, the fee less that price is spread over the remaining days: (180 - 80) /
    // (3 - 1) = 50 a day, and the half day of the 10th gives 25. The early day itself costs just
    // the early price. While the guest is in house the opening price of 200 applies, or the early
    // price on the early day. By the hour nothing is divided and the fee is taken whole.
    const Case cases[] = {
        // 250 / 3 = 83.33 a day, half of it not rounded again.
        {"half a day of a half-cent price", BillingMode::byDay, "2024-03-08 14:00:00", "2024-03-10 15:00:00", 0,
         fee(250, 3), 41.665, 10},
        {"early day at the early price", BillingMode::byDay, "2024-03-11 02:00:00", "2024-03-11 11:00:00", 80,
         fee(280, 1), 80, 10},
        {"early price over the later days", BillingMode::byDay, "2024-03-09 02:00:00", "2024-03-10 13:00:00", 80,
         fee(180, 3), 25, 10},
        // One counted day leaves no later day to divide by: the fee is spread as without P.
        {"early price with one counted day", BillingMode::byDay, "2024-03-10 09:00:00", "2024-03-10 16:00:00", 50,
         fee(120, 1), 60, 10},
        {"no counted day", BillingMode::byDay, "2024-03-10 09:00:00", "2024-03-10 16:00:00", 0, fee(120, 0), 0, 10},
        {"no time in house", BillingMode::byDay, "2024-03-10 09:00:00", "2024-03-10 16:00:00", 0, fee(120, 1, 0), 0, 10},
        {"hourly: the whole fee", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 11:20:00", 0, fee(75, 3), 75, 10},
        {"hourly of ten minutes: the whole fee", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 09:10:00", 0,
         fee(30, 1), 30, 10},
        {"no check-out row", BillingMode::byDay, "2024-03-10 09:00:00", "2024-03-10 16:00:00", 0, std::nullopt, 0, 0},
        {"in house at the opening price", BillingMode::byDay, "2024-03-08 14:00:00", "", 80, std::nullopt, 200, 0},
        {"in house on the early day", BillingMode::byDay, "2024-03-11 02:00:00", "", 80, std::nullopt, 80, 0},
    };
    qint64 number = 10000;
    // All cases share one hotel and room 101, so it is the business number, from 10001 upward,
    // that keeps a record from finding another case's check-out row.
    for (const Case& c : cases) {
        ++number;
        record(number, "101", c.mode, c.in, c.out, {{QStringLiteral("凌晨房价"), c.earlyPrice}});
        if (c.checkOut)
            checkOut(number, "101", *c.checkOut);
    }
    audit(kDay, kDay);
    const auto built = rows();
    // Each case must produce a row, also those with a fee of 0; a missing one would shift the
    // rest, so the test stops here before pairing by index.
    ASSERT_EQ(built.size(), std::size(cases));
    for (size_t i = 0; i < built.size(); ++i) {
        const Case& c = cases[i];
        const QVariantMap& row = built[i];
        EXPECT_EQ(row["业务单编号"].toLongLong(), 10001 + qint64(i)) << c.name;
        EXPECT_DOUBLE_EQ(row["房费"].toDouble(), c.roomFee) << c.name;
        EXPECT_DOUBLE_EQ(row["商品费"].toDouble(), c.goods) << c.name;
        // Goods stand for all four charges: they come together or not at all, so a case with 10
        // for goods expects the full 19 in the total.
        const double charges = c.goods ? 19 : 0;
        EXPECT_DOUBLE_EQ(row["合计金额"].toDouble(), c.roomFee + charges) << c.name;
        EXPECT_EQ(row["审核日期"].toString(), QStringLiteral("2024-03-10")) << c.name;
        EXPECT_EQ(row["入住时间"].toString(), QString::fromLatin1(c.in)) << c.name;
        EXPECT_EQ(row["退房时间"].toString(), *c.out ? QString::fromLatin1(c.out) : DateTimeText::kOpenEndTime) << c.name;
    }
}

// Which check-out row goes with a record when number and room fit more than one. The stays are
// hourly so that the fee is taken over whole, and each figure in the result names the row that was
// chosen.
TEST_F(BusinessAuditTest, CheckOutRowOfARecord)
{
    // An hourly room moved away and back keeps its check-in time: its place tells the rows apart.
    record(10001, "101", BillingMode::byHour, "2024-03-10 08:00:00", "2024-03-10 09:00:00");
    record(10001, "101", BillingMode::byHour, "2024-03-10 08:00:00", "2024-03-10 11:00:00",
           {{QStringLiteral("打印位置"), 3}});
    checkOut(10001, "101", {{QStringLiteral("房费"), 30.0}, {QStringLiteral("开房时间"), QStringLiteral("2024-03-10 08:00:00")}});
    checkOut(10001, "101", {{QStringLiteral("房费"), 90.0}, {QStringLiteral("开房时间"), QStringLiteral("2024-03-10 08:00:00")},
                            {QStringLiteral("打印位置"), 3}});
    // No place matches: the check-in time, then the first row.
    record(10002, "102", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 10:00:00",
           {{QStringLiteral("打印位置"), 2}});
    // Both rows keep the default place 1 while the record has place 2. The first row's check-in
    // time is a day off, so the second, 22, must win although it was written later.
    checkOut(10002, "102", {{QStringLiteral("房费"), 11.0}, {QStringLiteral("开房时间"), QStringLiteral("2024-03-09 09:00:00")}});
    checkOut(10002, "102", {{QStringLiteral("房费"), 22.0}, {QStringLiteral("开房时间"), QStringLiteral("2024-03-10 09:00:00")}});
    record(10003, "103", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 10:00:00",
           {{QStringLiteral("打印位置"), 2}});
    // Neither the place nor a check-in time can decide here, which leaves the first row written,
    // 33.
    checkOut(10003, "103", {{QStringLiteral("房费"), 33.0}});
    checkOut(10003, "103", {{QStringLiteral("房费"), 44.0}});
    audit(kDay, kDay);
    std::vector<double> fees;
    for (const QVariantMap& row : rows())
        fees.push_back(row["房费"].toDouble());
    // Each record has one fee: 30 and 90 by place, 22 by check-in time, 33 by order.
    EXPECT_EQ(fees, (std::vector<double>{30, 90, 22, 33}));
}

// Goods and the other charges must be billed once in a stay, on its last day that counts, which is
// not always the day of departure. Out on the 10th at 11:00 counts nothing for the 10th, so the
// 9th carries them; out at 15:00 adds a half day, and the charges move to the 10th.
TEST(BusinessAudit, TheLastCountedDayCarriesTheCharges)
{
    struct Expected { const char* day; double roomFee; double goods; };
    struct Case {
        const char* name;
        QString mode;
        const char* in;
        const char* out;
        std::vector<Expected> rows;
    };
    // Audited 9 .. 11 March; 房费 300 over 系统计时 3 is 100 a day.
    const Case cases[] = {
        {"night before, out by 时间二", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 11:00:00",
         {{"2024-03-09", 100, 10}}},
        {"night before, out in the afternoon", BillingMode::byDay, "2024-03-09 20:00:00", "2024-03-10 15:00:00",
         {{"2024-03-09", 100, 0}, {"2024-03-10", 50, 10}}},
        {"in and out during the day", BillingMode::byDay, "2024-03-10 09:00:00", "2024-03-10 16:00:00",
         {{"2024-03-10", 50, 10}}},
        {"hourly, in before 时间一, out before 时间二", BillingMode::byHour, "2024-03-10 05:00:00", "2024-03-10 08:00:00",
         {{"2024-03-10", 300, 10}}},
        {"in after 时间一, out at 时间二", BillingMode::byDay, "2024-03-10 09:00:00", "2024-03-10 12:00:00",
         {{"2024-03-10", 50, 10}}},
        {"in at 时间一, out before 时间二", BillingMode::byDay, "2024-03-10 06:00:00", "2024-03-10 10:00:00",
         {{"2024-03-10", 100, 10}}},
        {"hourly under the fraction limit", BillingMode::byHour, "2024-03-10 09:00:00", "2024-03-10 09:10:00",
         {{"2024-03-10", 300, 10}}},
        {"hourly under the fraction limit, out after midnight", BillingMode::byHour, "2024-03-10 23:55:00",
         "2024-03-11 00:05:00", {{"2024-03-10", 300, 10}}},
    };
    // A hotel of its own for each case, audited over three days: the row count then also proves
    // that days counting nothing get no row, and that the charges do not turn up a second time.
    for (const Case& c : cases) {
        AuditHotel hotel;
        hotel.record(10001, "101", c.mode, c.in, c.out);
        hotel.checkOut(10001, "101", fee(300, 3));
        hotel.audit(QDate(2024, 3, 9), QDate(2024, 3, 11));
        const auto built = hotel.rows();
        ASSERT_EQ(built.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i]["审核日期"].toString(), QString::fromLatin1(c.rows[i].day)) << c.name;
            EXPECT_DOUBLE_EQ(built[i]["房费"].toDouble(), c.rows[i].roomFee) << c.name;
            EXPECT_DOUBLE_EQ(built[i]["商品费"].toDouble(), c.rows[i].goods) << c.name;
        }
    }
}

// A run deletes the rows of the days it covers, whatever room they name, and leaves the
// neighbouring days alone.
TEST_F(BusinessAuditTest, OnlyTheAuditedDaysAreReplaced)
{
    for (const char* day : {"2024-03-09", "2024-03-10", "2024-03-11"})
        ASSERT_TRUE(insertRow(main(), DbFile::Main, QStringLiteral("ywk"),
                              {{QStringLiteral("房间号"), QStringLiteral("999")},
                               {QStringLiteral("审核日期"), QString::fromLatin1(day)}}).ok());
    record(10001, "101", BillingMode::byDay, "2024-03-08 14:00:00", "");
    audit(kDay, kDay);
    const auto built = rows();
    // The old row of the 10th is gone and its replacement was written last, so it comes after the
    // row of the 11th.
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0]["审核日期"].toString(), QStringLiteral("2024-03-09"));
    EXPECT_EQ(built[1]["审核日期"].toString(), QStringLiteral("2024-03-11"));
    EXPECT_EQ(built[2]["房间号"].toString(), QStringLiteral("101"));
    EXPECT_EQ(built[2]["审核日期"].toString(), QStringLiteral("2024-03-10"));

    // Audited again: the same rows.
    audit(kDay, kDay);
    EXPECT_EQ(rows(), built);
}

// Marks add up over runs: auditing a day sets its column to 1 in the room's row for the month,
// creates that row if there is none, and clears nothing.
TEST_F(BusinessAuditTest, RoomUseMarksAreSetAndKept)
{
    // The month key is a 0 followed by the month's number, so October is 2024-010, while March is
    // 2024-03. A key padded to two digits would miss these rows and create second ones.
    execOrFail(main(), QStringLiteral(R"(INSERT INTO "fjsyb" ("房间号", "年月", "4") VALUES ('101', '2024-010', 1))"));
    execOrFail(main(), QStringLiteral(R"(INSERT INTO "fjsyb" ("房间号", "年月", "5") VALUES ('102', '2024-010', 1))"));
    record(10001, "101", BillingMode::byDay, "2024-10-03 14:00:00", "");
    record(10002, "103", BillingMode::byDay, "2024-10-03 14:00:00", "");
    audit(QDate(2024, 10, 5), QDate(2024, 10, 5));
    const auto marks = rowsOrFail(main(), QStringLiteral(R"(SELECT "房间号", "年月", "4", "5", "6" FROM "fjsyb" ORDER BY "rid")"));
    ASSERT_EQ(marks.size(), 3u);
    // Room, month and the columns 4, 5 and 6 run together: 101, 2024-010 and 1, 1, 0 give
    // 1012024-010110.
    const auto mark = [&](size_t i) {
        return marks[i]["房间号"].toString() + marks[i]["年月"].toString() + marks[i]["4"].toString()
               + marks[i]["5"].toString() + marks[i]["6"].toString();
    };
    EXPECT_EQ(mark(0), QStringLiteral("1012024-010110"));
    EXPECT_EQ(mark(1), QStringLiteral("1022024-010010"));  // no row any more: the mark stays
    EXPECT_EQ(mark(2), QStringLiteral("1032024-010010"));
}

// yzytj is keyed by the day of the month alone, so 31 March and 31 May share one row and whichever
// is audited last sets it, even if its date is the earlier one.
TEST_F(BusinessAuditTest, OccupiedRoomsGoToTheDayOfTheMonth)
{
    const auto occupied = [&](int day) {
        return scalarOrFail(main(), QStringLiteral(R"(SELECT "占用房间数" FROM "yzytj" WHERE "日" = ?)"), {day}).toInt();
    };
    record(10001, "101", BillingMode::byDay, "2024-03-01 14:00:00", "");
    record(10002, "102", BillingMode::byDay, "2024-03-01 14:00:00", "2024-05-20 10:00:00");
    // Room 102 was left on 20 May, so only 101 counts on 31 May; on 31 March both do.
    audit(QDate(2024, 5, 31), QDate(2024, 5, 31));
    EXPECT_EQ(occupied(31), 1);
    audit(QDate(2024, 3, 31), QDate(2024, 3, 31));
    EXPECT_EQ(occupied(31), 2);  // the later run wins
    EXPECT_EQ(occupied(30), 0);

    // With the row removed, the audit still succeeds and does not put it back: the count is
    // updated where the day exists, not inserted.
    execOrFail(main(), QStringLiteral(R"(DELETE FROM "yzytj" WHERE "日" = 31)"));
    audit(QDate(2024, 5, 31), QDate(2024, 5, 31));
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT COUNT(*) FROM "yzytj" WHERE "日" = 31)")).toInt(), 0);
}

// A day of more rows and rooms than one statement writes: each row once, in table order, and
// each room's mark in one row of the month, also where two stays used a room that day.
TEST_F(BusinessAuditTest, ADayOfManyRoomsWritesEachRowAndMarkOnce)
{
    // 50 stays leave rooms R0 .. R49 in the afternoon; 1,200 arrive in R0 .. R1199 after them.
    execOrFail(main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 49)
        INSERT INTO "rzjl" ("业务单编号", "所开房间号", "计费方式", "开房价", "开房时间", "退房时间", "打印位置")
        SELECT 10000 + "i", 'R' || "i", ?, 200, '2024-03-09 14:00:00', '2024-03-10 15:00:00', 1 FROM "n")"),
               {BillingMode::byDay});
    // These arrive at 16:00 on the audited day, an hour after the first 50 left, so R0 to R49 are
    // used twice that day.
    execOrFail(main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1199)
        INSERT INTO "rzjl" ("业务单编号", "所开房间号", "计费方式", "开房价", "开房时间", "打印位置")
        SELECT 20000 + "i", 'R' || "i", ?, 200, '2024-03-10 16:00:00', 1 FROM "n")"),
               {BillingMode::byDay});
    // Two rooms already have a row for March, one used by two stays and one in the middle of the
    // run. The audit must add its mark to these rows rather than write new ones.
    for (const char* room : {"R7", "R600"})
        execOrFail(main(), QStringLiteral(R"(INSERT INTO "fjsyb" ("房间号", "年月", "9") VALUES (?, '2024-03', 1))"),
                   {QString::fromLatin1(room)});
    audit(kDay, kDay);

    const auto built = rows();
    ASSERT_EQ(built.size(), 1250u);
    // The 50 departures come first, then the arrivals: index 50 is stay 20000 and index 1249 is
    // stay 21199. A row lost, repeated or out of place where one statement ends and the next
    // begins shows up at its index.
    for (size_t i = 0; i < built.size(); ++i)
        ASSERT_EQ(built[i]["业务单编号"].toLongLong(), i < 50 ? 10000 + qint64(i) : 20000 + qint64(i) - 50) << i;
    EXPECT_DOUBLE_EQ(built[0]["房费"].toDouble(), 0);  // no check-out row
    EXPECT_DOUBLE_EQ(built[50]["房费"].toDouble(), 200);

    // The two rows that existed have the lowest rids and come first; the other 1,198 follow in the
    // order the rooms were first met.
    QStringList expected{QStringLiteral("R7"), QStringLiteral("R600")};
    for (int i = 0; i < 1200; ++i)
        if (i != 7 && i != 600)
            expected << QStringLiteral("R%1").arg(i);
    QStringList marked;
    for (const QVariantMap& row : rowsOrFail(main(), QStringLiteral(R"(SELECT "房间号", "9", "10" FROM "fjsyb"
                                                                       WHERE "年月" = '2024-03' ORDER BY "rid")"))) {
        EXPECT_EQ(row["10"].toInt(), 1) << row["房间号"].toString().toStdString();
        marked << row["房间号"].toString();
    }
    EXPECT_EQ(marked, expected);
    // The count is of stays, not of different rooms: the 50 rooms used twice bring 1,200 up to
    // 1,250.
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT "占用房间数" FROM "yzytj" WHERE "日" = 10)")).toInt(), 1250);
}

// Two days with no window, as hubdesk's automatic audit runs D - 1 .. D; given reversed here.
TEST_F(BusinessAuditTest, ReversedRangeIsAuditedUpward)
{
    record(10001, "101", BillingMode::byDay, "2024-03-08 14:00:00", "");
    std::vector<BusinessAudit::Progress> reports;
    // The earlier date is given last. The rows must still be written from the 9th to the 10th,
    // since their order in the table is what rows() returns.
    ASSERT_FALSE(BusinessAudit::run(main(), QDate(2024, 3, 10), QDate(2024, 3, 9),
                                    [&](const BusinessAudit::Progress& p) { reports.push_back(p); }));
    const auto built = rows();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]["审核日期"].toString(), QStringLiteral("2024-03-09"));
    EXPECT_EQ(built[1]["审核日期"].toString(), QStringLiteral("2024-03-10"));
    ASSERT_FALSE(reports.empty());
    // The final report has both days done; the check below also asks for a report of progress
    // within a day, where the one row is written.
    EXPECT_EQ(reports.back().daysDone, 2);
    EXPECT_EQ(reports.back().dayCount, 2);
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const BusinessAudit::Progress& p) { return p.rowsDone == 1 && p.rowCount == 1; }));
}

// The whole range is one unit: days 9 and 10 go through before the 11th fails, and their work has
// to be undone too.
TEST_F(BusinessAuditTest, AFailureOnTheLastDayLeavesEveryTableAsItWas)
{
    record(10001, "101", BillingMode::byDay, "2024-03-08 14:00:00", "");
    audit(kDay, kDay);
    // Added after the first audit, so a repeated day 10 would have one row more than before, and
    // any part of the run that was kept would show.
    record(10002, "102", BillingMode::byDay, "2024-03-08 14:00:00", "");
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_last_day" BEFORE INSERT ON "ywk"
        WHEN NEW."审核日期" = '2024-03-11' BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    const auto snapshot = [&] {
        std::vector<QVariantMap> all = rows();
        for (const char* table : {"fjsyb", "yzytj"}) {
            // All columns are taken here, rid included, so even a row deleted and written again
            // with the same content could be told apart.
            const auto more = rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table)));
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    };
    const auto before = snapshot();
    const auto failure = BusinessAudit::run(main(), QDate(2024, 3, 9), QDate(2024, 3, 11));
    ASSERT_TRUE(failure);
    // The failure names the day it happened on, not the start of the range, and its reason carries
    // the database's own message.
    EXPECT_EQ(failure->day, QDate(2024, 3, 11));
    EXPECT_TRUE(failure->reason.contains(QStringLiteral("forced"))) << failure->reason.toStdString();
    EXPECT_EQ(snapshot(), before);
}

// Splitting a range into stretches must not change the result: no stay may be dropped or counted
// twice where one stretch ends, and the charges must still find their last day.
TEST(BusinessAudit, ALongRangeGivesTheRowsOfItsDaysAuditedOneByOne)
{
    // 46 days: the records are read for more than one stretch of days.
    const QDate first(2024, 1, 1);
    const QDate last(2024, 2, 15);
    const auto seed = [](AuditHotel& hotel) {
        hotel.record(10001, "101", BillingMode::byDay, "2023-12-20 14:00:00", "2024-02-10 11:00:00");
        hotel.record(10002, "102", BillingMode::byDay, "2024-01-30 14:00:00", "2024-02-02 15:00:00");
        hotel.record(10003, "103", BillingMode::byHour, "2024-02-01 05:00:00", "2024-02-01 08:00:00");
        hotel.record(10004, "104", BillingMode::byDay, "2024-02-01 02:00:00", "",
                     {{QStringLiteral("凌晨房价"), 80.0}});
        hotel.record(10005, "105", BillingMode::byDay, "2023-11-01 14:00:00", "2023-12-31 11:00:00");
        // The room's last digit gives the number: 101 belongs to 10001 and 103 to 10003. 104 is
        // still in house, and 105 needs no check-out row because its last counted day lies before
        // the range.
        for (const char* room : {"101", "102", "103"})
            hotel.checkOut(10001 + (room[2] - '1'), room, fee(300, 3));
    };
    AuditHotel once;
    seed(once);
    once.audit(first, last);
    AuditHotel daily;
    seed(daily);
    // Day by day in ascending order, as the long run writes its rows; otherwise the comparison
    // below would fail on order alone.
    for (QDate day = first; day <= last; day = day.addDays(1))
        daily.audit(day, day);
    EXPECT_EQ(once.rows(), daily.rows());
    // 101 counts from 1 January to 9 February, 40 days, as leaving at 11:00 on the 10th adds none.
    // 102 counts on 30 and 31 January and on 1 and 2 February, the last as a half day. 103 is
    // hourly and has one row; 104 has 31 January and 15 days of February.
    EXPECT_EQ(once.rows().size(), 40u + 4u + 1u + 16u);  // 104 from its early day, 31 January
}

TEST(BusinessAudit, ReadsByIndexes)
{
    HotelFixture hotel;
    expectIndexedPlan(hotel.main(), BusinessAuditSql::kSelectRecords);
    // The statement takes a list of placeholders for its values; two are enough to see the plan.
    expectIndexedPlan(hotel.main(), sqlText(BusinessAuditSql::kSelectCheckOuts, QStringLiteral("?, ?")).toUtf8().constData());
}

// A desk that runs an audit again and again while it fails (all day long) holds no more
// statements on the server than after its first try, and nothing is freed in the aborted
// transaction.
TEST_F(BusinessAuditTest, AFailedAuditRetriedLeavesNoStatementsBehind)
{
    if (!testsOnServer())
        GTEST_SKIP() << "statements a server keeps for the connection";
    // The open stay has a row on the 11th, which sets off the trigger; the other brings a
    // check-out row, so those are read as well before the failure.
    record(10001, "101", BillingMode::byDay, "2024-03-08 14:00:00", "");
    record(10002, "102", BillingMode::byDay, "2024-03-09 14:00:00", "2024-03-11 10:00:00");
    checkOut(10002, "102", fee(200, 2));
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_last_day" BEFORE INSERT ON "ywk"
        WHEN NEW."审核日期" = '2024-03-11' BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // Static because the message handler is a plain function pointer and its lambda cannot
    // capture; cleared in case the test is repeated in one process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings << text;
    });
    // The view lists the statements of the asking session only, so the question has to go over the
    // same connection that ran the audit.
    const auto held = [&] {
        return scalarOrFail(main(), QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
    };
    std::vector<int> counts;
    for (int attempt = 0; attempt < 4; ++attempt) {
        EXPECT_TRUE(BusinessAudit::run(main(), QDate(2024, 3, 9), QDate(2024, 3, 11)));
        counts.push_back(held());
    }
    // Put back before the checks, so that messages from here on reach the usual handler again.
    qInstallMessageHandler(previous);
    // Compared with the count after the first try, not with zero: statements kept for reuse are
    // fine as long as further tries add none.
    EXPECT_EQ(counts, std::vector<int>(counts.size(), counts.front()));
    EXPECT_EQ(warnings.filter(QStringLiteral("Unable to free statement")), QStringList());
}

}  // namespace
