// The settlement followed by the real printing step, as the desk runs them: the result handed
// over as the printing reads it, and a printer that fails after the commit.

#include "roomdesk/checkout/settlement_finish.h"

#include "roomdesk/core/slip_print_report.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"
#include "tests/support/print_test_support.h"

#include <QTemporaryDir>

namespace {

class SettlementPrintingTest : public SettlementTest {
public:
    void SetUp() override
    {
        // Turns the preview setting for slips off. No cash book is opened, since these tests read
        // no cash row.
        execOrFail(db(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        StayPlan stay;
        stay.rooms = {StayRoomPlan{.room = "201"}, StayRoomPlan{.room = "202"}};
        addStay(stay);
        // One of two rooms is listed, which makes a partial check-out; a test that needs the whole
        // stay lists 202 as well.
        listRoom(QStringLiteral("201"), 168);
    }

    bool finish(const SettlementResult& result)
    {
        return finishSettlement(
            result, messages,
            [this](const SettlementResult& r) {
                // The printing works from the result alone, turned into its own request; it gets
                // nothing from the desk.
                return CheckoutPrinting(db(), context).run(checkoutPrintRequest(r)) == CheckoutPrintOutcome::Done;
            },
            [this] { ++boardReads; });
    }

    int boardReads = 0;
    // The order of these members matters. C++ initialises them as declared, and each of the last
    // three uses ones above it: the output needs the directory, printers and preview, the report
    // needs the output, the context needs the report.
    QTemporaryDir dir;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    PrintOutput output{printers, preview, messages, clock, dir.filePath(QStringLiteral("prints"))};
    SlipPrintReport report{hotel.main(), output};
    CheckoutPrintContext context{QStringLiteral("2024-03-02"), QStringLiteral("10:58:00"), clock, kSettlingOperator,
                                 HotelHeader{}, PrintCopies{}, messages, report, {}};
};

TEST_F(SettlementPrintingTest, TheResultReachesThePrintingAsTheDeskHadIt)
{
    listRoom(QStringLiteral("202"), 168);
    SettlementRequest r = request();
    r.badDebt.checked = true;
    const SettlementResult result = settle(r);
    ASSERT_EQ(result.outcome, OperationOutcome::Committed);

    const CheckoutPrintRequest printing = checkoutPrintRequest(result);
    EXPECT_EQ(printing.stayNumber, kStay);
    EXPECT_EQ(printing.paymentKind, PaymentKind::cash);
    EXPECT_EQ(printing.deposit, 500);
    // Two rooms at 168 make 336 against a deposit of 500. The surplus shows the unrefunded box and
    // hides the unpaid one.
    EXPECT_EQ(printing.settledAmount, 336);
    EXPECT_TRUE(printing.cashPanel.wholeStay());
    EXPECT_EQ(printing.cashPanel.listed, 2);
    EXPECT_FALSE(printing.signedPanelVisible);
    EXPECT_FALSE(printing.unpaidBox.visible);
    EXPECT_TRUE(printing.unrefundedBox.visible);
    EXPECT_TRUE(printing.unrefundedBox.checked);
    // With the box ticked the surplus of 164 is not handed back, so the balance reads 0; the blank
    // after it is part of the text.
    EXPECT_EQ(balanceAmount(printing), QStringLiteral("0 "));
}

TEST_F(SettlementPrintingTest, APrinterThatFailsAfterTheCommitIsReportedAndTheSettlementStands)
{
    listRoom(QStringLiteral("202"), 168);
    printers.available = true;
    printers.failWith = QStringLiteral("缺纸");
    const SettlementResult result = settle();
    ASSERT_EQ(result.outcome, OperationOutcome::Committed);
    // Queued after settle(), so that it answers the offer of the bill and not the settlement's own
    // question.
    messages.answerNext(MessageService::Yes);  // the bill

    // The desk closes although the printer failed, and the checks below find the stay gone and its
    // document in place.
    EXPECT_TRUE(finish(result));
    EXPECT_EQ(messages.all,
              (QStringList{SettlementText::question, CheckoutPrintText::offerBill, CheckoutPrintText::failed}));
    EXPECT_EQ(boardReads, 1);
    EXPECT_EQ(count("krrzk") + count("zzkrk"), 0);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "合计预收款" FROM "ywdzk")")).toDouble(), 500);
}

TEST_F(SettlementPrintingTest, APartialCheckOutPrintsNoBill)
{
    const SettlementResult result = settle();
    ASSERT_EQ(result.outcome, OperationOutcome::Committed);

    EXPECT_TRUE(finish(result));
    // The offer of the bill would appear in this list if it were made, so its absence is what the
    // test proves.
    EXPECT_EQ(messages.all, (QStringList{SettlementText::question, SettlementText::partialDone}));
    EXPECT_EQ(boardReads, 1);
}

}  // namespace
