// The check-out desk opened through the board's command, with a customer display: a stay
// loaded on the board's room, rooms added and the display following; a typed stay loaded; the
// hand change warning on focus moves; the order windows opened by id and handing back their
// totals; the close.

#include "roomdesk/checkout/check_out_window.h"
#include "roomdesk/checkout/checkout_windows.h"
#include "roomdesk/core/document_history_context.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/desk/customer_display_window.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/checkout/check_out_fixture.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/window_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// An order window as the check-out desk sees it: it takes the room and hands a total back on close.
class FakeOrderWindow : public HostedWindow, public RoomOrderContextReceiver {
public:
    // Keeps the whole context, including the callback that closeLogic() uses later.
    void setRoomOrderContext(const RoomOrderContext& given) override { context = given; }
    RoomOrderContext context;
    bool blocked = false;

protected:
    // Hands back a fixed "35" as the window closes, so a test can tell which label of the desk
    // received it. The callback is tested first, since a context may come without one.
    void closeLogic() override
    {
        if (context.receiveTotal)
            context.receiveTotal(QStringLiteral("35"));
    }
    void makeVisible() override {}
    void makeHidden() override {}
    void setBlocked(bool value) override { blocked = value; }
};

// The document history as the check-out desk sees it: it takes the desk's number.
class FakeHistoryWindow : public HostedWindow, public DocumentHistoryReceiver {
public:
    void setDocumentToShow(std::optional<qint64> given) override { number = given; }
    // Starts at -1 so that a test can tell a window that was never given a number from one that
    // was given an empty optional.
    std::optional<qint64> number = -1;

protected:
    void makeVisible() override {}
    void makeHidden() override {}
    void setBlocked(bool) override {}
};

// Two stays are in house: 10001 in rooms 201 and 202, and 10002 in room 205. The board has room
// 202 selected. The tests open the real desk window through the commands, while the windows it
// leads to are replaced by the fakes above.
class CheckOutWindowTest : public ::testing::Test {
protected:
    CheckOutWindowTest()
    {
        desk.session.deskClock().refresh(clock.now());
        desk.session.roomFineRights = QString(70, QLatin1Char('1'));
        desk.services.customerDisplay = &display;
        // Switches the customer display on in the settings; the display itself is handed over
        // through the services.
        execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否使用客显屏" = 1)"));
        commands.setBoardSelection(&desk.board);
        registerCheckoutWindows(commands, desk.services);
        // Both rooms carry the same 300, which is the deposit of the stay and counts once: the
        // balance checked later is 336 - 300 = 36, not 336 - 600.
        addStayRoom(hotel.main(), {.room = QStringLiteral("201"), .deposit = 300});
        addStayRoom(hotel.main(), {.room = QStringLiteral("202"), .deposit = 300});
        addStayRoom(hotel.main(), {.stay = 10002, .room = QStringLiteral("205"), .type = QStringLiteral("大床房"),
                                   .price = 198, .deposit = 200});
        execOrFail(hotel.main(), QStringLiteral(
            R"(INSERT INTO "zzkrk" ("业务单编号", "客人姓名") VALUES (10001, '张三'), (10002, '李四'))"));
        desk.board.rows[BoardPage::Occupied] = 3;
        desk.board.rooms[BoardPage::Occupied] = QStringLiteral("202");
        desk.board.occupiedRoomStay = 10001;
    }

    CheckOutWindow& open()
    {
        EXPECT_EQ(commands.run(QStringLiteral("CheckOutWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<CheckOutWindow*>(desk.host.window(QStringLiteral("CheckOutWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Sends the focus event straight to the field, so the test picks the reason itself and does
    // not depend on which window is active. sendEvent returns after the event is handled, so
    // results can be checked on the next line.
    static void focus(QWidget& field, QEvent::Type type, Qt::FocusReason reason)
    {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(&field, &event);
    }

    // Registers a fake under the given id and returns a reference to it. The reference stays good
    // when ownership moves to the host, because moving a unique_ptr does not move the object it
    // owns.
    FakeOrderWindow& fakeOrderWindow(const QString& id)
    {
        auto made = std::make_unique<FakeOrderWindow>();
        FakeOrderWindow& fake = *made;
        // The shared holder lets the factory below be copied, which a directly captured unique_ptr
        // would forbid. The factory can give its window away once; a second call would return
        // null.
        auto held = std::make_shared<std::unique_ptr<FakeOrderWindow>>(std::move(made));
        desk.host.registerWindow(id, [held] { return std::move(*held); });
        return fake;
    }

    // Looks through the display's labels for the text, wherever the label sits and whether or not
    // it is visible.
    bool displayShows(const QString& text)
    {
        for (const QLabel* label : display.findChildren<QLabel*>())
            if (label->text().contains(text))
                return true;
        return false;
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-02 11:00:00")};
    RecordingMessageService messages;
    // Built after the hotel, clock and messages it takes, and before the commands that take its
    // parts; this order must be kept.
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
    CustomerDisplayWindow display;
};

}  // namespace

// Follows one visit from the board to the cancel button: the stay loads by itself, the two rooms
// are added in different ways, and the customer display repeats the balance.
TEST_F(CheckOutWindowTest, BoardRouteLoadsTheStayAndAddsRoomsWithTheDisplayFollowing)
{
    CheckOutWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("退房登记"));
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
    EXPECT_EQ(child<QSpinBox>(window, "stayNumberBox")->value(), 10001);
    EXPECT_EQ(child<QListView>(window, "roomTiles")->model()->rowCount(), 2);
    // The cursor starts on the board's room 202, not on the first room of the stay.
    EXPECT_EQ(child<QLabel>(window, "roomNumberLabel")->text(), QStringLiteral("202"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "feeBox")->value(), 168);
    EXPECT_FALSE(child<QPushButton>(window, "documentButton")->isEnabled());
    EXPECT_TRUE(display.isCheckOutPanelShown());

    click(window, "addButton");  // 202, the board's room; the cursor stays on the last room
    // With one room listed, the deposit exceeds the fee: 300 - 168 = 132 is carried.
    EXPECT_EQ(child<QLabel>(window, "balanceLabel")->text(), CheckOutBalanceText::carryPrefix + QStringLiteral("132")
                                                                + CheckOutBalanceText::carrySuffix);
    auto& rooms = *child<QListView>(window, "roomTiles");
    const QRect first = rooms.visualRect(rooms.model()->index(0, 0));
    ASSERT_TRUE(first.isValid()) << first.width();
    // A single click moves the cursor without adding the room; the double click below adds it.
    QTest::mouseClick(rooms.viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(child<QLabel>(window, "roomNumberLabel")->text(), QStringLiteral("201"));
    QTest::mouseDClick(rooms.viewport(), Qt::LeftButton, {}, first.center());  // adds 201
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    EXPECT_EQ(child<QListView>(window, "listTiles")->model()->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(window, "totalLabel")->text(), QStringLiteral("336"));
    // The second room turns the balance round: 168 + 168 = 336, less the deposit of 300, leaves 36
    // to pay. The wording changes with the sign.
    EXPECT_EQ(child<QLabel>(window, "balanceLabel")->text(),
              CheckOutBalanceText::paymentPrefix + QStringLiteral("36") + CheckOutBalanceText::yuan);
    // isHidden() reads the widget's own state, so the check does not depend on whether its parents
    // are shown.
    EXPECT_FALSE(child<QCheckBox>(window, "onAccountBox")->isHidden());
    EXPECT_TRUE(child<QCheckBox>(window, "badDebtBox")->isHidden());
    EXPECT_TRUE(displayShows(CheckOutBalanceText::paymentPrefix + QStringLiteral("36")));

    messages.answerNext(MessageService::No);
    click(window, "confirmButton");  // declined: the desk stays open with its list
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.desk().listedCount(), 2);

    click(window, "cancelButton");
    EXPECT_FALSE(display.isCheckOutPanelShown());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
    // The board was read once in the whole test, so the declined confirmation did not add a read
    // to that of the visit itself.
    EXPECT_EQ(desk.boardReads, 1);
}

TEST_F(CheckOutWindowTest, TypedStayIsLoadedByItsButton)
{
    CheckOutWindow& window = open();
    auto& number = *child<QSpinBox>(window, "stayNumberBox");
    // Selects the old number so that the typed digits replace 10001 instead of being inserted into
    // it.
    number.selectAll();
    QTest::keyClicks(&number, QStringLiteral("10002"));
    QTest::keyClick(&number, Qt::Key_Return);  // Enter loads nothing
    // The box and the loaded stay are separate: the box may already hold 10002 while the desk
    // still works on 10001.
    EXPECT_EQ(window.desk().loadedNumber(), 10001);
    click(window, "loadButton");
    EXPECT_EQ(window.desk().loadedNumber(), 10002);
    EXPECT_EQ(child<QLabel>(window, "roomNumberLabel")->text(), QStringLiteral("205"));
    EXPECT_EQ(child<QLabel>(window, "depositLabel")->text(), QStringLiteral("200"));
}

TEST_F(CheckOutWindowTest, FocusMovesInsideTheWindowWarnAndRecompute)
{
    CheckOutWindow& window = open();
    auto& units = *child<QDoubleSpinBox>(window, "unitsBox");
    // Qt gives this reason when the window becomes active again. The warning is itself a message,
    // so reacting here could bring it up again each time it was closed.
    focus(units, QEvent::FocusIn, Qt::ActiveWindowFocusReason);  // a box closing over the window
    EXPECT_TRUE(messages.infos.isEmpty());
    focus(units, QEvent::FocusIn, Qt::TabFocusReason);
    // The whole list is compared, so the warning has come once, for the Tab move and not for the
    // earlier activation.
    EXPECT_EQ(messages.infos, QStringList{CheckOutText::handChange});

    focus(units, QEvent::FocusOut, Qt::TabFocusReason);  // tabbing through keeps the fee
    EXPECT_EQ(child<QDoubleSpinBox>(window, "feeBox")->value(), 168);
    units.selectAll();
    QTest::keyClicks(&units, QStringLiteral("2"));
    focus(units, QEvent::FocusOut, Qt::TabFocusReason);
    // Two units at 168 make 336. The fee follows when focus leaves the edited field, and the next
    // check shows the desk's own figures changed along with the box.
    EXPECT_EQ(child<QDoubleSpinBox>(window, "feeBox")->value(), 336);
    EXPECT_EQ(window.desk().figures().fee, 336);
}

// Each order window gets the stay and room from the desk and returns a total through a callback.
// Both fakes return the same "35", so the test checks the other label after each close to see that
// the right one was filled.
TEST_F(CheckOutWindowTest, OrderWindowsOpenByIdAndHandBackOnlyTheirFigure)
{
    // The fakes must be registered before their buttons are clicked, as the desk asks the host for
    // a window by id.
    FakeOrderWindow& goods = fakeOrderWindow(RoomOrderWindowId::goods);
    FakeOrderWindow& damages = fakeOrderWindow(RoomOrderWindowId::damages);
    CheckOutWindow& window = open();

    click(window, "goodsButton");
    EXPECT_EQ(goods.context.stayNumber, 10001);
    EXPECT_EQ(goods.context.room, QStringLiteral("202"));
    // Closing through the host runs the fake's closeLogic(), which calls back into the desk with
    // the total.
    desk.host.close(goods);
    EXPECT_EQ(child<QLabel>(window, "goodsLabel")->text(), QStringLiteral("35"));
    EXPECT_EQ(child<QLabel>(window, "damagesLabel")->text(), QStringLiteral("0"));

    click(window, "damagesButton");
    desk.host.close(damages);
    EXPECT_EQ(child<QLabel>(window, "damagesLabel")->text(), QStringLiteral("35"));
    EXPECT_EQ(child<QLabel>(window, "goodsLabel")->text(), QStringLiteral("35"));
    // The returned totals leave the room fee alone.
    EXPECT_EQ(child<QDoubleSpinBox>(window, "feeBox")->value(), 168);

    click(window, "servicesButton");  // not registered here: nothing opens
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(CheckOutWindowTest, StayListRouteStartsOnItsStay)
{
    // The board still has room 202 of stay 10001 selected from the fixture. This command must go
    // by the stay set here and land on room 205.
    desk.board.stay = 10002;
    EXPECT_EQ(commands.run(QStringLiteral("CheckOutFromStayList")), DeskCommands::Outcome::Opened)
        << messages.all.join(u'|').toStdString();
    auto* window = dynamic_cast<CheckOutWindow*>(desk.host.window(QStringLiteral("CheckOutWindow")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->desk().loadedNumber(), 10002);
    EXPECT_EQ(window->desk().currentRoom()->room, QStringLiteral("205"));
}

// Picking a stay in the panel fills the number box; the panel's own button then loads it and hides
// the panel.
TEST_F(CheckOutWindowTest, InHouseListPicksTheStayToLoad)
{
    CheckOutWindow& window = open();
    auto& panel = *child<QWidget>(window, "inHousePanel");
    EXPECT_TRUE(panel.isHidden());
    click(window, "chooseButton");
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(child<QSpinBox>(window, "stayNumberBox")->value(), 10001);

    auto& stays = *child<QListView>(window, "inHouseTiles");
    // Three occupied rooms give two rows, because the list holds one entry for each stay.
    ASSERT_EQ(stays.model()->rowCount(), 2);
    const QRect second = stays.visualRect(stays.model()->index(1, 0));
    QTest::mouseClick(stays.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(child<QSpinBox>(window, "stayNumberBox")->value(), 10002);
    EXPECT_EQ(window.desk().loadedNumber(), 10001);  // picking loads nothing
    click(window, "inHouseLoadButton");
    EXPECT_EQ(window.desk().loadedNumber(), 10002);
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(CheckOutWindowTest, InspectorTypedOrLookedUpByStaffNumber)
{
    CheckOutWindow& window = open();
    auto& inspector = *child<QComboBox>(window, "inspectorBox");
    // The box starts with a default text, which the test selects so that typing replaces it.
    EXPECT_EQ(inspector.currentText(), QStringLiteral("服务员"));
    inspector.lineEdit()->selectAll();
    QTest::keyClicks(&inspector, QStringLiteral("0103"));
    // Typed text counts as the inspector at once, even before Enter. Enter then looks it up as a
    // staff number and puts the name in its place, here 赵芳 for 0103.
    EXPECT_EQ(window.desk().inspector(), QStringLiteral("0103"));
    QTest::keyClick(&inspector, Qt::Key_Return);
    EXPECT_EQ(inspector.currentText(), QStringLiteral("赵芳"));
    EXPECT_EQ(window.desk().inspector(), QStringLiteral("赵芳"));
}

// The desk, and not the main window, is what the history returns to. Opening the history disables
// the desk; closing it enables the desk again while the main window stays disabled, because the
// desk is still open.
TEST_F(CheckOutWindowTest, DocumentQueryHandsTheDesksStayAndReturnsToTheDesk)
{
    auto made = std::make_unique<FakeHistoryWindow>();
    FakeHistoryWindow& history = *made;
    // The same shared holder as in fakeOrderWindow(), so the factory can be copied and yields its
    // window once.
    auto held = std::make_shared<std::unique_ptr<FakeHistoryWindow>>(std::move(made));
    desk.host.registerWindow(WindowId::documentHistory, [held] { return std::move(*held); });
    desk.board.stay = 10002;  // the board's stay is never handed from here
    CheckOutWindow& window = open();
    window.show();
    ASSERT_TRUE(child<QPushButton>(window, "documentButton")->isEnabled());

    click(window, "documentButton");
    // The board has 10002, so 10001 can only have come from the stay loaded in the desk.
    EXPECT_EQ(history.number, std::optional<qint64>(10001));
    EXPECT_FALSE(window.isEnabled());
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
    desk.host.close(history);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}
