// The interim bill's computation on the sample hotel (201-204 标准间, hourly rule 1 at 30 an
// hour, minimum 2 hours or 50, 80 up to 4 hours; 205-208 大床房, rule 2 with bands up to 12
// hours; room codes "8" + the room number): checked-out lines copied, in-house lines priced,
// zdyjlsk rewritten in one transaction.

#include "roomdesk/inhouse/interim_bill.h"

#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// The two clocks stand half an hour apart on purpose. Room fees are priced at the desk time, while
// an in-house line's check-out time and the end of its call period come from the system time, so
// swapping the two arguments shows up in the call and scratch-table tests.
const QString kDeskNow = QStringLiteral("2024-03-03 11:00:00");
const QString kSystemNow = QStringLiteral("2024-03-03 11:30:00");

// One rzjl row, with defaults for a day-billed room at 180 since 10:00 on 1 March, which makes two
// days and 360 at kDeskNow. Tests fill it by position, so a new field belongs at the end or every
// braced plan shifts. room and checkIn are read as Latin-1 and must stay ASCII; type is read as
// UTF-8.
struct RecordPlan {
    const char* room;
    QString mode = BillingMode::byDay;
    const char* checkIn = "2024-03-01 10:00:00";
    double price = 180;
    double early = 0;
    double planned = 1;
    const char* type = nullptr;  // nullptr: the room's own type
};

// Amounts of one tfzk row, filled by position. The order here (goods, services, damages, phone)
// differs from the one scratchRows() prints (goods, damages, phone, services), so compare by
// column and not by place.
struct CheckOutPlan {
    const char* room;
    const char* checkIn;
    double roomFee;
    double goods;
    double services;
    double damages;
    double phone;
    double due;  // 应收款
};

class InterimBillTest : public ::testing::Test {
protected:
    QSqlDatabase db() const { return hotel.main(); }

    // ASSERT_TRUE leaves just this helper when a row is refused; the calling test is marked failed
    // but runs on, so its later mismatches may merely follow from the missing row.
    void insert(const char* table, const ColumnValues& values)
    {
        const SqlResult r = insertRow(db(), DbFile::Main, QString::fromLatin1(table), values);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }

    void addRecord(qint64 stay, const RecordPlan& plan)
    {
        const QString room = QString::fromLatin1(plan.room);
        // Without an explicit type the room must exist in kfztk, since its type is looked up
        // there. Tests that use an unknown room, or want a type that differs from the room's, pass
        // their own.
        const QString type =
            plan.type ? QString::fromUtf8(plan.type)
                      : scalarOrFail(db(), QStringLiteral(R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ?)"), {room})
                            .toString();
        insert("rzjl", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("所开房间号"), room},
                        {QStringLiteral("房间类型"), type},
                        {QStringLiteral("开房价"), plan.price},
                        {QStringLiteral("凌晨房价"), plan.early},
                        {QStringLiteral("计费方式"), plan.mode},
                        {QStringLiteral("预住时间"), plan.planned},
                        {QStringLiteral("开房时间"), QString::fromLatin1(plan.checkIn)}});
    }

    // The room price is fixed at 168 while records default to 180, so the price in a scratch row
    // tells whether it was copied from the check-out or taken from the record.
    void addCheckOut(qint64 stay, const CheckOutPlan& plan)
    {
        insert("tfzk", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("房间号"), QString::fromLatin1(plan.room)},
                        {QStringLiteral("开房价"), 168.0},
                        {QStringLiteral("开房时间"), QString::fromLatin1(plan.checkIn)},
                        {QStringLiteral("退房时间"), QStringLiteral("2024-03-02 12:00:00")},
                        {QStringLiteral("房费"), plan.roomFee},
                        {QStringLiteral("房间消费商品价"), plan.goods},
                        {QStringLiteral("服务费"), plan.services},
                        {QStringLiteral("房间设施损坏赔偿"), plan.damages},
                        {QStringLiteral("电话费"), plan.phone},
                        {QStringLiteral("应收款"), plan.due}});
    }

    // Adds one charge to a consumption table (splsk goods, fwlsk services, shlsk damages). The
    // stay number is a parameter because charges are gathered by room, whichever stay they were
    // booked under.
    void addLine(const char* table, const char* room, double amount, qint64 stay = 10001)
    {
        insert(table, {{QStringLiteral("业务单编号"), stay},
                       {QStringLiteral("房间号"), QString::fromLatin1(room)},
                       {QStringLiteral("合计"), amount}});
    }

    // A call carries no stay or room number, just the extension, so it reaches a bill through the
    // room's code: "8202" for room 202.
    void addCall(const char* extension, const char* end, double fee)
    {
        insert("hfzk", {{QStringLiteral("分机号"), QString::fromLatin1(extension)},
                        {QStringLiteral("结束时间"), QString::fromLatin1(end)},
                        {QStringLiteral("话费"), fee}});
    }

    Result<InterimBillComputation> compute(qint64 stay, const QString& deskNow = kDeskNow,
                                           const QString& systemNow = kSystemNow)
    {
        return computeInterimBill(db(), stay, deskNow, systemNow, messages);
    }

    // For tests with a single room. It returns a value, so gtest's ASSERT macros can't be used
    // here; the EXPECTs record the failure and an empty bill yields a default line instead of
    // reading front() of an empty vector.
    InterimBillLine onlyLine(qint64 stay, const QString& deskNow = kDeskNow)
    {
        const Result<InterimBillComputation> bill = compute(stay, deskNow);
        EXPECT_TRUE(bill.ok()) << bill.error.toStdString();
        EXPECT_EQ(bill.value.lines.size(), 1u);
        return bill.value.lines.empty() ? InterimBillLine{} : bill.value.lines.front();
    }

    // zdyjlsk in table order, every column but rid.
    QStringList scratchRows() const
    {
        // Each row becomes one string joined with '|', so a test compares content and order at
        // once. The column list fixes the field positions: 0 is the stay, 5 the room fee, 9 the
        // services and 10 the subtotal.
        QStringList rows;
        for (const QVariantMap& row : rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "zdyjlsk" ORDER BY "rid")"))) {
            QStringList values;
            for (const char* column : {"业务单编号", "房间号", "开房价", "入住时间", "退房时间", "房费", "商品费",
                                       "赔偿费", "电话费", "服务费", "小计"})
                values << row.value(QString::fromUtf8(column)).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // gtest builds a new fixture object for each test, so rows, triggers and recorded messages
    // don't carry over from one test to the next.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
};

TEST_F(InterimBillTest, CopiesCheckedOutLinesPricesInHouseOnesAndRewritesTheScratchTable)
{
    // Another stay's lines of an earlier computation go.
    insert("zdyjlsk", {{QStringLiteral("业务单编号"), 9999}, {QStringLiteral("房间号"), QStringLiteral("301")}});
    // 201 left; 202 stays, a day room at 180 for two days; an earlier guest's check-out of 202.
    addRecord(10001, {"201", BillingMode::byDay, "2024-03-01 10:00:00", 168});
    addRecord(10001, {"202"});
    addRecord(10002, {"203"});
    // Same room and same check-in time as the 202 record; just the stay number differs. If
    // check-outs were matched without the stay, 202 would be billed at 999 as a room already left.
    addCheckOut(9000, {"202", "2024-03-01 10:00:00", 999, 0, 0, 0, 0, 999});
    addCheckOut(10001, {"201", "2024-03-01 10:00:00", 300, 10, 5, 3, 2, 320});
    addCheckOut(10001, {"201", "2024-03-01 10:00:00", 1, 1, 1, 1, 1, 5});  // not the first: ignored
    addLine("splsk", "202", 35);
    addCall("8202", "2024-03-02 09:00:00", 6);

    const Result<InterimBillComputation> bill = compute(10001);

    ASSERT_TRUE(bill.ok()) << bill.error.toStdString();
    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_EQ(bill.value.stayNumber, 10001);
    // 320 copied for 201 plus 401 priced for 202: 2 days × 180 = 360, 35 goods and 6 for the call.
    EXPECT_EQ(bill.value.total, 721);
    EXPECT_EQ(bill.value.totalText(), QStringLiteral("721"));
    // The copied row keeps its own check-out time and the in-house row gets the system time. The
    // 301 row of stay 9999 is gone, so the rewrite clears the whole table and not just the
    // computed stay's rows.
    EXPECT_EQ(scratchRows(),
              QStringList({QStringLiteral("10001|201|168|2024-03-01 10:00:00|2024-03-02 12:00:00|300|10|3|2|5|320"),
                           QStringLiteral("10001|202|180|2024-03-01 10:00:00|") + kSystemNow +
                               QStringLiteral("|360|35|0|6|0|401")}));
    ASSERT_EQ(bill.value.lines.size(), 2u);
    const InterimBillLine& inHouse = bill.value.lines[1];
    EXPECT_EQ(inHouse.roomNumber, QStringLiteral("202"));
    EXPECT_EQ(inHouse.checkOutTime, kSystemNow);
    EXPECT_EQ(inHouse.subtotal, 401);
}

// Once a room has its check-out line, charges booked on the room afterwards no longer belong to
// this stay: the 50 for 202 stays out, and the total is 168 + 180.3 = 348.3. Both rows show the
// check-out's 168 as price, not the records' 180.
TEST_F(InterimBillTest, AStayWhollyCheckedOutShowsOnlyCopiedLines)
{
    addRecord(10001, {"201"});
    addRecord(10001, {"202", BillingMode::byDay, "2024-03-02 08:00:00"});
    addCheckOut(10001, {"201", "2024-03-01 10:00:00", 168, 0, 0, 0, 0, 168});
    addCheckOut(10001, {"202", "2024-03-02 08:00:00", 180, 0.1, 0, 0, 0.2, 180.3});
    addLine("splsk", "202", 50);  // a later guest's lines of the room

    const Result<InterimBillComputation> bill = compute(10001);

    ASSERT_TRUE(bill.ok()) << bill.error.toStdString();
    EXPECT_EQ(bill.value.totalText(), QStringLiteral("348.3"));
    EXPECT_EQ(scratchRows(),
              QStringList({QStringLiteral("10001|201|168|2024-03-01 10:00:00|2024-03-02 12:00:00|168|0|0|0|0|168"),
                           QStringLiteral("10001|202|168|2024-03-02 08:00:00|2024-03-02 12:00:00|180|0.1|0|0.2|0|180.3")}));
}

// In-house charges are selected by room alone. For 202 that gives 20 + 15 = 35 goods although the
// 15 is booked on stay 9999, while the 100 on 203 is left out.
TEST_F(InterimBillTest, ServicesAndOtherStaysLinesOfTheRoomCount)
{
    addRecord(10001, {"202"});
    addLine("splsk", "202", 20);
    addLine("splsk", "202", 15, 9999);  // moved with the room from another stay
    addLine("splsk", "203", 100);
    addLine("fwlsk", "202", 12, 9999);
    addLine("shlsk", "202", 7);

    const InterimBillLine line = onlyLine(10001);

    EXPECT_EQ(line.goods, 35);
    EXPECT_EQ(line.services, 12);
    EXPECT_EQ(line.damages, 7);
    EXPECT_EQ(line.subtotal, 360 + 35 + 12 + 7);
    // Fields 9 and 10 are services and subtotal, so the stored row is checked as well as the
    // returned line: 360 + 35 + 12 + 7 = 414.
    EXPECT_EQ(scratchRows().value(0).section(QLatin1Char('|'), 9, 10), QStringLiteral("12|414"));
}

// Apart from the refund the fees are powers of two, so a wrong sum names the calls that were
// counted by mistake. Expected are 2 + 4 − 0.5 = 5.5; a result of 6.5, for instance, would mean
// the call ending exactly at the check-in slipped in.
TEST_F(InterimBillTest, CallsCountStrictlyBetweenTheCheckInAndTheSystemNowOnTheRoomsCode)
{
    addRecord(10001, {"202"});
    addRecord(10001, {"999", BillingMode::byDay, "2024-03-01 10:00:00", 180, 0, 1, "标准间"});  // no kfztk row: no calls
    addCall("8202", "2024-03-01 10:00:00", 1);    // at the check-in
    addCall("8202", "2024-03-01 10:00:01", 2);
    addCall("8202", "2024-03-03 11:10:00", 4);    // after DeskClock, before the system now
    addCall("8202", "2024-03-03 11:30:00", 8);    // at the system now
    addCall("8202", "2024-03-03 12:00:00", 16);   // after it
    addCall("8202", "2024-03-02 09:00:00", -0.5); // a refund counts as it stands
    addCall("202", "2024-03-02 09:00:00", 32);    // the room number is not the extension
    addCall("999", "2024-03-02 09:00:00", 64);
    addCall("8999", "2024-03-02 09:00:00", 128);

    const Result<InterimBillComputation> bill = compute(10001);

    ASSERT_TRUE(bill.ok()) << bill.error.toStdString();
    ASSERT_EQ(bill.value.lines.size(), 2u);
    EXPECT_EQ(bill.value.lines[0].phone, 5.5);
    EXPECT_EQ(bill.value.lines[1].phone, 0);
}

// One pricing case: the record, the desk time it is priced at and the expected fee. name becomes
// part of the test's name, so it must be unique and hold just letters, digits and underscores.
struct FeeCase {
    const char* name;
    RecordPlan record;
    const char* deskNow;
    double fee;
};

class InterimBillFee : public InterimBillTest, public ::testing::WithParamInterface<FeeCase> {};

TEST_P(InterimBillFee, PricesTheRecordAtDeskTime)
{
    const FeeCase& c = GetParam();
    // Gives the type 特价房 billing rule 3 for the HourlyOtherRule case, which expects a fee of 0
    // under it. The row is there for all cases and doesn't touch the others, whose types differ.
    insert("fjlx", {{QStringLiteral("房型"), QStringLiteral("特价房")}, {QStringLiteral("计费规则"), 3}});
    addRecord(10001, c.record);
    const auto before = rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "rzjl" ORDER BY "rid")"));

    const InterimBillLine line = onlyLine(10001, QString::fromLatin1(c.deskNow));

    EXPECT_DOUBLE_EQ(line.roomFee, c.fee);
    // No charges or calls are added, so the subtotal must equal the room fee; a difference would
    // mean something else was added to the line.
    EXPECT_DOUBLE_EQ(line.subtotal, c.fee);
    // No switch to day billing, nor anything else written to the record.
    EXPECT_EQ(rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "rzjl" ORDER BY "rid")")), before);
}

// These stand above kFeeCases because namespace-scope objects of one source file are initialised
// in the order of their definitions, and the table copies them.
const QString kByHour = BillingMode::byHour;
const QString kByDay = BillingMode::byDay;

// Day cases count 49 hours as two days and one hour as half a day. An early-morning price above
// zero replaces the first day's price, 98 + 180 × (2 − 1) = 278, and a negative one is ignored. A
// desk time before the check-in still charges the smallest part: 180 × 0.5 = 90 by day, 2 × 30 =
// 60 by the hour under rule 1, but 0 under rule 2.
const FeeCase kFeeCases[] = {
    {"DayTwoDays", {"202", kByDay, "2024-03-01 10:00:00", 180}, "2024-03-03 11:00:00", 360},
    {"DayEarlyPriceTwoDays", {"202", kByDay, "2024-03-01 10:00:00", 180, 98}, "2024-03-03 11:00:00", 98 + 180},
    // Half a day: half the early-morning price, never 180 × (0.5 − 1) + 98.
    {"DayEarlyPriceHalfDay", {"202", kByDay, "2024-03-01 10:00:00", 180, 98}, "2024-03-01 11:00:00", 49},
    {"DayNegativeEarlyPrice", {"202", kByDay, "2024-03-01 10:00:00", 180, -20}, "2024-03-03 11:00:00", 360},
    {"DayBeforeCheckInGetsThePartDay", {"202", kByDay, "2024-03-04 10:00:00", 180}, "2024-03-03 11:00:00", 90},
    // 8 hours, past the ceiling of 6: still by the hour.
    {"Rule1PastTheCeiling", {"201", kByHour, "2024-03-03 03:00:00", 30}, "2024-03-03 11:00:00", 240},
    // Before the check-in: the minimum 2 hours.
    {"Rule1BeforeCheckInGetsTheMinimum", {"201", kByHour, "2024-03-03 12:00:00", 30}, "2024-03-03 11:00:00", 60},
    {"Rule2WithinTheBands", {"205", kByHour, "2024-03-03 08:00:00", 0, 0, 2}, "2024-03-03 11:00:00", 60 + 20},
    // 13 hours: the remainder is above 计时5 and charged as the check-out does.
    {"Rule2AboveTheLastBand", {"205", kByHour, "2024-03-02 22:00:00", 0, 0, 2}, "2024-03-03 11:00:00", 198},
    {"Rule2BeforeCheckIn", {"205", kByHour, "2024-03-03 12:00:00", 0, 0, 2}, "2024-03-03 11:00:00", 0},
    {"AnotherBillingMode", {"202", QStringLiteral("月"), "2024-03-01 10:00:00", 180}, "2024-03-03 11:00:00", 0},
    {"HourlyWithoutType", {"201", kByHour, "2024-03-03 03:00:00", 30, 0, 1, "无此房型"}, "2024-03-03 11:00:00", 0},
    {"HourlyOtherRule", {"201", kByHour, "2024-03-03 03:00:00", 30, 0, 1, "特价房"}, "2024-03-03 11:00:00", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, InterimBillFee, ::testing::ValuesIn(kFeeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stay 10002 is computed first so that the table holds a row worth losing. The trigger then lets
// 201 in and aborts on 202, after the rewrite has begun; the old row survives just because
// clearing and inserting share one transaction.
TEST_F(InterimBillTest, AFailureMidwayLeavesTheScratchTableAsItWasAndSaysSo)
{
    addRecord(10002, {"203"});
    ASSERT_TRUE(compute(10002).ok());
    const QStringList before = scratchRows();
    addRecord(10001, {"201"});
    addRecord(10001, {"202"});
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "fail_second_line" BEFORE INSERT ON "zdyjlsk"
                                       WHEN NEW."房间号" = '202' BEGIN SELECT RAISE(ABORT, 'forced'); END)"));

    const Result<InterimBillComputation> bill = compute(10001);

    EXPECT_FALSE(bill.ok());
    EXPECT_TRUE(bill.error.contains(QStringLiteral("forced"))) << bill.error.toStdString();
    // The user sees the fixed text, while the database's own wording travels in the result's
    // error.
    EXPECT_EQ(messages.all, QStringList{InterimBillText::computeFailed});
    EXPECT_EQ(scratchRows(), before);
}

TEST(InterimBillLayout, PrintsTheComputationsLinesTotalAndPageLength)
{
    // 0.1 + 0.2 is slightly above 0.3 in binary floating point, so the total's text has to be
    // rounded to read "0.3".
    InterimBillComputation bill{10001, {}, 0.1 + 0.2};
    bill.lines.push_back({10001, QStringLiteral("201"), 168, QStringLiteral("2024-03-01 10:00:00"),
                          QStringLiteral("2024-03-02 12:00:00"), 0.1, 0, 0, 0, 0, 0.1});
    // The charge of 5 isn't part of the subtotal given here. The layout must pass the subtotal on
    // as 0.2 and not add up the columns again.
    bill.lines.push_back({10001, QStringLiteral("202"), 180, QStringLiteral("2024-03-01 10:00:00"),
                          QStringLiteral("2024-03-03 11:30:00"), 0.2, 0, 0, 0, 5, 0.2});

    const InterimBill layout =
        interimBillLayout(bill, {QStringLiteral("西湖宾馆"), QStringLiteral("杭州"), QStringLiteral("0571")},
                          QDateTime::fromString(kSystemNow, QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    EXPECT_EQ(layout.total, QStringLiteral("0.3"));
    EXPECT_EQ(layout.total, bill.totalText());
    EXPECT_EQ(layout.printTime, kSystemNow);
    EXPECT_EQ(layout.hotel.name, QStringLiteral("西湖宾馆"));
    // Millimetres: 210 wide, and 8 for each line plus 50, so two lines give 66.
    EXPECT_EQ(layout.pageSize, QSizeF(210, 66));
    ASSERT_EQ(layout.rows.size(), 2u);
    EXPECT_EQ(layout.rows[1].roomNumber, QStringLiteral("202"));
    EXPECT_EQ(layout.rows[1].subtotal, 0.2);
}

}  // namespace
