/*
 * Drives the desk's main window against a fixture database, a settable clock and a message service
 * that records boxes instead of showing them. Timer work is started by calling the tick methods
 * directly, so the tests never wait for real time. Data goes in through the cash book, the message
 * board or the session, a tick or a showing makes the window read it, and the labels are then
 * looked up by object name. The window starts locked, so tests of work that needs an enabled desk
 * first release the login lock on the session.
 */
#include "platform/window_host.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/message_board.h"
#include "roomdesk/desk/customer_display_place.h"
#include "roomdesk/desk/customer_display_window.h"
#include "roomdesk/desk/message_board_panel.h"
#include "roomdesk/desk/room_desk_main_window.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_shot.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// With a single screen the display goes one pixel past its right edge: 0 + 1024 + 1 gives x =
// 1025. With two, it takes the second screen's own top left corner, which may be negative when
// that screen stands to the left, as at (-800, 120).
TEST(CustomerDisplayPlace, SecondScreenElseBesideTheDesk)
{
    EXPECT_EQ(customerDisplayPosition({QRect(0, 0, 1024, 768)}), QPoint(1025, 0));
    EXPECT_EQ(customerDisplayPosition({QRect(0, 0, 1920, 1080), QRect(1920, 0, 800, 600)}), QPoint(1920, 0));
    EXPECT_EQ(customerDisplayPosition({QRect(0, 0, 1920, 1080), QRect(-800, 120, 800, 600)}), QPoint(-800, 120));
}

// The members are built in the order they are declared, so the host can take the session's window
// state and the window can take all the others; the window is destroyed first. The operator is set
// in the constructor body, after the window exists, so the labels have to pick up a name that
// arrives later.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { session.setOperator(QStringLiteral("张三"), QStringLiteral("管理员")); }
    // The result of the lookup is used unchecked: a label renamed in the window crashes the test
    // here instead of failing an expectation.
    QString text(const char* label) { return window.findChild<QLabel*>(QLatin1String(label))->text(); }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    DeskSession session;
    WindowHost host{session.mainWindow()};
    RoomDeskMainWindow window{hotel.db(), session, host, clock, messages};
};

TEST_F(MainWindowTest, MadeDisabledWithItsWidgetsFollowingTheSessionFlag)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客房管理"));
    EXPECT_FALSE(session.mainWindow().isEnabled());
    EXPECT_TRUE(window.isEnabled()) << "the QMainWindow itself is never disabled";
    EXPECT_FALSE(window.centralWidget()->isEnabled());
    // The minute timer runs from construction, locked or not, while the second timer is still idle
    // at this point.
    EXPECT_TRUE(window.timers().minuteTimer().isActive());
    EXPECT_FALSE(window.timers().secondTimer().isActive());

    // The enabled state lives in the session, not in the widget: releasing the login lock must
    // reach the central widget and the menu bar without any tick.
    session.mainWindow().unlock(MainWindowState::Lock::Login);
    EXPECT_TRUE(window.centralWidget()->isEnabled());
    EXPECT_TRUE(window.menuBar()->isEnabled());
    EXPECT_EQ(text("operatorLabel"), QStringLiteral("当前登录：张三    "));
    EXPECT_EQ(text("levelLabel"), QStringLiteral("权  限：管理员    "));
}

TEST_F(MainWindowTest, TheFirstShowingShowsTheMessagesLeftBefore)
{
    ASSERT_TRUE(sendBoardMessage(hotel.main(), QStringLiteral("302房客人要求叫醒"), false, QStringLiteral("李四    "),
                                 clock.now(), messages));
    QTableView& grid = window.messageBoard().view();
    // The message is already stored, yet the grid is empty, since making the window does not read
    // the board. The row has to come from show() itself, as no tick is run in this test.
    EXPECT_EQ(grid.model()->rowCount(), 0);
    window.show();
    ASSERT_EQ(grid.model()->rowCount(), 1) << "before any 5-second work";
    EXPECT_EQ(grid.model()->index(0, 3).data().toString(), QStringLiteral("302房客人要求叫醒"));
}

TEST_F(MainWindowTest, FiveSecondWorkFillsTheCashAndStayLabels)
{
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 200, QStringLiteral("张三    "),
                                clock.now()).ok());
    // The window asks this callback for the number, so the 3 in the label below shows that the
    // five-second work called it.
    window.setStayRoomCounter([] { return 3; });
    // Puts the greeting into the two cash labels, a known start for the ticks that follow.
    window.resetCashDisplay();
    EXPECT_EQ(text("cashTitleLabel"), QStringLiteral("☆酒店宾馆管理系统☆"));
    EXPECT_EQ(text("cashValueLabel"), QStringLiteral("登录成功!"));

    window.timers().fiveSecondTick();  // works while the main window is disabled
    EXPECT_EQ(text("cashTitleLabel"), QStringLiteral("上一次操作:  入住收款"));
    EXPECT_EQ(text("cashValueLabel"), QStringLiteral("￥200"));
    EXPECT_EQ(text("stayRoomsLabel"), QStringLiteral("所开在住房间列表：共 3 间"));
    // The two cash labels take turns: the first tick after the greeting shows the last entry, here
    // 200 under its category, and this one goes on to the cash in hand.
    window.timers().fiveSecondTick();
    EXPECT_EQ(text("cashTitleLabel"), QStringLiteral("当前前台现金:  "));
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(MainWindowTest, SecondWorkShowsDeskClockAndPutsTheCustomerDisplayBack)
{
    window.setCustomerDisplayInUse(true);
    window.showCustomerDisplay();
    EXPECT_EQ(window.customerDisplay().pos(), QPoint(1025, 0));  // the offscreen platform has one screen
    EXPECT_TRUE(window.customerDisplay().isVisible());
    EXPECT_FALSE(window.customerDisplay().isCheckInPanelShown());
    EXPECT_FALSE(window.customerDisplay().isCheckOutPanelShown());
    EXPECT_TRUE(window.customerDisplay().windowFlags() & Qt::FramelessWindowHint);

    // Moves the display off its place so that a tick has something to put back; without this the
    // later position check would pass even if the tick did nothing.
    window.customerDisplay().move(40, 30);
    // The clock label must still read 14:00:00 after the locked tick although seven seconds have
    // passed. After the unlock one tick catches up in a single step to 14:00:07, as the time is
    // read from the clock and not counted in ticks.
    clock.advance(7);
    window.timers().secondTick();  // still disabled: nothing moves
    EXPECT_EQ(window.customerDisplay().pos(), QPoint(40, 30));
    EXPECT_EQ(text("timeLabel"), QStringLiteral("14:00:00"));

    session.mainWindow().unlock(MainWindowState::Lock::Login);
    window.timers().secondTick();
    EXPECT_EQ(window.customerDisplay().pos(), QPoint(1025, 0));
    EXPECT_EQ(text("dateLabel"), QStringLiteral("2024-03-01"));
    EXPECT_EQ(text("timeLabel"), QStringLiteral("14:00:07"));
}

// The server away is told in the status bar, not in a box the timers would wait on: once it
// answers again, the clock, the message board and the minute work go on by themselves.
TEST_F(MainWindowTest, TheServerAwayIsToldInTheStatusBarAndTheDeskResumesByItself)
{
    session.mainWindow().unlock(MainWindowState::Lock::Login);
    window.show();
    // A box stays open until someone clicks it, and nobody does.
    messages.onInfo = [&](const QString&) { messages.setShowing(true); };
    bool reachable = false;
    // The lambda reads the local by reference, so changing the flag later changes the next answer
    // without setting the callback again.
    window.timers().setReachable([&] { return reachable; });
    int minuteWork = 0;
    window.timers().addMinuteWork([&] { ++minuteWork; });
    QTableView& grid = window.messageBoard().view();
    auto* notice = window.findChild<QLabel*>(QStringLiteral("serverAwayLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    // Several rounds, because one notice for the first failed check would not show that the later
    // ones stay quiet and leave the minute work alone too.
    for (int i = 0; i < 3; ++i) {
        window.timers().fiveSecondTick();
        window.timers().minuteTick();
    }
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), kServerAwayText);
    saveWindowShot(window, "main_window_server_away");
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(minuteWork, 0);

    // Back: nobody clicks anything.
    reachable = true;
    ASSERT_TRUE(sendBoardMessage(hotel.main(), QStringLiteral("302房客人要求叫醒"), false, QStringLiteral("李四    "),
                                 clock.now(), messages));
    // Milliseconds become the seconds the fake clock counts in. The time label reads 14:00:15
    // below, so the interval comes to 15 seconds; the ticks after it are the first with a new
    // check due.
    clock.advance(DeskTimers::kAwayRecheckMs / 1000);
    window.timers().fiveSecondTick();
    window.timers().minuteTick();
    window.timers().secondTick();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(notice->text(), QString());
    EXPECT_EQ(text("timeLabel"), QStringLiteral("14:00:15"));
    EXPECT_EQ(grid.model()->rowCount(), 1);
    // One, not four: the three minute ticks that fell in the time away are dropped, not made up
    // for.
    EXPECT_EQ(minuteWork, 1);
    EXPECT_FALSE(messages.isShowing());

    // The next time away is told again.
    reachable = false;
    // The clock is not moved before this tick, so a loss has to be noticed at once, unlike the
    // return, which was given the recheck interval.
    window.timers().fiveSecondTick();
    EXPECT_TRUE(notice->isVisible());
    window.hide();
}

// Lays the window out at the designed size and larger; every part must lie inside it with
// room to work. HOTEL_SCREENSHOTS names a folder to keep the pictures for a look.
TEST_F(MainWindowTest, LaysOutAt1024By768AndLarger)
{
    session.mainWindow().unlock(MainWindowState::Lock::Login);
    const char* notes[] = {"302房客人要求明早七点叫醒", "会议室下午三点已订", "交班前请清点押金单"};
    for (int i = 0; i < 3; ++i)
        sendBoardMessage(hotel.main(), QString::fromUtf8(notes[i]), i == 1, session.operatorTag(), clock.now(),
                         messages);
    // Loads the three messages directly, so the grid has rows to lay out before the window is
    // first shown.
    window.messageBoard().reload();
    window.resetCashDisplay();
    window.setReservedRoomCount(2);
    window.setStayRoomCounter([] { return 1; });
    window.timers().fiveSecondTick();

    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        // A maximised or full-screen window would not keep the size given next, so the state is
        // cleared in each round.
        window.setWindowState(Qt::WindowNoState);
        window.resize(size);
        window.show();
        const QImage picture = window.grab().toImage();
        // grab() paints in device pixels, so this equality also takes a device pixel ratio of 1
        // for granted.
        EXPECT_EQ(picture.size(), size);
        const QRect inside = window.rect();
        for (const char* part : {"quickButtonArea", "boardArea", "messageGrid", "messageEntry", "deskPanel"}) {
            const QWidget* widget = window.findChild<QWidget*>(QLatin1String(part));
            ASSERT_NE(widget, nullptr) << part;
            // The parts sit at different depths, and their own geometry is relative to their
            // parents. Mapping the corner to the window puts them all in the coordinates of the
            // rectangle they are compared with.
            const QRect placed(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(inside.contains(placed)) << part;
        }
        // The board must grow with the window: at least 256 of 768 pixels, 341 of 1024 and 360 of
        // 1080.
        EXPECT_GE(window.findChild<QWidget*>(QStringLiteral("boardArea"))->height(), size.height() / 3);
        EXPECT_GE(window.findChild<QWidget*>(QStringLiteral("messageGrid"))->height(), 80);
        const QString folder = qEnvironmentVariable("HOTEL_SCREENSHOTS");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(QStringLiteral("main_window_%1x%2.png").arg(size.width()).arg(size.height())));
    }
    window.hide();
}

}  // namespace

TEST_F(MainWindowTest, EveryCloseAsksTheCloseRequestFirst)
{
    bool allow = false;
    int asked = 0;
    // Both locals are captured by reference, so the same callback refuses the first close and lets
    // the second one through.
    window.setCloseRequest([&] {
        ++asked;
        return allow;
    });
    window.show();
    // close() returns false when the window ignores the close event, and the window then stays on
    // screen.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    allow = true;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(asked, 2);
}
