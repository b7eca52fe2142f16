/*
 * Checks the desk's menu bar, function keys, quick buttons and cash display against the command
 * table and the rights text. The fixture builds a main window and its commands over fakes, and
 * both follow one shared set of switches. Tests register windows that write their ids into a
 * shared list when opened, grant rights, then read the actions' states or send key and mouse
 * events. For those events the window must first be shown active, and a window that a command
 * opened must be closed before the next event, because it disables the main window.
 */
#include "platform/window_host.h"
#include "roomdesk/core/command_table.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_menu.h"
#include "roomdesk/desk/room_desk_main_window.h"
#include "tests/roomdesk/desk/desk_command_fakes.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DeskMenuTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the address of the board, declared after the
    // commands, can be handed over here. No login runs in these tests, so its lock on the main
    // window is lifted by hand.
    DeskMenuTest()
    {
        installDeskMenu(window, commands, switches);
        commands.setBoardSelection(&board);
        session.mainWindow().unlock(MainWindowState::Lock::Login);
    }
    ~DeskMenuTest() override { window.hide(); }

    // Puts the same text in the session and the switches, so that code asking either one sees the
    // same rights. A test may call it again to change the rights midway.
    void grant(const QString& rights)
    {
        session.roomFineRights = rights;
        ApplyRoomFineRights(RoomFineRights(rights), switches);
    }
    QMenuBar& bar() { return *window.menuBar(); }
    // The index is the place in the menu bar, from 0: menu(5) holds the queries and menu(9) is the
    // last of the ten.
    QMenu* menu(int index) { return bar().actions().at(index)->menu(); }
    // A separator becomes "-", so a comparison of texts also checks where the separators stand.
    static QStringList texts(const QList<QAction*>& actions)
    {
        QStringList made;
        for (const QAction* action : actions)
            made << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return made;
    }
    // Shortcuts need an active window, hence the wait. The assertion leaves just this helper when
    // it fails; the calling test goes on.
    void showActive()
    {
        window.setWindowState(Qt::WindowNoState);
        window.resize(1024, 768);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Closes the window a command opened, so that the main window is enabled again.
    void closeOpened()
    {
        // Ids the host does not know, or whose window is already closed, are passed over. The list
        // itself is not emptied, so a test that compares it afterwards clears it first.
        for (const QString& id : opened)
            if (HostedWindow* shown = host.window(id); shown && host.isOpen(*shown))
                host.close(*shown);
    }

    // The order matters: members are built from the top and destroyed from the bottom. The host
    // needs the session, the window needs the host, clock and messages, and the commands need the
    // switches.
    HotelFixture hotel;
    FakeSystemClock clock;
    RecordingMessageService messages;
    DeskSession session;
    WindowHost host{session.mainWindow()};
    RoomDeskMainWindow window{hotel.db(), session, host, clock, messages};
    CommandSwitches switches;
    DeskCommands commands{hotel.main(), session, host, messages, switches};
    FakeBoardSelection board = fullBoard();
    QStringList opened;
};

// Blanks inside the texts count in the comparison. The plain & before a letter marks the Alt key
// of a menu, while the full-width ＆ is ordinary text to Qt.
TEST_F(DeskMenuTest, TheMenuBarShowsTheTenMenusWithTheirItemsAsWritten)
{
    EXPECT_EQ(texts(bar().actions()),
              QStringList({"前台接待 &A", "日常业务 &R", "账务核销 &Z", "现金＆财务 &X", "调整审核 &T", "查询统计 &F",
                           "票据＆房卡 &P", "操作记录 &L", "系统设置 &S", "软件相关 &Q"}));
    EXPECT_EQ(texts(menu(0)->actions()),
              QStringList({"  入  住    ", "  退  房    ", "  换  房    ", "  加  房    ", "  续  费    ",
                           "随住客人资料登记", "在住客人资料修改"}));
    EXPECT_EQ(texts(menu(6)->actions()), QStringList({"结账单  补打印", "入住单  补打印  ", "-", "续住＆补刷卡",
                                                      "清空    卡", "查看    卡"}));
    EXPECT_EQ(menu(6)->actions().at(0)->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(texts(menu(9)->actions()), QStringList({"访问主页", "重新登录", "关闭客房系统"}));

    const QList<QAction*> queries = menu(5)->actions();
    // The two submenus are taken from the end of the menu, so items added before them do not
    // disturb the test. With fewer than two entries the index would be negative, so the test stops
    // here.
    ASSERT_GE(queries.size(), 2);
    QMenu* averageRent = queries.at(queries.size() - 2)->menu();
    QMenu* otherStats = queries.last()->menu();
    ASSERT_TRUE(averageRent && otherStats);
    EXPECT_EQ(averageRent->title(), QStringLiteral("均价统计"));
    EXPECT_EQ(texts(averageRent->actions()), QStringList({"日", "月", "年"}));
    EXPECT_EQ(texts(otherStats->actions()), QStringList({"入住籍贯统计", "散客、团队、钟点房入住率"}));

    // The items added for built windows that nothing else opens, at their places.
    const QStringList settings = texts(menu(8)->actions());
    // Entries 0 and 1 are compared here and entries 4 to 6 below; entries 2 and 3 are left open.
    EXPECT_EQ(settings.mid(0, 2), QStringList({"基础数据设置", "票据打印设置"}));
    EXPECT_EQ(settings.mid(4, 3), QStringList({"客房易损物品设置", "商品管理", "前台商品设置"}));
    EXPECT_EQ(settings.last(), QStringLiteral("会员设置"));
    EXPECT_EQ(texts(menu(1)->actions()).last(), QStringLiteral("有客房间电话相关操作"));
    EXPECT_EQ(texts(menu(3)->actions()).mid(0, 3), QStringList({"交接班    ", " 缴 款 ", "零散收现"}));
    // The daily report must come right after the yearly statistics: if those are at index 7, it
    // must be at 8. The absolute place is left free.
    EXPECT_EQ(texts(queries).indexOf(QStringLiteral("营业收入日报表")),
              texts(queries).indexOf(QStringLiteral("年度营业统计")) + 1);
}

TEST_F(DeskMenuTest, AnItemIsEnabledExactlyWhenItsPositionIsGrantedAndItCanAct)
{
    // Every other window registered.
    QSet<QString> registered;
    int index = 0;
    for (const QString& id : windowIdsOfTheTable()) {
        // Indexes 0, 2, 4 and so on are registered. The others stay without a window, so a granted
        // right alone must not enable them.
        if (index++ % 2 == 0) {
            registerRecordedWindow(commands, id, opened);
            registered << id;
        }
    }
    // These commands run a hook instead of opening a window. With the hooks set they can act,
    // which the expectation below assumes for any row that does not open a window.
    commands.setFeeMonitorPass([] {});
    commands.setRelogin([] {});
    commands.setCloseRequest([] { return false; });

    // The number of items the walk must meet. Without it, an item missing from the menus would go
    // unnoticed.
    int menuItems = 0;
    for (const CommandRow& row : CommandTable::rows())
        menuItems += row.kind == CommandKind::Item && row.menu;

    // Four general cases: all rights, an empty text, one far shorter than the 71 positions, and 71
    // blanks. The loop then adds one text for each single position, 75 in all, so an item tied to
    // the wrong position shows up.
    std::vector<QString> rightsTexts{allRights(), QString(), QStringLiteral("11"), QString(71, QLatin1Char(' '))};
    for (int position = 1; position <= 71; ++position)
        rightsTexts.push_back(rightsGranting({position}));

    for (const QString& rights : rightsTexts) {
        SCOPED_TRACE(rights.toStdString());
        grant(rights);
        // The expectation asks the same class that reads the rights for the switches, so this test
        // checks that the menus follow it, not how it reads a text.
        const RoomFineRights granted(rights);
        int items = 0;
        // A std::function, because the lambda calls itself for submenus. A failed assertion inside
        // it ends the walk of that one menu.
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    EXPECT_TRUE(action->isEnabled());
                    continue;
                }
                if (QMenu* submenu = action->menu()) {
                    // A submenu header has no table row to look up, so its position is chosen by
                    // title. The items inside are still checked by their own rows.
                    const int position = submenu->title() == QStringLiteral("均价统计") ? 41 : 42;
                    EXPECT_EQ(action->isEnabled(), granted.right(position)) << submenu->title().toStdString();
                    walk(submenu);
                    continue;
                }
                // The action's object name is the key of its table row, which links a menu item
                // back to its command.
                const CommandRow* row = CommandTable::find(action->objectName());
                ASSERT_NE(row, nullptr) << action->text().toStdString();
                const bool canAct = row->run != CommandRun::OpenWindow || registered.contains(row->windowId());
                // Position 0 means that no right is needed. A row at position 5 under a text
                // granting just 6 is disabled even if its window is registered.
                const bool expected = (row->position == 0 || granted.right(row->position)) && canAct;
                EXPECT_EQ(action->isEnabled(), expected) << row->key;
                ++items;
            }
        };
        for (QAction* header : bar().actions()) {
            // The operation log is the one header tied to a right, position 48. The others stay
            // enabled even when everything inside them is disabled.
            const bool operationLog = header->text() == QStringLiteral("操作记录 &L");
            EXPECT_EQ(header->isEnabled(), !operationLog || granted.right(48)) << header->text().toStdString();
            walk(header->menu());
        }
        EXPECT_EQ(items, menuItems);
        // These three must work under any of the texts, the empty one included, so a clerk without
        // rights can still log in again or close the desk.
        for (const char* key : {"Relogin", "CloseDesk", "OpenHomePage"})
            EXPECT_TRUE(commands.action(QLatin1String(key))->isEnabled()) << key;
    }
}

TEST_F(DeskMenuTest, FunctionKeysAndQuickButtonsRunTheirCommands)
{
    // With all windows registered and all rights granted, a key that does nothing can't be excused
    // by a disabled command.
    for (const QString& id : windowIdsOfTheTable())
        registerRecordedWindow(commands, id, opened);
    grant(allRights());
    showActive();

    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_F2, "CheckInWindow"},        {Qt::Key_F3, "CheckOutWindow"},
        {Qt::Key_F4, "RoomChangeWindow"},     {Qt::Key_F5, "AddRoomWindow"},
        {Qt::Key_F6, "DepositTopUpWindow"},   {Qt::Key_F7, "ReservationWindow"},
        {Qt::Key_F8, "ShiftHandoverWindow"},  {Qt::Key_F9, "CheckInSlipReprintWindow"},
        {Qt::Key_F10, "BillReprintWindow"},   {Qt::Key_F11, "ClearKeyCard"},
        {Qt::Key_F12, "ReadKeyCard"},
    };
    for (const auto& [key, command] : keys) {
        SCOPED_TRACE(command);
        QSignalSpy triggered(commands.action(QLatin1String(command)), &QAction::triggered);
        // Cleared before the press, since closing the last window left its id in the list.
        opened.clear();
        QTest::keyClick(&window, key);
        EXPECT_EQ(triggered.count(), 1);
        const CommandRow* row = CommandTable::find(QLatin1String(command));
        // A command without a window must leave the list empty; for it the trigger count is the
        // proof that the key arrived.
        EXPECT_EQ(opened, row->window ? QStringList{row->windowId()} : QStringList{});
        closeOpened();
    }

    const char* const buttons[][2] = {
        {"入  住", "CheckInWindow"},       {"退  房", "CheckOutWindow"},        {"续  费", "DepositTopUpWindow"},
        {"预  订", "ReservationWindow"},   {"点  单", "RoomOrderPickerWindow"}, {"查  房", "RoomInspectionWindow"},
        {"交接班", "ShiftHandoverWindow"}, {"商品零售登记", "GoodsRetailWindow"},
    };
    // The buttons are compared by index, so they must be created in the order of the table above.
    const QList<QPushButton*> shown = window.quickButtonArea().findChildren<QPushButton*>();
    ASSERT_EQ(shown.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(buttons[i][1]);
        EXPECT_EQ(shown.at(i)->text(), QString::fromUtf8(buttons[i][0]));
        // The spy watches the command's action, not the button, which proves that the click goes
        // through the same action as the menu item.
        QSignalSpy triggered(commands.action(QLatin1String(buttons[i][1])), &QAction::triggered);
        QTest::mouseClick(shown.at(i), Qt::LeftButton);
        EXPECT_EQ(triggered.count(), 1);
        closeOpened();
    }

    // While a window it opened is open, the main window takes no command key.
    opened.clear();
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_EQ(opened, QStringList{"CheckInWindow"});
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(opened, QStringList{"CheckInWindow"});
    closeOpened();

    // A button follows its command: disabled with the right withheld.
    grant(allRightsBut({1}));
    // Position 1 belongs to check-in. The check-out button beside it stays enabled, so the change
    // touches the right command.
    EXPECT_FALSE(shown.at(0)->isEnabled());
    EXPECT_TRUE(shown.at(1)->isEnabled());
}

TEST_F(DeskMenuTest, CtrlQOpensTheFirstMenuAndTheCashDisplayOpensTheCashBook)
{
    registerRecordedWindow(commands, QStringLiteral("CashBookQueryWindow"), opened);
    grant(allRightsBut({18}));
    showActive();

    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(bar().activeAction(), bar().actions().first());
    EXPECT_TRUE(menu(0)->isVisible());
    // An open popup takes the mouse and keyboard input, so it is closed before the double-click
    // below.
    menu(0)->close();

    // The display's labels are not disabled by position 18, so the click tests it.
    auto* cash = window.findChild<QLabel*>(QStringLiteral("cashValueLabel"));
    ASSERT_NE(cash, nullptr);
    QTest::mouseDClick(cash, Qt::LeftButton);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("您没有权限查看现金收支记录！        \n\r\n\r")});
    EXPECT_TRUE(opened.isEmpty());
    // The same double-click is repeated with the right granted, so the right alone makes the
    // difference between the message and the open cash book.
    grant(allRights());
    QTest::mouseDClick(cash, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"CashBookQueryWindow"});
}

// Pictures of the menus for a look: HOTEL_SCREENSHOTS names a folder.
TEST_F(DeskMenuTest, MenuPictures)
{
    // Windows and hooks are all supplied, so in the pictures an item is greyed for want of a
    // right, not for want of something to run.
    for (const QString& id : windowIdsOfTheTable())
        registerRecordedWindow(commands, id, opened);
    commands.setFeeMonitorPass([] {});
    commands.setRelogin([] {});
    commands.setCloseRequest([] { return false; });
    grant(allRightsBut({46, 47}));
    showActive();
    // Without the variable the folder is empty: the menus are still opened and measured, but
    // nothing is saved.
    const QString folder = qEnvironmentVariable("HOTEL_SCREENSHOTS");
    const QList<QAction*> headers = bar().actions();
    for (int i = 0; i < headers.size(); ++i) {
        QMenu* shown = headers.at(i)->menu();
        // popup() returns at once, where exec() would block the test. The menu is placed under its
        // header, in screen coordinates.
        shown->popup(window.mapToGlobal(bar().actionGeometry(headers.at(i)).bottomLeft()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        const QImage picture = shown->grab().toImage();
        // A menu that came up without items would be only a few pixels high.
        EXPECT_GT(picture.height(), 20);
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(QStringLiteral("menu_%1.png").arg(i)));
        shown->close();
    }
    if (!folder.isEmpty())
        window.grab(QRect(0, 0, 1024, 120)).save(QDir(folder).filePath(QStringLiteral("menu_bar.png")));
}

}  // namespace
