// The hand-in and small-receipt windows under the offscreen platform, opened through their
// commands as the menu opens them: the rights position that enables them, the fields reset at
// each showing, the hand-in closing on success and staying open on a refusal, and the receipt
// carrying the desk clock of its opening. With WINDOW_SHOTS set to a folder, both are pictured.

#include "roomdesk/cash/cash_hand_in.h"
#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/cash/small_cash_receipt.h"
#include "roomdesk/cash/small_cash_receipt_window.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/rights_map.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/window_registration.h"
#include "schema/amounts.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/cash_chain.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <map>

namespace {

using window_probe::child;

// Runs the two cash commands, types into the named fields, clicks the buttons and checks the
// messages, the stored rows and whether the window is still open. The fixture registers the
// windows, grants the rights and sets the operator before a test runs a command. Hand-in texts
// arrive in the recorded message service and receipt texts in plainBoxes, so the tests look in
// different lists. Field pointers taken at the first showing are used again after reopening, which
// relies on the same window object being shown again.
const QString kHandIn = QStringLiteral("CashHandInWindow");
const QString kReceipt = QStringLiteral("SmallCashReceiptWindow");
constexpr int kCashPosition = 16;

// Positions count from one, so position 16 clears the character at index 15. Position 0 clears
// nothing and gives a text with all rights granted.
QString rightsWithout(int position)
{
    QString text(RoomFineRights::kPositions, QLatin1Char('1'));
    if (position > 0)
        text[position - 1] = QLatin1Char('0');
    return text;
}

class CashWindowsTest : public ::testing::Test {
protected:
    CashWindowsTest()
    {
        // This has to come before the registration below, which takes the place of the receipt
        // window registered here.
        registerCashWindows(commands, desk.services);
        // The receipt's plain boxes recorded in place of the platform's box.
        registerWindow<SmallCashReceiptWindow>(commands, [this] {
            return std::make_unique<SmallCashReceiptWindow>(desk.services,
                                                            [this](const QString& text) { plainBoxes << text; });
        });
        ApplyRoomFineRights(RoomFineRights(rightsWithout(0)), desk.switches);
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        addOperator(hotel.main(), QStringLiteral("zhang"), QStringLiteral("张经理"), QStringLiteral("794"),
                    OperatorLevel::manager);
        // The opening balance of 1200 is what the later figures build on: 700 after a hand-in of
        // 500, 1230 after a receipt of 30.
        EXPECT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 1200, QString(), clock.now()).ok());
    }

    // A destructor's body runs before the members are destroyed, so the database is still open for
    // the check.
    ~CashWindowsTest() override { EXPECT_FALSE(firstBrokenCashRow(hotel.main())); }

    QWidget* window(const QString& id) { return window_probe::window(desk.host, id); }
    bool isOpen(const QString& id) { return window_probe::isOpen(desk.host, id); }
    QStringList labels(const QString& id)
    {
        QStringList texts;
        // The search goes through nested widgets too, so a label is found wherever the layout puts
        // it.
        for (QLabel* label : window(id)->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    // The window must be open already, as the fields are looked up in it. The user name is fixed
    // to the manager added by the fixture, so the password alone decides between refusal and
    // success.
    void typeHandIn(double amount, const QString& password)
    {
        child<QDoubleSpinBox>(window(kHandIn), "amountBox")->setValue(amount);
        window_probe::type(*window(kHandIn), "userNameEdit", QStringLiteral("zhang"));
        window_probe::type(*window(kHandIn), "passwordEdit", password);
        window_probe::type(*window(kHandIn), "remarkEdit", QStringLiteral("交财务"));
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 09:15:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
    QStringList plainBoxes;
};

}  // namespace

TEST_F(CashWindowsTest, BothItemsFollowTheirRightsPosition)
{
    // The menu item's switch, as the menu registers it under the command.
    std::map<QString, bool> enabled;
    for (const QString& id : {kHandIn, kReceipt}) {
        EXPECT_EQ(RightsMap::positionOf(id), kCashPosition) << id.toStdString();
        // id is captured by value because the callback runs later, when the loop variable no
        // longer exists.
        desk.switches.add(id, [&enabled, id](bool on) { enabled[id] = on; });
    }
    ApplyRoomFineRights(RoomFineRights(rightsWithout(kCashPosition)), desk.switches);
    EXPECT_FALSE(enabled[kHandIn]);
    EXPECT_FALSE(enabled[kReceipt]);
    // Clearing the neighbouring position 17 must switch both items on again, which would catch a
    // position that is off by one.
    ApplyRoomFineRights(RoomFineRights(rightsWithout(kCashPosition + 1)), desk.switches);
    // Looking up a missing entry in the map creates it as false, so these two expectations also
    // show that the callbacks really ran.
    EXPECT_TRUE(enabled[kHandIn]);
    EXPECT_TRUE(enabled[kReceipt]);

    EXPECT_EQ(commands.run(kHandIn), DeskCommands::Outcome::Opened);
    EXPECT_EQ(window(kHandIn)->windowTitle(), QStringLiteral("缴款"));
}

TEST_F(CashWindowsTest, HandInStaysOpenOnARefusalAndClosesWhenHandedIn)
{
    ASSERT_EQ(commands.run(kHandIn), DeskCommands::Outcome::Opened);
    EXPECT_TRUE(labels(kHandIn).contains(QStringLiteral("密   码：")));
    EXPECT_EQ(child<QLineEdit>(window(kHandIn), "passwordEdit")->echoMode(), QLineEdit::Password);
    auto* amount = child<QDoubleSpinBox>(window(kHandIn), "amountBox");
    EXPECT_EQ(amount->decimals(), 2);
    EXPECT_EQ(amount->singleStep(), 0.1);

    typeHandIn(500, QStringLiteral("795"));
    // Three characters typed give three stars: the field hides the text but shows its length.
    EXPECT_EQ(child<QLineEdit>(window(kHandIn), "passwordEdit")->displayText(), QStringLiteral("***"));
    saveWindowShot(*window(kHandIn), "cash_hand_in_window");
    window_probe::click(*window(kHandIn), "handInButton");
    EXPECT_EQ(messages.infos, QStringList{CashHandInText::wrongPassword});
    EXPECT_TRUE(isOpen(kHandIn));

    // Emptied first so that the new password does not join the refused 795. The other fields are
    // not typed again, so the success that follows also shows that a refusal leaves them filled
    // in.
    child<QLineEdit>(window(kHandIn), "passwordEdit")->clear();
    window_probe::type(*window(kHandIn), "passwordEdit", QStringLiteral("794"));
    window_probe::click(*window(kHandIn), "handInButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("缴款成功!-----当前前台现金量为: 700\n\r\n\r"));
    EXPECT_FALSE(isOpen(kHandIn));
    EXPECT_TRUE(sameAmount(lastCashEntry(hotel.main()).balance(), 700));

    // Each showing starts afresh.
    ASSERT_EQ(commands.run(kHandIn), DeskCommands::Outcome::Opened);
    // amount still points to the box found at the first showing; after the hand-in of 500 it has
    // to read 0 again.
    EXPECT_EQ(amount->value(), 0);
    for (const char* edit : {"userNameEdit", "passwordEdit", "remarkEdit"})
        EXPECT_EQ(child<QLineEdit>(window(kHandIn), edit)->text(), QString()) << edit;
    QTest::keyClick(window(kHandIn), Qt::Key_Escape);
    EXPECT_FALSE(isOpen(kHandIn));
}

TEST_F(CashWindowsTest, ReceiptCarriesTheDeskClockOfItsOpening)
{
    // The receipt takes its date and time from the session's desk clock, which is brought up to
    // 09:15 by hand here before the window opens.
    desk.session.deskClock().refresh(clock.now());
    ASSERT_EQ(commands.run(kReceipt), DeskCommands::Outcome::Opened);
    EXPECT_EQ(window(kReceipt)->windowTitle(), QStringLiteral("零散收现"));
    EXPECT_TRUE(window(kReceipt)->windowFlags().testFlag(Qt::Tool));
    const QStringList shown = labels(kReceipt);
    for (const QString& hint : SmallCashReceiptText::hints)
        EXPECT_TRUE(shown.contains(hint)) << hint.toStdString();
    auto* amount = child<QLineEdit>(window(kReceipt), "amountEdit");
    auto* reason = child<QLineEdit>(window(kReceipt), "reasonEdit");
    // The preset 0 is itself a whole number, so the first click below can only be refused for the
    // missing reason.
    EXPECT_EQ(amount->text(), QStringLiteral("0"));

    // No reason: refused, still open.
    window_probe::click(*window(kReceipt), "confirmButton");
    EXPECT_EQ(plainBoxes, QStringList{SmallCashReceiptText::noReason});
    EXPECT_TRUE(isOpen(kReceipt));

    // Without this the typed 30 would join the preset 0.
    amount->clear();
    window_probe::type(*window(kReceipt), "amountEdit", QStringLiteral("30"));
    window_probe::type(*window(kReceipt), "reasonEdit", QStringLiteral("电话费"));
    saveWindowShot(*window(kReceipt), "small_cash_receipt_window");
    // An hour passes between opening and confirming. The receipt row must keep the 09:15 of the
    // opening, while the cash row gets 10:15, the time of the confirmation.
    clock.advance(3600);
    window_probe::click(*window(kReceipt), "confirmButton");
    EXPECT_EQ(plainBoxes.last(), SmallCashReceiptText::succeeded);
    // The receipt window speaks only through the callback given at registration, so the message
    // service must have recorded nothing.
    EXPECT_EQ(messages.all, QStringList());
    EXPECT_FALSE(isOpen(kReceipt));

    const auto received = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "lssx")"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value(QStringLiteral("收现日期")).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(received[0].value(QStringLiteral("收现时间")).toString(), QStringLiteral("09:15:00"));
    const auto cash = lastCashEntry(hotel.main()).entry;
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->time, QStringLiteral("2024-03-01 10:15:00"));
    EXPECT_TRUE(sameAmount(cash->balance, 1230));

    // Each showing starts afresh.
    ASSERT_EQ(commands.run(kReceipt), DeskCommands::Outcome::Opened);
    EXPECT_EQ(amount->text(), QStringLiteral("0"));
    EXPECT_EQ(reason->text(), QString());
    // A reason is given this time, so that the refusal is about the number 30.5 and not about an
    // empty reason.
    window_probe::type(*window(kReceipt), "reasonEdit", QStringLiteral("电话费"));
    amount->setText(QStringLiteral("30.5"));
    window_probe::click(*window(kReceipt), "confirmButton");
    EXPECT_EQ(plainBoxes.last(), SmallCashReceiptText::notWholeNumber);
    EXPECT_TRUE(isOpen(kReceipt));
    // Still the one row of the first receipt: the refused amount added none.
    EXPECT_EQ(rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "lssx")")).size(), 1u);
}
