/*
 * Tests the room board inside the main window, with one small hotel that puts something on each
 * page. The fixture fills the database first, then opens the board's views, so the expected counts
 * and row numbers all follow from the rooms set up at the start. Tests reach the board through
 * clicks, keys, emitted signals or its own methods and compare the views' current room and stay
 * with the widgets. Captions and command states are refreshed by the second tick, which is called
 * by hand. The rooms, stays and reservations are selected together, so a move on one page can show
 * on another.
 */
#include "platform/print_output.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_menu.h"
#include "roomdesk/desk/room_board.h"
#include "roomdesk/desk/room_desk_main_window.h"
#include "roomdesk/desk/room_map_page.h"
#include "tests/roomdesk/desk/board_test_support.h"
#include "tests/support/fakes.h"
#include "tests/support/print_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace board_test;

namespace {

// A small hotel with something on every page.
void fillHotel(const QSqlDatabase& db)
{
    // Three occupied rooms but two stays: 302 and 301 belong to 10001, 201 to 10002. The tests
    // tell the room and stay counts apart by this, and use 302 and 201 to see that the selection
    // crosses over.
    addStay(db, 10001, QStringLiteral("张三"), {QStringLiteral("302"), QStringLiteral("301")});
    addStay(db, 10002, QStringLiteral("李四"), {QStringLiteral("201")});
    // Picks its rooms by the occupied state, so it has to run after the stays have been added.
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"客房图1\" = ?, \"客房图2\" = ?, \"客房图3\" = ?, \"是否查房\" = ? "
                                  "WHERE \"客房状态\" = ?"),
               {statePictureBytes(StatePicture::DailyRoom), statePictureBytes(StatePicture::DepositSufficient),
                statePictureBytes(StatePicture::NormalStay), Mark::inspected, RoomState::occupied});
    execOrFail(db, QStringLiteral("UPDATE \"zzkrk\" SET \"客人图1\" = ?, \"客人图2\" = ?"),
               {statePictureBytes(StatePicture::DepositSufficient), statePictureBytes(StatePicture::IndividualGuest)});
    // Rooms 203, 204 and 205 leave the clean ones. Of the 30 rooms 3 are occupied and these 3 are
    // in other states, which leaves the 24 clean rooms the captions and the pie expect.
    setState(db, QStringLiteral("203"), RoomState::repair);
    setState(db, QStringLiteral("204"), RoomState::cleaning);
    setState(db, QStringLiteral("205"), RoomState::opening);
    // The reservation is a mark of its own beside the room state, so 206 still counts as clean.
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"是否预订\" = ? WHERE \"客房号\" = '206'"), {Mark::reserved});
    // Two reservations over three rooms; the caption of the reservations page shows 2.
    addReservation(db, 1, QStringLiteral("王五"), true, {QStringLiteral("206"), QStringLiteral("207")});
    addReservation(db, 2, QStringLiteral("赵六"), true, {QStringLiteral("501")});
    // Gives the month table three rows. Day 1 is taken in all of them, day 2 only in 201, so a
    // sort by day 2 has a single row to follow.
    for (const char* room : {"201", "202", "203"}) {
        const SqlResult r = insertRow(db, DbFile::Main, QStringLiteral("fjsyb"),
                                      {{QStringLiteral("房间号"), QString::fromLatin1(room)},
                                       {QStringLiteral("年月"), QStringLiteral("2024-03")},
                                       {QStringLiteral("1"), 1},
                                       {QStringLiteral("2"), room == std::string("201") ? 1 : 0}});
        // On failure this leaves only fillHotel; the fixture's constructor goes on with a partly
        // filled hotel.
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
}

class RoomBoardWindowTest : public ::testing::Test {
protected:
    RoomBoardWindowTest()
    {
        // The rows have to be there before the views are reopened below, since the views read them
        // at that point.
        fillHotel(hotel.main());
        session.setOperator(QStringLiteral("张三"), QStringLiteral("管理员"));
        session.mainWindow().unlock(MainWindowState::Lock::Login);
        board.reopenViews();
        // Fixes the month to that of the rows in the month table, so the result does not depend on
        // the day the test runs.
        board.showMonthOf(QDate(2024, 3, 1));
        board.createPlaceholderTiles();
        board.showPage(BoardPage::Occupied);
        // The fixed size below needs a window that is not maximised.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1024, 768);
    }
    // This body runs before the members are destroyed, so the window is hidden while its session,
    // host and database still exist.
    ~RoomBoardWindowTest() override { window.hide(); }

    void screenshot(const QString& name)
    {
        const QImage picture = window.grab().toImage();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("HOTEL_SCREENSHOTS");
        // The picture is always rendered and checked for being empty, but kept only when the
        // environment names a folder.
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    // A widget's double click arrives after the press and release of the first click.
    void doubleClick(BoardPage page, int row)
    {
        QWidget* viewport = board.itemView(page).viewport();
        // The point is worked out once, before the first click, so both clicks hit the same spot.
        const QPoint at = itemCentre(page, row);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
    QPoint itemCentre(BoardPage page, int row)
    {
        QListView& view = board.itemView(page);
        view.doItemsLayout();  // laid out by a timer otherwise
        // A list view shows a single column of its model. The index has to name that column, as a
        // cell of another one has no rectangle in the view.
        return view.visualRect(view.model()->index(row, view.modelColumn())).center();
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    DeskSession session;
    WindowHost host{session.mainWindow()};
    RoomDeskMainWindow window{hotel.db(), session, host, clock, messages};
    // Refers to the board owned by the window, so it must stay declared after it.
    RoomBoard& board = window.roomBoard();
};

}  // namespace

TEST_F(RoomBoardWindowTest, EveryPageShownWithCountsInItsCaption)
{
    window.show();
    // The captions are brought up to date by the second work, not by the showing.
    window.timers().secondTick();
    EXPECT_EQ(board.tabText(0), QStringLiteral(" 清洁房 24"));
    EXPECT_EQ(board.tabText(1), QStringLiteral(" 有客房 3"));
    EXPECT_EQ(board.tabText(2), QStringLiteral(" 维修房 1"));
    EXPECT_EQ(board.tabText(3), QStringLiteral(" 清扫房 1"));
    EXPECT_EQ(board.tabText(4), QStringLiteral(" 预订客人 2"));
    EXPECT_EQ(board.tabText(5), QStringLiteral(" 在店客人 2"));
    EXPECT_EQ(board.tabText(6), QStringLiteral(" 房态图 "));
    EXPECT_EQ(board.tabText(7), QStringLiteral(" 月度占用表 "));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("reservedRoomsLabel"))->text(),
              QStringLiteral("预订房间列表：   共   2   间  "));
    // The number of stay rooms belongs to the five-second work, so it needs a tick of its own.
    window.timers().fiveSecondTick();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("stayRoomsLabel"))->text(),
              QStringLiteral("所开在住房间列表：共 2 间"));

    const char* names[] = {"board_clean", "board_occupied", "board_repair", "board_cleaning",
                           "board_reservations", "board_stays", "board_room_map", "board_month"};
    for (int page = 0; page < 8; ++page) {
        board.setCurrentIndex(page);
        // Lets the page change and its layout take effect before visibility and the picture are
        // looked at.
        QCoreApplication::processEvents();
        EXPECT_TRUE(board.widget(page)->isVisible()) << page;
        screenshot(QString::fromLatin1(names[page]));
    }
    EXPECT_EQ(board.roomMapTiles().tiles().size(), 30u) << "the map was built when its page was shown";
    EXPECT_EQ(board.views().monthTable().rowCount(), 3);
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(RoomBoardWindowTest, LegendsHintsAndEmptyGroups)
{
    const std::pair<BoardPage, QString> hints[] = {
        {BoardPage::Clean, QStringLiteral("操作提示：双击某一间房即可进行入住登记！            ")},
        {BoardPage::Occupied, QStringLiteral("双击某一间房即可进行退房登记！            ")},
        {BoardPage::Repair, QStringLiteral("操作提示：双击某一间房即可进行维修登记！            ")},
        {BoardPage::Cleaning, QStringLiteral("操作提示：双击某一间房即可转为清洁房！            ")},
        {BoardPage::Reservations, QStringLiteral("操作提示：双击某一预订客户即可开始预订管理操作！            ")},
        {BoardPage::Stays, QStringLiteral("操作提示：双击某一客人图标即可进行业务单查询！            ")}};
    for (const auto& [page, hint] : hints)
        EXPECT_EQ(board.legendPanel(page).findChild<QLabel*>(QStringLiteral("hintLabel"))->text(), hint);
    QStringList legend;
    // The legend texts are the labels without an object name. That leaves out the hint, which has
    // one, and labels without text are passed over as well.
    for (QLabel* label : board.legendPanel(BoardPage::Occupied).findChildren<QLabel*>())
        if (label->objectName().isEmpty() && !label->text().isEmpty())
            legend << label->text();
    EXPECT_EQ(legend, (QStringList{QStringLiteral("钟点房            "), QStringLiteral("日租房            "),
                                   QStringLiteral("预付费正常           "), QStringLiteral("预付费已不足           "),
                                   QStringLiteral("正常在住            "), QStringLiteral("即将离店            ")}));

    // The grid on the clean page lists reservations, not rooms. Hidden columns are skipped, so the
    // expected titles are those a user sees, in model order.
    QTableView& reserved = board.grid(BoardPage::Clean);
    QStringList titles;
    for (int column = 0; column < reserved.model()->columnCount(); ++column)
        if (!reserved.isColumnHidden(column))
            titles << reserved.model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("抵店时间"), QStringLiteral("预住时长"), QStringLiteral("单位")}));

    // Makes both reservations invalid behind the board's back. The recount then has to store the
    // new numbers before the second tick can show them.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"ydk\" SET \"预订有效否\" = ?"), {Mark::no});
    board.commands().recountRoomStates();
    window.timers().secondTick();
    QWidget* page = board.widget(int(BoardPage::Reservations));
    // The window is not shown in this test, so isVisible() would be false for everything.
    // isVisibleTo() tells whether the part would appear if its page did, which separates hidden
    // groups from merely unshown ones.
    EXPECT_FALSE(board.itemView(BoardPage::Reservations).isVisibleTo(page));
    EXPECT_FALSE(board.detailPanel(BoardPage::Reservations).isVisibleTo(page));
    EXPECT_FALSE(board.legendPanel(BoardPage::Reservations).isVisibleTo(page));
    EXPECT_TRUE(board.itemView(BoardPage::Stays).isVisibleTo(board.widget(int(BoardPage::Stays))));
    EXPECT_EQ(board.tabText(4), QStringLiteral(" 预订客人 0"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("reservedRoomsLabel"))->text(),
              QStringLiteral("预订房间列表：   共   0   间  "));
}

TEST_F(RoomBoardWindowTest, OtherWindowsCommandsWaitForTheirBinding)
{
    QAbstractButton* checkIn = board.pageButton(BoardPage::Clean, QStringLiteral("入住登记"));
    ASSERT_NE(checkIn, nullptr);
    // A command that opens another window starts disabled, and binding a function to its key
    // enables its button.
    EXPECT_FALSE(checkIn->isEnabled());
    EXPECT_EQ(board.commandActions(BoardRoute::checkIn).size(), 2u) << "the button and the popup item";
    EXPECT_EQ(board.commandActions(BoardRoute::checkOut).size(), 3u) << "two buttons and a popup item";

    int checkIns = 0;
    board.bindCommand(BoardRoute::checkIn, [&checkIns] { ++checkIns; });
    EXPECT_TRUE(checkIn->isEnabled());
    checkIn->click();
    EXPECT_EQ(checkIns, 1);
    // Binding and permission are separate conditions: the command stays bound, yet its button goes
    // dead.
    board.setCommandAllowed(BoardRoute::checkIn, false);
    EXPECT_FALSE(checkIn->isEnabled());
    window.show();
    board.showPage(BoardPage::Clean);
    QCoreApplication::processEvents();
    // Row 2 is room 207: 201 is occupied and 203 to 205 are in other states, so the clean list
    // begins 202, 206, 207.
    doubleClick(BoardPage::Clean, 2);
    EXPECT_EQ(checkIns, 2) << "a double click is never disabled: the command checks itself";
    EXPECT_EQ(board.views().currentRoom(BoardPage::Clean), QStringLiteral("207"));

    // Guards against a key that no button or menu item carries; binding such a command would
    // change nothing on the screen.
    for (const QString& key : RoomBoard::commandKeys())
        EXPECT_FALSE(board.commandActions(key).empty()) << key.toStdString();
    for (const QString& caption : {QStringLiteral("业务单查询 "), QStringLiteral(" 退房登记 "), QStringLiteral(" 续 费  "),
                                   QStringLiteral("账单预结"), QStringLiteral("随住客人资料登记 "),
                                   QStringLiteral("在住客人资料修改 ")})
        EXPECT_NE(board.pageButton(BoardPage::Stays, caption), nullptr) << caption.toStdString();

    // The board's own openers wait for their window.
    QAbstractButton* repairEnd = board.pageButton(BoardPage::Repair, QStringLiteral("维修登记"));
    EXPECT_FALSE(repairEnd->isEnabled());
    FakeBoardWindow* repairWindow = registerFake(host, BoardWindow::repairCompletion);
    // The button is looked at after a tick, as the second work is what checks which windows have
    // been registered by now.
    window.timers().secondTick();
    EXPECT_TRUE(repairEnd->isEnabled());
    board.setCommandAllowed(BoardRoute::repairCompletion, false);  // position 61 withheld at login
    EXPECT_FALSE(repairEnd->isEnabled());
    board.showPage(BoardPage::Repair);
    QCoreApplication::processEvents();
    // The double click passes by the disabled button, so the command has to refuse by itself and
    // say why.
    doubleClick(BoardPage::Repair, 0);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("您没有权限进行维修登记操作！        \n\r\n\r")});
    // Only the right test changes; the button's switch is still off. That the window now opens
    // shows that a double click is decided by the right test and not by the switch.
    board.setRightTest([](int position) { return position == 61; });
    doubleClick(BoardPage::Repair, 0);
    // One opening for two double clicks: the refused one did not reach the window.
    EXPECT_EQ(repairWindow->opened, 1);
}

TEST_F(RoomBoardWindowTest, RightClickSelectsBeforeThePopupAndSelectionFollows)
{
    window.show();
    board.showPage(BoardPage::Occupied);
    QCoreApplication::processEvents();
    QListView& occupied = board.itemView(BoardPage::Occupied);
    // Rooms are listed by number: 201, 301, 302. The first is current at the start, and row 2
    // below is 302.
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("201"));
    // Emits the view's own signal in place of a right click. The room must be current before the
    // popup opens, because the popup's commands act on the current room.
    emit occupied.customContextMenuRequested(itemCentre(BoardPage::Occupied, 2));
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("302"));
    EXPECT_EQ(board.views().currentStay(), 10001) << "the stay page follows, as after a click";
    QMenu& popup = board.popupMenu(BoardPage::Occupied);
    // The emit has returned while the menu is still open, so the popup does not block; a menu
    // running its own loop would stop the test here.
    EXPECT_TRUE(popup.isVisible());
    QStringList items;
    for (QAction* action : popup.actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("退  房"), QStringLiteral("商品消费点单"), QStringLiteral("清洁登记"),
                                  QStringLiteral("刷新房态")}));
    // An open popup takes the mouse and keyboard, so it has to be closed before the clicks below.
    popup.hide();

    board.showPage(BoardPage::Stays);
    QCoreApplication::processEvents();
    QTest::mouseClick(board.itemView(BoardPage::Stays).viewport(), Qt::LeftButton, {}, itemCentre(BoardPage::Stays, 1));
    EXPECT_EQ(board.views().currentStay(), 10002);
    // The link works in the other direction as well: stay 10002 has only room 201, so that room
    // becomes current on the occupied page.
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("201"));
    // The arrow key moves the view's current item without any click, and the stay and the room
    // must follow it just the same.
    QTest::keyClick(&board.itemView(BoardPage::Stays), Qt::Key_Left);
    EXPECT_EQ(board.views().currentStay(), 10001);
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("302")) << "a released key follows too";
}

TEST_F(RoomBoardWindowTest, DoubleClickOnAStayRoomsCheckInTimeAddsRooms)
{
    int addRooms = 0;
    board.bindCommand(BoardRoute::addRooms, [&addRooms] { ++addRooms; });
    window.show();
    board.showPage(BoardPage::Stays);
    // The grid needs its layout before the cell rectangles below mean anything.
    QCoreApplication::processEvents();
    QTableView& grid = board.grid(BoardPage::Stays);
    BoardView& rooms = board.views().stayRooms();
    ASSERT_GT(rooms.rowCount(), 0);
    for (const char* field : {"所开房间号", "开房时间"}) {
        // The column is looked up by field name, so the test holds if the columns are put in
        // another order.
        const QModelIndex cell = rooms.index(0, rooms.fieldIndex(QString::fromUtf8(field)));
        const QPoint at = grid.visualRect(cell).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    }
    // Two cells of the same row were double clicked, and only the second of them holds the
    // check-in time.
    EXPECT_EQ(addRooms, 1) << "only the check-in time column";
}

TEST_F(RoomBoardWindowTest, MovedToAKeyAsByAClick)
{
    board.moveTo(BoardPage::Occupied, QStringLiteral("302"));
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("302"));
    // The view and the data behind it each keep a current row; moving by key must bring both to
    // the same one.
    EXPECT_EQ(board.itemView(BoardPage::Occupied).currentIndex().row(),
              board.views().rooms(BoardPage::Occupied).currentRow());
    EXPECT_EQ(board.views().currentStay(), 10001) << "the stay page follows, as after a click";

    // Stays are found by a 64-bit number and rooms by their text, so the key's type has to fit the
    // page.
    board.moveTo(BoardPage::Stays, qint64(10002));
    EXPECT_EQ(board.views().currentStay(), 10002);
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("201")) << "the room follows the stay";

    // A key the page does not hold, or a page without keys, moves nothing.
    board.moveTo(BoardPage::Occupied, QStringLiteral("999"));
    board.moveTo(BoardPage::RoomMap, QStringLiteral("302"));
    // Both values are still those left by the move to stay 10002, so neither a missing key nor the
    // map page resets the selection.
    EXPECT_EQ(board.views().currentRoom(BoardPage::Occupied), QStringLiteral("201"));
    EXPECT_EQ(board.views().currentStay(), 10002);
}

TEST_F(RoomBoardWindowTest, SearchBoxEmptiesAtFourBytes)
{
    window.show();
    board.showPage(BoardPage::Clean);
    QLineEdit& search = board.searchBox(BoardPage::Clean);
    // After three digits the text is still in the box and 202, the first clean room, is current.
    QTest::keyClicks(&search, QStringLiteral("820"));
    EXPECT_EQ(search.text(), QStringLiteral("820"));
    EXPECT_EQ(board.views().currentRoom(BoardPage::Clean), QStringLiteral("202"));
    // The fourth digit brings the box to four bytes: it empties, ready for the next number, and
    // 208 becomes current.
    QTest::keyClicks(&search, QStringLiteral("8"));
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_EQ(board.views().currentRoom(BoardPage::Clean), QStringLiteral("208"));
    EXPECT_EQ(board.itemView(BoardPage::Clean).currentIndex().row(), board.views().rooms(BoardPage::Clean).currentRow());
}

TEST_F(RoomBoardWindowTest, RoomMapPageBuildsRefreshesAndPrints)
{
    RoomMapPage& map = board.roomMapPage();
    EXPECT_EQ(map.tileLabels().size(), 30u) << "placeholders of the first showing";
    EXPECT_EQ(map.tileLabels()[0]->text(), QStringLiteral("button0"));
    // These pointers are kept for the whole test. The checks below rely on the page updating its
    // four slices in place; a page that replaced them would leave the pointers dangling.
    const QList<QPieSlice*> slices = map.pie().slices();
    ASSERT_EQ(slices.size(), 4);
    // Stores the counts in the database without telling the board, which sees them only once its
    // views are reopened.
    ASSERT_TRUE(writeRoomStateCounts(hotel.main()).ok());  // another desk's recount
    board.reopenViews();
    EXPECT_EQ(slices[3]->value(), 3) << "the pie shows the stored counts";
    window.show();
    board.showPage(BoardPage::RoomMap);
    QCoreApplication::processEvents();
    ASSERT_EQ(map.tileLabels().size(), 30u);
    // Showing the page replaced the placeholders with real tiles in room order, so index 0 is 201,
    // index 2 is 203 and index 4 is 205.
    EXPECT_EQ(map.tileLabels()[0]->text(), QStringLiteral("201"));
    // Blue is the occupied colour, green the clean one, as the refresh further down shows for 203.
    EXPECT_EQ(map.tileLabels()[0]->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(map.tileLabels()[2]->palette().color(QPalette::WindowText), QColor(Qt::black)) << "203 维修中";
    EXPECT_EQ(map.tileLabels()[4]->palette().color(QPalette::Window), RoomMapPage::defaultTileColour()) << "205 开房中";
    // Tile 13 is the second in the second row of twelve. One step right and one down give 62 and
    // 146, plus 1 on each side for the gap: x = 63, y = 147, and 60 x 144 left for the tile.
    EXPECT_EQ(map.tileLabels()[13]->geometry(), QRect(63, 147, 60, 144)) << "62 x 146, a gap between tiles";
    EXPECT_EQ(slices[1]->value(), 24);
    EXPECT_EQ(slices[1]->label(), QStringLiteral("24"));
    EXPECT_EQ(slices[3]->value(), 3);
    const QList<QLegendMarker*> legend = map.chartView().chart()->legend()->markers(&map.pie());
    ASSERT_EQ(legend.size(), 4);
    // The percentages are of the four states in the pie, not of all rooms: 24 + 3 + 1 + 1 makes
    // 29, as the room being opened has no slice. 24 / 29 is 82.76% and 3 / 29 is 10.34%.
    EXPECT_EQ(legend[1]->label(), QStringLiteral("清洁  24 间  82.76%"));
    EXPECT_EQ(legend[3]->label(), QStringLiteral("有客  3 间  10.34%"));

    // Written straight to the database, so the map can learn of it only through the refresh
    // button. Room 203 joins the clean ones, and 24 becomes 25.
    setState(hotel.main(), QStringLiteral("203"), RoomState::clean);
    map.refreshButton().click();
    EXPECT_EQ(map.tileLabels()[2]->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(map.tileLabels()[2]->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(slices[1]->value(), 25);

    EXPECT_FALSE(map.printButton().isEnabled());
    QTemporaryDir pdfs;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    // The board is handed a pointer to this local, so the output must live at least until the
    // print click is done.
    PrintOutput output(printers, preview, messages, clock, pdfs.path());
    board.setPrintOutput(&output);
    EXPECT_TRUE(map.printButton().isEnabled());
    map.printButton().click();
    // With no printer to be had, printing ends in a PDF in the output's folder, and one box tells
    // the user about it.
    EXPECT_EQ(QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos.first().startsWith(QStringLiteral("本机没有可用的打印机")));
    screenshot(QStringLiteral("board_room_map_refreshed"));
}

TEST_F(RoomBoardWindowTest, MonthTableShowsTypedKeyAndPrintsAPreview)
{
    window.show();
    board.showPage(BoardPage::MonthTable);
    QTableView& month = board.grid(BoardPage::MonthTable);
    EXPECT_EQ(month.model()->rowCount(), 3);
    EXPECT_EQ(board.monthKeyEdit().text(), QStringLiteral("2024-03"));

    board.monthKeyEdit().setText(QStringLiteral("2024-3"));
    board.pageButton(BoardPage::MonthTable, QStringLiteral("查  看"))->click();
    // The key is matched as text: 2024-3 names the same month but finds no rows, and it raises no
    // error either.
    EXPECT_EQ(month.model()->rowCount(), 0) << "the key is used as typed";
    board.monthKeyEdit().setText(QStringLiteral("2024-03"));
    board.pageButton(BoardPage::MonthTable, QStringLiteral("查  看"))->click();
    EXPECT_EQ(month.model()->rowCount(), 3);

    // A title click sorts; the shared direction flips.
    const bool before = session.sortAscending;
    // The day columns are named by their number, so this is the second day of the month and not a
    // column position.
    const int dayTwo = board.views().monthTable().fieldIndex(QStringLiteral("2"));
    // Stands for a click on the column title by emitting the header's signal.
    emit month.horizontalHeader()->sectionClicked(dayTwo);
    EXPECT_NE(session.sortAscending, before);
    // The sort uses the direction as it was before the click, and the flip is for the next one.
    // Room 201 alone has day 2 taken, so ascending puts it last, at row 2, and descending first,
    // at row 0.
    EXPECT_EQ(board.views().monthTable().value(before ? 2 : 0, QStringLiteral("房间号")).toString(), QStringLiteral("201"));

    QAbstractButton* print = board.pageButton(BoardPage::MonthTable, QStringLiteral("打 印"));
    EXPECT_FALSE(print->isEnabled());
    QTemporaryDir pdfs;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    PrintOutput output(printers, preview, messages, clock, pdfs.path());
    // Handing over the output is what enables the button; the click below would do nothing without
    // it.
    board.setPrintOutput(&output);
    print->click();
    ASSERT_EQ(preview.shown.size(), 1u);
    // Reads the texts from the recorded page itself, without going through a PDF.
    const QStringList texts = preview.shown.front().pages.front().allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("〖 2024-03 〗 客 房 月 度 入 住 图 表    "))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("√")));
    // Date and time come from the fake clock, which has not moved since the start.
    EXPECT_TRUE(texts.contains(QStringLiteral("      打印时间：  2024-03-01   14:00:00")));
    EXPECT_TRUE(messages.all.isEmpty());
}

// On a 1366 x 768 screen, the main window under its title bar: the detail panels of the two
// pages with a grid show the grid without scrolling.
TEST_F(RoomBoardWindowTest, DetailPanelsFitWithoutScrollingAt1366By768)
{
    CommandSwitches switches;
    DeskCommands commands{hotel.main(), session, host, messages, switches};
    installDeskMenu(window, commands, switches);  // the menu bar and the quick buttons take their room
    // The title bar is taken as 24 pixels high, which leaves 744 of the 768 for the window.
    window.resize(1366, 768 - 24);
    window.show();
    for (BoardPage page : {BoardPage::Occupied, BoardPage::Stays}) {
        SCOPED_TRACE(int(page));
        board.showPage(page);
        // Carries out the layouts still queued after the page change. Without it the scroll bar
        // could hold a range from the former size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollArea* shown = nullptr;
        // Several pages have an area of this name, so a plain lookup could return one of a hidden
        // page. Only the current page's area is visible.
        for (QScrollArea* area : board.findChildren<QScrollArea*>(QStringLiteral("detailArea")))
            if (area->isVisible())
                shown = area;
        ASSERT_NE(shown, nullptr);
        // A scroll bar with a maximum of 0 has nowhere to go, so the whole panel fits into the
        // viewport; on failure both heights are printed.
        EXPECT_EQ(shown->verticalScrollBar()->maximum(), 0)
            << "panel " << shown->widget()->minimumSizeHint().height() << " in " << shown->viewport()->height();
        // The detail panel must not win its room at the cost of the message grid below the board,
        // which keeps at least 60 pixels.
        EXPECT_GE(window.findChild<QWidget*>(QStringLiteral("messageGrid"))->height(), 60);
    }
    screenshot(QStringLiteral("board_1366x768"));
}
