// A room change followed by the check-out of the stay: the desk loads the lowered deposit,
// and the settlement of the target room counts the old room's check-out line with its own,
// in 应收金额 and on the bill.

#include "platform/desk_clock.h"
#include "roomdesk/checkout/check_out_desk.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "roomdesk/checkout/settlement_finish.h"
#include "roomdesk/core/slip_print_report.h"
#include "tests/roomdesk/inhouse/room_change_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The stay has a single room, so after the change the target is its last one and checking that out
// closes the whole stay.
class RoomChangeSettlementTest : public RoomChangeFixture {
protected:
    void SetUp() override
    {
        execOrFail(db(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = 0, "票据打印预览" = 0)"));
        addStay(stay);
        addStayRoom(stay, {}, 1);
        addPendingGoods(db(), {.price = 5, .quantity = 3, .total = 15});
    }

    StayPlan stay;
    QTemporaryDir prints;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    // Built from the printers, the preview and the path of the temporary directory, so it has to
    // be declared after them, and the report after it. The base class's messages, clock and hotel
    // already exist by then.
    PrintOutput output{printers, preview, messages, clock, prints.path()};
    SlipPrintReport report{hotel.main(), output};
};

TEST_F(RoomChangeSettlementTest, TheTargetsCheckOutReadsTheLoweredDepositAndBothLines)
{
    // Queued beforehand, because the question is asked while change() runs.
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(requestFor("201", "205", 188)).outcome, OperationOutcome::Committed);
    const double oldLine = scalarOrFail(db(), QStringLiteral(R"(SELECT "应收款" FROM "tfzk")")).toDouble();
    EXPECT_DOUBLE_EQ(oldLine, 336 + 15);

    // The clock moves on before DeskClock and the desk are built, since DeskClock receives the
    // time as a value at construction.
    clock.set(QStringLiteral("2024-03-04 11:00:00"));
    const DeskClock deskClock(clock.now());
    CheckOutDesk desk(db(), hotel.db().settings(), clock, deskClock, messages);
    desk.show({0, std::nullopt, stay.number, QStringLiteral("205")});
    EXPECT_EQ(desk.panel().deposit, QStringLiteral("149"));  // 500 less the old room's 351
    desk.add();
    // Stops here if the target was not listed, because the settlement request is built from what
    // the desk lists.
    ASSERT_EQ(desk.listedCount(), 1) << messages.all.join(u'|').toStdString();
    messages.answerNext(MessageService::Yes);
    const SettlementResult result = settleStay(db(), settlementRequestOf(desk), {deskClock, clock, kOperator, messages});
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    // Room 201 has already left the stay, so settling 205 alone settles everything.
    EXPECT_TRUE(result.whole);
    EXPECT_DOUBLE_EQ(result.deposit, 149);

    // In rid order the change's line for 201 comes first and the settlement's line for 205 second.
    const auto lines = rows("tfzk");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].value(QStringLiteral("房间号")).toString(), QStringLiteral("205"));
    const double targetLine = lines[1].value(QStringLiteral("应收款")).toDouble();
    const auto document = rows("ywdzk");
    ASSERT_EQ(document.size(), 1u);
    // The document covers both lines, although this settlement wrote just the second of them.
    EXPECT_DOUBLE_EQ(document[0].value(QStringLiteral("应收金额")).toDouble(), oldLine + targetLine);

    const CheckoutPrintContext context{deskClock.dateText(), deskClock.timeText(), clock, kOperator, HotelHeader{},
                                       PrintCopies{}, messages, report, {}};
    // Answers are used in the order of the questions, so the bill's has to be queued before the
    // goods list's.
    messages.answerNext(MessageService::Yes);  // the bill
    messages.answerNext(MessageService::No);   // the goods list
    EXPECT_EQ(CheckoutPrinting(db(), context).run(checkoutPrintRequest(result)), CheckoutPrintOutcome::Done);
    const QStringList bills = QDir(prints.path()).entryList({QStringLiteral("CheckOutBill-*.pdf")});
    ASSERT_EQ(bills.size(), 1);
    const QString bill = pdfText(QDir(prints.path()).filePath(bills.front()));
    // The extra of 39 comes out the same both ways: 205's one day at 188 less the remaining 149,
    // or the whole 351 + 188 = 539 less the 500 first paid.
    for (const QString& part : {QStringLiteral("201 ￥168元/天 2天 ￥336 ￥15"), QStringLiteral("205 ￥188元/天"),
                                // K, the stay's whole prepayment; the extra is S − D on the lowered deposit.
                                QStringLiteral("预付金额： ￥500"), QStringLiteral("补款： ￥39"),
                                QStringLiteral("消费金额： ￥") + QString::number(oldLine + targetLine)})
        EXPECT_TRUE(bill.contains(part)) << part.toStdString() << " not in " << bill.toStdString();
}

}  // namespace
