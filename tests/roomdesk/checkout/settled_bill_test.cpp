// The settled stay's bill and overprint models: units, line order, balance and totals.

#include "tests/roomdesk/checkout/settled_stay_fixture.h"

namespace {

// Rule 2 with 计时1, 计时3 and 计时5 at 2, 4 and 6 hours, three different values so that the printed
// unit shows which of them was taken.
const SettledRoomType kRule2{2, 2, 4, 6};

// One call of checkOutBillUnits. previous stands for the units of the bill line before, which come
// through only when the mode is neither 天 nor 小时.
struct UnitCase {
    const char* name;
    const char* mode;
    std::optional<SettledRoomType> type;
    std::optional<double> plannedStay;
    BillUnits previous;
    BillUnits expected;
};

const BillUnits kDay{QStringLiteral("元/天"), QStringLiteral("天")};
const BillUnits kPerHour{QStringLiteral("元/小时"), QStringLiteral("小时")};

// Under rule 2 the planned stay has to equal one of the hour figures: 4 gives 元/4小时, while 5
// equals none of 2, 4 and 6 and falls back to 元/2小时, as a missing record does. Where the plain day
// or hour units are expected, previous holds the other pair, so units wrongly carried over would
// fail the case.
const UnitCase kUnitCases[] = {
    {"Day", "天", kRule2, 4, kPerHour, kDay},
    {"HourlyRule1", "小时", SettledRoomType{1, 2, 4, 6}, 4, kDay, kPerHour},
    {"Rule2Hours1", "小时", kRule2, 2, {}, {QStringLiteral("元/2小时"), QStringLiteral("小时")}},
    {"Rule2Hours3", "小时", kRule2, 4, {}, {QStringLiteral("元/4小时"), QStringLiteral("小时")}},
    {"Rule2Hours5", "小时", kRule2, 6, {}, {QStringLiteral("元/6小时"), QStringLiteral("小时")}},
    {"Rule2NoneEqualTakesHours1", "小时", kRule2, 5, {}, {QStringLiteral("元/2小时"), QStringLiteral("小时")}},
    {"Rule2WithoutRecordTakesHours1", "小时", kRule2, std::nullopt, {},
     {QStringLiteral("元/2小时"), QStringLiteral("小时")}},
    {"AnotherRule", "小时", SettledRoomType{3, 2, 4, 6}, 4, kDay, kPerHour},
    {"MissingRoomType", "小时", std::nullopt, 4, kDay, kPerHour},
    {"NeitherModeAfterARow", "月", kRule2, 4, {QStringLiteral("元/4小时"), QStringLiteral("小时")},
     {QStringLiteral("元/4小时"), QStringLiteral("小时")}},
    {"NeitherModeAsFirstRow", "", kRule2, 4, {}, {}},
};

class BillUnitRule : public ::testing::TestWithParam<UnitCase> {};

// Needs no database: the rule reads the room's mode, type and planned stay, and the units passed
// in.
TEST_P(BillUnitRule, GivesThePriceAndTimeUnits)
{
    const UnitCase& c = GetParam();
    SettledRoom room;
    room.billingMode = QString::fromUtf8(c.mode);
    room.type = c.type;
    room.plannedStay = c.plannedStay;
    const BillUnits units = checkOutBillUnits(room, c.previous);
    EXPECT_EQ(units.price, c.expected.price);
    EXPECT_EQ(units.time, c.expected.time);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, BillUnitRule, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SettledBillTest = SettledStayTest;

// The lines are added out of print order, 202 with place 2 first, so the expected order cannot
// come from insertion alone. 201 and 203 share place 1 and keep the order in which they were
// added.
TEST_F(SettledBillTest, LinesGoByPrintPlaceThenTableOrderWithTheirJoins)
{
    addRoomType("钟点房", 2, 2, 4, 6);
    // The only room with a kfztk row, hence the only one expected to have a room code.
    addRoom("203", "8203");
    // 203 was changed into from 201's record: its line keeps place 1 and comes after 201.
    const LineRow hourly{"202", "钟点房", "小时", 60, 4, 60, 0, 0, 0, 0, 2};
    addLine(hourly);
    // The planned stay of 4 equals 计时3 of 钟点房, which makes the price of 202 read 元/4小时; 205 has
    // the same type but no record and gets 元/2小时.
    addRecord(hourly, 4);
    // The one line with several extras: 336 + 12.5 + 20 + 3 + 0 = 371.5 as its subtotal.
    addLine({"201", "标准间", "天", 168, 2, 336, 12.5, 20, 3, 0, 1});
    addLine({"203", "标准间", "天", 168, 1, 168, 0, 0, 0, 50, 1});
    // No record: rule 2 takes 计时1; no room type: by the hour.
    addLine({"205", "钟点房", "小时", 50, 2, 50, 0, 0, 0, 0, 3});
    addLine({"206", "套房", "小时", 80, 3, 80, 0, 0, 0, 0, 4});
    // Neither mode: keeps the units of the line before.
    addLine({"207", "标准间", "包月", 3000, 1, 3000, 0, 0, 0, 0, 5});

    const SettledStay stay = readStay();
    // Must stop the test on a wrong count, since the lines below index into rooms.
    ASSERT_EQ(stay.rooms.size(), 6u);
    EXPECT_FALSE(stay.document);
    EXPECT_EQ(stay.rooms[1].roomCode, QStringLiteral("8203"));
    EXPECT_EQ(stay.rooms[0].roomCode, QString()) << "no room row";

    // The unit rule is handed in as a function and is fed the units of the line before, so 207
    // with 包月 repeats the 元/小时 of 206.
    const std::vector<BillRoom> lines = billRooms(stay, checkOutBillUnits);
    const QStringList expected = {
        "201|￥168元/天|2天|￥336|￥12.5|￥20|￥3|￥0|￥371.5",
        "203|￥168元/天|1天|￥168|￥0|￥0|￥0|￥50|￥218",
        "202|￥60元/4小时|4小时|￥60|￥0|￥0|￥0|￥0|￥60",
        "205|￥50元/2小时|2小时|￥50|￥0|￥0|￥0|￥0|￥50",
        "206|￥80元/小时|3小时|￥80|￥0|￥0|￥0|￥0|￥80",
        "207|￥3000元/小时|1小时|￥3000|￥0|￥0|￥0|￥0|￥3000",
    };
    QStringList actual;
    // Joining the nine labels makes a failure show whole lines, and a change of order shows up as
    // well.
    for (const BillRoom& line : lines)
        actual << QStringList{line.roomNumber, line.price,    line.time,    line.roomFee, line.goods,
                              line.services,   line.phone,    line.damages, line.subtotal}
                      .join(QLatin1Char('|'));
    EXPECT_EQ(actual, expected);
}

// An empty word means that balanceWord gives none and the word of the design stays; the amount is
// always given.
struct BalanceCase {
    const char* name;
    BalanceBox unpaid;
    BalanceBox unrefunded;
    double deposit;
    double settled;
    std::optional<QString> word;
    QString amount;
};

// The amount is settled minus deposit: 380 - 500 = -120 for a refund, 380 - 300 = 80 for an extra
// payment. A tick in either box turns it into "0 " with a trailing blank, even if the box is
// hidden. The word follows the boxes shown, not the sign. In the last case 498.8 - 500 is not
// exactly -1.2 in binary, so it prints cleanly only after rounding.
const BalanceCase kBalanceCases[] = {
    {"NoBoxKeepsTheDesignWord", {}, {}, 500, 500, std::nullopt, QStringLiteral("￥0")},
    {"RefundShownNotTicked", {}, {true, false}, 500, 380, QStringLiteral("退款："), QStringLiteral("￥-120")},
    {"RefundTicked", {}, {true, true}, 500, 380, QStringLiteral("退款："), QStringLiteral("0 ")},
    {"ExtraShownNotTicked", {true, false}, {}, 300, 380, QStringLiteral("补款："), QStringLiteral("￥80")},
    {"ExtraTicked", {true, true}, {}, 300, 380, QStringLiteral("补款："), QStringLiteral("0 ")},
    {"BothShownRefundWins", {true, false}, {true, false}, 500, 380, QStringLiteral("退款："), QStringLiteral("￥-120")},
    {"HiddenTickStillCounts", {false, true}, {}, 500, 380, std::nullopt, QStringLiteral("0 ")},
    {"FigureRoundedTo1e9", {}, {true, false}, 500, 498.8, QStringLiteral("退款："), QStringLiteral("￥-1.2")},
};

class BillBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(BillBalance, WordAndAmount)
{
    const BalanceCase& c = GetParam();
    CheckoutPrintRequest request;
    request.unpaidBox = c.unpaid;
    request.unrefundedBox = c.unrefunded;
    request.deposit = c.deposit;
    request.settledAmount = c.settled;
    EXPECT_EQ(balanceWord(request), c.word);
    EXPECT_EQ(balanceAmount(request), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Table, BillBalance, ::testing::ValuesIn(kBalanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettledBillTest, ABillSettledInTwoStepsShowsTheWholeStayAndItsPrepaidAmount)
{
    // Step one settled 201 (336 of a deposit of 1000); step two settles 202 and 203 against
    // the 664 carried forward: S = 500, a refund of 164.
    addLine({"201", "标准间", "天", 168, 2, 336, 0, 0, 0, 0, 1, "2024-03-01 10:00:00", "2024-03-02 11:00:00"});
    // Leaves a day after 201 by the default check-out time, yet all three lines have to be on the
    // bill.
    addLine({"202", "标准间", "天", 168, 2, 336, 0, 0, 0, 0, 2});
    addLine({"203", "标准间", "天", 164, 1, 164, 0, 0, 0, 0, 3});
    // Covers the whole stay: 336 + 336 + 164 = 836 due, out of 1000 prepaid.
    addDocument({"储值卡", "0001", 836, 836, 1000});
    CheckoutPrintRequest request;
    request.stayNumber = kStay;
    request.deposit = 664;
    request.settledAmount = 500;
    request.unrefundedBox = {true, false};

    // Two sources meet here: the prepaid amount and total due come from the document (1000 and
    // 836), the balance from the request (500 - 664 = -164).
    const CheckOutBill bill = checkoutBill(readStay(), request, context);
    EXPECT_EQ(bill.rooms.size(), 3u);
    EXPECT_EQ(bill.prepaid, QStringLiteral("￥1000"));
    EXPECT_EQ(bill.balanceAmount, QStringLiteral("￥-164"));
    EXPECT_EQ(bill.totalDue, QStringLiteral("￥836"));
    EXPECT_EQ(bill.paymentKind, QStringLiteral("【储值卡  0001】"));
    // The document's time, while the print time below is the context's 11:02:00; the fixture clock
    // stands at 11:06:30, so a mixed-up source would show.
    EXPECT_EQ(bill.settlementTime, QStringLiteral("2024-03-03 11:05:00"));
    EXPECT_EQ(bill.printTime, QStringLiteral("2024-03-03  11:02:00"));
    EXPECT_EQ(bill.operatorName, QStringLiteral("王丽    "));
    EXPECT_EQ(bill.guestName, QStringLiteral("张三"));
    EXPECT_EQ(bill.stayNumber, QStringLiteral("10023"));
}

// The card number is set for each kind, so the labels for 现金 and 信用卡 prove that it is left out
// there and not merely absent.
TEST(SettledPaymentLabel, CardKindsCarryTheCardNumber)
{
    const struct {
        const char* kind;
        const char* label;
    } cases[] = {{"储值卡", "【储值卡  0001】"}, {"积分卡", "【积分卡  0001】"}, {"现金", "【现金】"},
                 {"信用卡", "【信用卡】"}};
    for (const auto& c : cases) {
        SettledDocument document;
        document.paymentKind = QString::fromUtf8(c.kind);
        document.memberCard = QStringLiteral("0001");
        EXPECT_EQ(settledPaymentLabel(document), QString::fromUtf8(c.label)) << c.kind;
    }
}

// The request does carry a deposit and an amount, but they must not stand in for the document's
// figures: prepaid and total due stay empty. The room line is still shown, since it comes from
// tfzk.
TEST_F(SettledBillTest, AMissingDocumentLeavesItsLabelsAtTheDesign)
{
    addLine({});
    CheckoutPrintRequest request;
    request.deposit = 500;
    request.settledAmount = 336;
    const CheckOutBill bill = checkoutBill(readStay(), request, context);
    EXPECT_EQ(bill.paymentKind, QString());
    EXPECT_EQ(bill.settlementTime, QString());
    EXPECT_EQ(bill.totalDue, QString());
    EXPECT_EQ(bill.prepaid, QString());
    EXPECT_EQ(bill.rooms.size(), 1u);
}

TEST_F(SettledBillTest, TheOverprintShowsEveryLineAndWhatTheUnitOwes)
{
    // Fees of 100 to 800 add up to 3600, the amount due in the document below.
    for (int place = 1; place <= 8; ++place) {
        // A named variable, because LineRow keeps only the pointer and the bytes must live until
        // addLine has read them.
        const QByteArray room = QByteArray::number(300 + place);
        addLine({room.constData(), "标准间", "天", 100, double(place), 100.0 * place, 0, 0, 0, 0, place, "2024-03-01 10:00:00",
                 "2024-03-03 11:00:00", "签单"});
    }
    addDocument({"签单", "", 3600, 0});

    // The result holds the rooms twice, in its own list with the money labels and in the form with
    // the room numbers; both have to be complete.
    const SignedFormSettlement overprint = checkoutOverprint(readStay(), context);
    // The eighth room too: it continues on a further page, under the same total.
    ASSERT_EQ(overprint.rooms.size(), 8u);
    // Guards the index 7 used on the form's rooms below.
    ASSERT_EQ(overprint.form.rooms.size(), 8u);
    EXPECT_EQ(overprint.rooms[7].time, QStringLiteral("8天"));
    EXPECT_EQ(overprint.rooms[7].subtotal, QStringLiteral("￥800"));
    EXPECT_EQ(overprint.form.rooms[7].roomNumber, QStringLiteral("308"));
    EXPECT_EQ(overprint.form.stayNumber, QString::number(readStay().stayNumber));
    EXPECT_EQ(overprint.form.hotel.name, context.hotel.name);
    EXPECT_EQ(slipJobs(overprint).front().pages.size(), 2u);
    EXPECT_EQ(overprint.totalAmount, QStringLiteral("￥3600"));
    EXPECT_EQ(overprint.receivedAmount, QStringLiteral("￥0"));
    EXPECT_EQ(overprint.dueAmount, QStringLiteral("￥3600"));
    // Unlike the bill, the overprint takes the context's time, not the document's 11:05:00, and
    // puts three blanks between date and time.
    EXPECT_EQ(overprint.settlementTime, QStringLiteral("2024-03-03   11:02:00"));
    EXPECT_EQ(overprint.settlementOperator, QStringLiteral("王丽    "));
}

}  // namespace
