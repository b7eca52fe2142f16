// What the check-out desk hands on: its state as the settlement's request (both panels, the
// boxes, the list it added and the figures it showed), and the phone list's reader on a
// workstation that reads the billing system, over a real call table.

#include "roomdesk/checkout/desk_settlement.h"

#include "platform/desk_clock.h"
#include "roomdesk/checkout/check_out_desk.h"
#include "tests/roomdesk/checkout/bill_table.h"
#include "tests/roomdesk/checkout/check_out_fixture.h"
#include "tests/roomdesk/checkout/settled_stay_fixture.h"

namespace {

// Checks how desk state and workstation settings turn into the input of the next step, without
// opening a window. The request tests write stay rooms and pending lines first, then show the
// stay, add to the list, set inspector or boxes, and only then take the request, since it reflects
// the desk as it stands at that moment. The phone list tests build a reader from the settings,
// give it to CheckoutPrinting through its context and read the text of the printed PDF.
class SettlementRequestTest : public ::testing::Test {
protected:
    // Returns the fixture's own desk by reference: what a test changes on it afterwards is what
    // settlementRequestOf reads.
    CheckOutDesk& shown(qint64 stay, const QString& boardRoom)
    {
        desk.show({0, std::nullopt, stay, boardRoom});
        return desk;
    }

    // The desk is built from the members above it, so it comes last. The desk clock starts from
    // the fake clock's reading, which keeps the two in step.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-02 11:00:00")};
    DeskClock deskClock{clock.now()};
    RecordingMessageService messages;
    CheckOutDesk desk{hotel.main(), hotel.db().settings(), clock, deskClock, messages};
};

TEST_F(SettlementRequestTest, APartialSignedListCarriesBothPanelsTheUnitAndTheShownFigures)
{
    const QString unit = QStringLiteral("东方贸易");
    for (const char* room : {"203", "204"})
        addStayRoom(hotel.main(), {.stay = 10002, .room = QString::fromLatin1(room), .payment = PaymentKind::signedBill,
                                   .deposit = 0, .signingUnit = unit});
    // Both lines are on 204 and none on 203, so the charges of the one listed room can be told
    // from those of the whole stay.
    addPendingLine(hotel.main(), "splsk", QStringLiteral("204"), 12.5);
    addPendingLine(hotel.main(), "shlsk", QStringLiteral("204"), 30);
    CheckOutDesk& d = shown(10002, QStringLiteral("204"));
    d.add();
    d.setInspector(QStringLiteral("赵芳"));
    // Stops here unless exactly one room was listed, and prints the collected messages, which
    // would hold the reason.
    ASSERT_EQ(d.listedCount(), 1) << messages.all.join(u'|').toStdString();

    const SettlementRequest r = settlementRequestOf(d);

    EXPECT_EQ(r.stayNumber, 10002);
    EXPECT_EQ(r.depositText, QStringLiteral("0"));
    // The text is the one on the panel, so the settlement works with the figure the user saw.
    EXPECT_EQ(r.receivableText, d.panel().total);
    EXPECT_FALSE(r.cashPanel.visible);
    EXPECT_TRUE(r.signedPanel.visible);
    // The counts go into both panels, the hidden cash one too. One listed room out of two is what
    // makes the list partial.
    for (const SettlementPanel& panel : {r.cashPanel, r.signedPanel}) {
        EXPECT_EQ(panel.stayRooms, 2);
        EXPECT_EQ(panel.listedRooms, 1);
    }
    EXPECT_FALSE(r.onAccount.visible || r.badDebt.visible);
    EXPECT_EQ(r.signingUnit, unit);
    EXPECT_EQ(r.inspector, QStringLiteral("赵芳"));
    EXPECT_EQ(r.currentRoom, QStringLiteral("204"));
    // The whole stay is named, 203 included, although only 204 is on the list.
    EXPECT_EQ(r.stayRooms, (QStringList{QStringLiteral("203"), QStringLiteral("204")}));
    EXPECT_EQ(r.listRows, d.addedRids());
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(r.shownCharges.size(), 1u);
    EXPECT_EQ(r.shownCharges[0].room, QStringLiteral("204"));
    EXPECT_EQ(r.shownCharges[0].goods, 12.5);
    EXPECT_EQ(r.shownCharges[0].services, 0);
    EXPECT_EQ(r.shownCharges[0].damages, 30);
}

TEST_F(SettlementRequestTest, TheBalanceBoxesGoAsShownAndTicked)
{
    addStayRoom(hotel.main(), {.room = QStringLiteral("201"), .deposit = 100});
    CheckOutDesk& d = shown(10001, QStringLiteral("201"));
    // The stay owes 68 more than its deposit, which brings the box up; the tick is set after the
    // add for that reason.
    d.add();  // 168 against 100: the 挂账 box
    d.setOnAccountChecked(true);

    const SettlementRequest r = settlementRequestOf(d);

    EXPECT_TRUE(r.cashPanel.visible);
    // Equal counts mean a full list, the opposite of the 1 of 2 in the test before.
    EXPECT_EQ(r.cashPanel.listedRooms, r.cashPanel.stayRooms);
    EXPECT_EQ(r.depositText, QStringLiteral("100"));
    EXPECT_EQ(r.receivableText, QStringLiteral("168"));
    EXPECT_TRUE(r.onAccount.visible);
    EXPECT_TRUE(r.onAccount.checked);
    EXPECT_FALSE(r.badDebt.visible);
}

// The phone list of a settled stay on a billing workstation: the reader the desk builds from
// the workstation's settings over the billing system's own table.
class BilledPhoneListTest : public SettledStayTest {
protected:
    void SetUp() override
    {
        // The base has to run first: GoogleTest calls only this override, and the rows below need
        // what the base sets up.
        SettledStayTest::SetUp();
        // 8201 is the extension of room 201, and calls in the billing table are matched to the
        // room by it.
        addRoom("201", "8201");  // stays 2024-03-01 10:00:00 to 2024-03-03 11:00:00
        addLine({"201", "标准间", "天", 168, 2, 336, 0, 0, 1.5, 0, 1});
        // 337.5 is the room's 168 × 2 = 336 plus 1.5 for the phone; the settled amount in the
        // request below repeats it.
        addDocument({"现金", "", 337.5, 337.5, 500});
        addCall("201", "2024-03-02 09:10:00", 125, 1.5);  // the desk's own line: not the list's
    }

    CheckoutPrintOutcome printWithBillingFolder(const QString& folder)
    {
        useBillingSystem(hotel.db().settings(), folder);
        // The reader must exist even for a folder that can't be read, since the test with the
        // missing folder passes here too. Trouble with the folder shows only when the calls are
        // read.
        Result<BilledCallsReader> reader = billedCallsReaderOf(hotel.db().settings());
        EXPECT_TRUE(reader.ok()) << reader.error.toStdString();
        EXPECT_TRUE(bool(reader.value));
        context.billedCalls = reader.value;
        CheckoutPrintRequest request;
        request.stayNumber = kStay;
        request.paymentKind = PaymentKind::cash;
        request.deposit = 500;
        request.settledAmount = 337.5;
        request.cashPanel = {1, 1};
        return CheckoutPrinting(hotel.main(), context).run(request);
    }

    // Takes the start before the end, the way a call is read, and puts them into BillRow's own
    // order, where the end comes second and the start last.
    static BillRow call(const char* caller, const char* start, const char* end, const char* total,
                        bool deleted = false)
    {
        return {QString::fromLatin1(caller), QString::fromLatin1(end), QString::fromLatin1(total), deleted,
                QString::fromLatin1(start)};
    }
};

TEST_F(BilledPhoneListTest, OnlyTheRoomsChargedCallsWithinItsStayArePrinted)
{
    QTemporaryDir billing;
    // Each row breaks at most one condition, so each filter is tested by itself. A call belongs to
    // the stay by its end, and both edges are outside: ending exactly at 10:00:00 on arrival or at
    // 11:00:00 on departure leaves it out.
    writeBill(billing.path(), {
        call("8201", "2024-03-01 09:50:00", "2024-03-01 10:00:00", "5"),    // ends at the check-in
        call("8201", "2024-03-02 09:00:00", "2024-03-02 09:02:05", "1.5"),  // counted
        call("8201", "2024-03-02 10:00:00", "2024-03-02 10:01:00", "0"),    // free
        call("8201", "2024-03-02 11:00:00", "2024-03-02 11:01:00", "100", true),
        call("8202", "2024-03-02 12:00:00", "2024-03-02 12:01:00", "9"),    // another extension
        call("8201", "2024-03-02 13:00:00", "2024-03-02 13:00:30", "0.7"),  // counted
        call("8201", "2024-03-03 10:59:00", "2024-03-03 11:00:00", "7"),    // ends at the check-out
    });
    // Answers are used up in the order of the questions: No to the bill, then Yes to the phone
    // list.
    messages.answerNext(MessageService::No);  // the bill
    messages.answerNext(MessageService::Yes);

    EXPECT_EQ(printWithBillingFolder(billing.path()), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.questions, (QStringList{CheckoutPrintText::offerBill, CheckoutPrintText::offerPhone}));
    const QString text = pdfText(pdfOf("PhoneList"));
    // Start and end are printed as a duration in seconds: 09:00:00 to 09:02:05 gives 125, and half
    // a minute gives 30. The total is 1.5 + 0.7 = 2.2.
    for (const char* counted : {"8201 2024-03-02 09:00:00 125 1.5", "8201 2024-03-02 13:00:00 30 0.7", "合计： 2.2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(counted))) << counted << " not in " << text.toStdString();
    // Times of the calls left out. The space after some of them ties the text to a start time
    // followed by its seconds, as in "09:00:00 125".
    for (const char* left : {"09:50:00", "10:00:00 ", "11:00:00 ", "12:00:00", "10:59:00", "09:10:00"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(left))) << left << " in " << text.toStdString();
}

TEST_F(BilledPhoneListTest, AnUnreadableBillingFolderBringsNoPhoneQuestion)
{
    QTemporaryDir billing;
    messages.answerNext(MessageService::No);  // the bill

    // The folder "gone" was never created. Printing still ends with Done, and the single recorded
    // message proves that neither the phone question nor an error text came up.
    EXPECT_EQ(printWithBillingFolder(billing.filePath(QStringLiteral("gone"))), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.all, QStringList{CheckoutPrintText::offerBill});
    EXPECT_TRUE(pdfs().isEmpty());
}

// Having no billing system is not an error: the result is ok and holds an empty function, so a
// caller must test the value as well as ok() before calling it.
TEST_F(BilledPhoneListTest, AnOrdinaryWorkstationHasNoReader)
{
    const Result<BilledCallsReader> reader = billedCallsReaderOf(hotel.db().settings());
    ASSERT_TRUE(reader.ok()) << reader.error.toStdString();
    EXPECT_FALSE(bool(reader.value));
}

}  // namespace
