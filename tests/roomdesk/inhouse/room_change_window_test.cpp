// The room-change window under the offscreen platform, opened through its command on the
// board's current rooms: figures of a picked room, the target's price, a change that keeps the
// window open with both lists read again, the type filter and the hidden inspector, and a
// failure that closes it. With WINDOW_SHOTS set to a folder, a picture of the window is
// written there.

#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "roomdesk/inhouse/room_change_window.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/roomdesk/inhouse/room_change_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

using window_probe::child;
using window_probe::click;

class RoomChangeWindowTest : public RoomChangeFixture {
protected:
    // Prepares two occupied rooms, 201 and 202, one unbilled goods amount of 10 and one damage
    // record. The board is left pointing at 202 and 205, so both lists of the window start on a
    // known room instead of on whatever sorts first.
    RoomChangeWindowTest()
    {
        commands.setBoardSelection(&desk.board);
        registerInhouseWindows(commands, desk.services);
        addStay(stay);
        addStayRoom(stay, {}, 1);
        addStayRoom(stay, {.room = "202"}, 2);
        addPendingGoods(db(), {.total = 10});
        addPendingDamage(db(), {});
        desk.board.rows[BoardPage::Occupied] = 2;
        desk.board.rows[BoardPage::Clean] = 28;
        desk.board.rooms[BoardPage::Occupied] = QStringLiteral("202");
        desk.board.rooms[BoardPage::Clean] = QStringLiteral("205");
    }

    // Goes through the registered command, so the registration and the board selection are
    // exercised along with the window. The messages shown so far are streamed into the failure
    // text, because a refusal to open would otherwise leave no trace of its reason.
    RoomChangeWindow& open()
    {
        EXPECT_EQ(commands.run(QStringLiteral("RoomChangeWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<RoomChangeWindow*>(desk.host.window(QStringLiteral("RoomChangeWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    static QString text(QWidget& window, const char* label) { return child<QLabel>(window, label)->text(); }

    // Returns void because ASSERT_GE can only be used in a function without a result. The row is
    // looked up by value, so a test doesn't depend on the sort order of the tiles.
    static void pick(QListView& tiles, const QString& field, const QString& value)
    {
        auto* view = static_cast<BoardView*>(tiles.model());
        const int row = view->locate(field, value);
        ASSERT_GE(row, 0) << value.toStdString();
        // visualRect answers in viewport coordinates, so the click has to be sent to the viewport
        // and not to the list view itself.
        QTest::mouseClick(tiles.viewport(), Qt::LeftButton, {}, tiles.visualRect(view->index(row, 0)).center());
    }

    // Reads the column in model order, so comparing the result with a list also checks how the
    // rooms are sorted.
    static QStringList rooms(QListView& tiles, const char* field)
    {
        auto* view = static_cast<BoardView*>(tiles.model());
        QStringList list;
        for (int row = 0; row < view->rowCount(); ++row)
            list << view->value(row, QString::fromUtf8(field)).toString();
        return list;
    }


    StayPlan stay;
    // Must stay ahead of commands, which is built from this object's session, host and switches.
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(RoomChangeWindowTest, PicksReadsTheFiguresAndChangesWithTheWindowStayingOpen)
{
    RoomChangeWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("换房登记"));
    EXPECT_EQ(text(window, "oldRoomLabel"), QStringLiteral("202"));
    EXPECT_EQ(window.targetRoom(), QStringLiteral("205"));
    // 806 heads the clean list while the target is 205, which proves that the preselection comes
    // from the board and not from the first tile.
    EXPECT_EQ(rooms(window.cleanTiles(), "客房号").first(), QStringLiteral("806"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "targetPriceBox")->value(), 198);
    EXPECT_EQ(text(window, "targetUnitLabel"), QStringLiteral("元/天"));
    EXPECT_TRUE(child<QWidget>(window, "inspectorRow")->isVisible());
    EXPECT_EQ(child<QComboBox>(window, "inspectorBox")->currentText(), QStringLiteral("服务员"));
    EXPECT_FALSE(child<QWidget>(window, "earlyMorningRow")->isVisible());

    // The pick replaces every figure of the old room: fee 336, goods 10 and damages 60 give the
    // total of 406.
    pick(window.occupiedTiles(), QStringLiteral("所开房间号"), QStringLiteral("201"));
    EXPECT_EQ(text(window, "oldRoomLabel"), QStringLiteral("201"));
    EXPECT_EQ(text(window, "checkInTimeLabel"), QStringLiteral("2024-03-01 10:00:00"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "stayDaysBox")->value(), 2);
    EXPECT_EQ(text(window, "stayUnitLabel"), QStringLiteral("天"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "feeBox")->value(), 336);
    EXPECT_EQ(text(window, "goodsLabel"), QStringLiteral("10"));
    EXPECT_EQ(text(window, "damagesLabel"), QStringLiteral("60"));
    EXPECT_EQ(text(window, "totalLabel"), QStringLiteral("406"));

    pick(window.cleanTiles(), QStringLiteral("客房号"), QStringLiteral("206"));
    // The unit of 206 ends in two blanks and that of 205 in none. The label is compared exactly,
    // so trimming the text would fail here.
    EXPECT_EQ(text(window, "targetUnitLabel"), QStringLiteral("元/天  "));
    auto& phone = *child<QDoubleSpinBox>(window, "phoneBox");
    phone.setFocus();
    // Selecting everything makes the typed 4 replace the present amount instead of being inserted
    // into it. Return ends the edit, and the total goes from 406 to 410.
    phone.selectAll();
    QTest::keyClicks(&phone, QStringLiteral("4"));
    QTest::keyClick(&phone, Qt::Key_Return);
    EXPECT_EQ(text(window, "totalLabel"), QStringLiteral("410"));
    saveWindowShot(window, "room_change_window");

    // The answer is queued before the click because the question is asked while the click is still
    // being handled.
    messages.answerNext(MessageService::Yes);
    click(window, "changeButton");
    EXPECT_EQ(messages.all, QStringList({RoomChangeText::question, RoomChangeText::succeeded}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(rows("tfzk")[0].value(QStringLiteral("电话费")).toDouble(), 4);
    EXPECT_EQ(rows("rzjl", R"("所开房间号" = '206')").size(), 1u);
    // The guest moved from 201 to 206. The same open window must show 206 as occupied beside 202,
    // drop it from the clean rooms and offer 201 there.
    EXPECT_EQ(rooms(window.occupiedTiles(), "所开房间号"), QStringList({"202", "206"}));
    EXPECT_FALSE(rooms(window.cleanTiles(), "客房号").contains(QStringLiteral("206")));
    EXPECT_TRUE(rooms(window.cleanTiles(), "客房号").contains(QStringLiteral("201")));
    EXPECT_FALSE(text(window, "oldRoomLabel").isEmpty());
    // The board isn't read again while the window stays open. The single read comes with the
    // close, after Escape.
    EXPECT_EQ(desk.boardReads, 0);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(desk.boardReads, 1);
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

TEST_F(RoomChangeWindowTest, TheTypeFilterAndTheHiddenInspector)
{
    // Both updates run before open(), so the window finds them in its first read: the inspector
    // row is hidden, and 806, no longer a clean room, is missing from the list.
    execOrFail(db(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = 1)"));
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '开房中' WHERE "客房号" = '806')"));
    RoomChangeWindow& window = open();
    EXPECT_FALSE(child<QWidget>(window, "inspectorRow")->isVisible());
    EXPECT_FALSE(rooms(window.cleanTiles(), "客房号").contains(QStringLiteral("806")));

    auto& filter = *child<QComboBox>(window, "typeFilter");
    EXPECT_EQ(filter.itemText(0), QStringLiteral("所有可开房型房间"));
    filter.setCurrentIndex(filter.findText(QStringLiteral("豪华套房")));
    // setCurrentIndex doesn't emit activated, which Qt reserves for a choice made by the user, so
    // the test emits it to reach the filter's handler.
    emit filter.activated(filter.currentIndex());
    EXPECT_EQ(rooms(window.cleanTiles(), "客房号"), QStringList({"805", "804", "508"}));
    // The board's 205 isn't among the filtered rooms, so the target moves to the first one left,
    // and price and unit follow it.
    EXPECT_EQ(window.targetRoom(), QStringLiteral("805"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "targetPriceBox")->value(), 388);
    EXPECT_EQ(text(window, "targetUnitLabel"), QStringLiteral("元/天"));
}

TEST_F(RoomChangeWindowTest, AFailedChangeClosesTheWindow)
{
    RoomChangeWindow& window = open();
    // The trigger aborts any insert into hflsk, which forces a database failure after the user has
    // confirmed the change.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "hflsk" BEGIN SELECT RAISE(ABORT, 'no'); END)"));
    messages.answerNext(MessageService::Yes);
    click(window, "changeButton");
    EXPECT_EQ(messages.infos, QStringList({RoomChangeText::failed}));
    EXPECT_FALSE(window.isVisible());
    // A successful change leaves a row in tfzk, as the first test shows. After the failure there
    // is none, so no half-finished change remains.
    EXPECT_TRUE(rows("tfzk").empty());
    EXPECT_EQ(desk.boardReads, 1);
}

}  // namespace
