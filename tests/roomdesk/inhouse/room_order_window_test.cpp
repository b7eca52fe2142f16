// The room-order picker and the order windows under the offscreen platform, opened through
// the registered command on a sample hotel with one occupied room: an order by code and
// Enter with a commission person, the inspected-room refusal, the total handed back to the
// opener that handed the room over. With WINDOW_SHOTS set to a folder, the goods window is
// pictured there.

#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "roomdesk/inhouse/room_order_reads.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

const QString kPicker = QStringLiteral("RoomOrderPickerWindow");

// The windows are reached as in the running program: the picker through its command on the board's
// occupied room, and the order windows through the picker's buttons or the shared open function.
class RoomOrderWindowTest : public ::testing::Test {
protected:
    RoomOrderWindowTest()
    {
        registerInhouseWindows(commands, desk.services);
        ApplyRoomFineRights(RoomFineRights(QString(71, QLatin1Char('1'))), desk.switches);
        commands.setBoardSelection(&desk.board);
        desk.board.rows[BoardPage::Occupied] = 1;
        desk.board.rooms[BoardPage::Occupied] = QStringLiteral("201");
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        occupyRoom(hotel.main(), QStringLiteral("201"), 10001);
        addGoods(hotel.main(), GoodsRow{});
        // A second item with its own code, store and price lets a test tell whether a typed code
        // really changed the selection or the first item was simply kept.
        addGoods(hotel.main(), GoodsRow{.code = "002", .name = "啤酒", .store = "酒吧", .price = 8});
        addService(hotel.main(), ServiceRow{});
    }

    // The window is looked up by its id on each call, so a test can close one and open it again
    // without holding on to an old pointer.
    QWidget* window(const QString& id) { return window_probe::window(desk.host, id); }
    void click(const QString& id, const char* button) { window_probe::click(window(id), button); }
    bool isOpen(const QString& id) { return window_probe::isOpen(desk.host, id); }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(RoomOrderWindowTest, OrderByCodeAndEnterWithACommissionPerson)
{
    ASSERT_EQ(commands.run(kPicker), DeskCommands::Outcome::Opened);
    click(kPicker, "goodsButton");
    const QString goods = RoomOrderWindowId::goods;
    ASSERT_TRUE(isOpen(goods));
    // The picker is disabled while the order window is open and must be enabled again after the
    // return button, as checked at the end.
    EXPECT_FALSE(window(kPicker)->isEnabled());
    EXPECT_EQ(window(goods)->windowTitle(), QStringLiteral("房间消费商品登记查看"));
    EXPECT_EQ(child<QLabel>(window(goods), "roomLabel")->text(), QStringLiteral("201"));
    EXPECT_EQ(child<QComboBox>(window(goods), "filterBox")->itemText(0), RoomOrderText::allStores);

    child<QCheckBox>(window(goods), "personBox1")->click();
    // Return in the number field looks up the employee: 0103 selects the matching name in the box
    // beside it. The tick comes first, as this person must count for the order.
    auto* staff = child<QLineEdit>(window(goods), "staffNumberEdit1");
    QTest::keyClicks(staff, QStringLiteral("0103"));
    QTest::keyClick(staff, Qt::Key_Return);
    EXPECT_EQ(child<QComboBox>(window(goods), "staffNameBox1")->currentText(), QStringLiteral("赵芳"));

    auto* code = child<QLineEdit>(window(goods), "codeEdit");
    QTest::keyClicks(code, QStringLiteral("002"));
    // The code found the item: its price and person 1's commission.
    EXPECT_EQ(child<QComboBox>(window(goods), "commissionBox1")->currentText(), QStringLiteral("0.5"));
    // Return in the code field places the order without any button. The quantity was left as the
    // window offered it, and the total of 8 for a price of 8 shows that it was 1.
    QTest::keyClick(code, Qt::Key_Return);

    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    const auto lines = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "splsk")"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(QStringLiteral("消费商品名称")).toString(), QStringLiteral("啤酒"));
    EXPECT_EQ(lines[0].value(QStringLiteral("合计")).toDouble(), 8);
    EXPECT_EQ(lines[0].value(QStringLiteral("提成1姓名")).toString(), QStringLiteral("赵芳"));
    // The label shows the room's new total at once, and the emptied code field is ready for the
    // next item.
    EXPECT_EQ(child<QLabel>(window(goods), "totalLabel")->text(), QStringLiteral("8"));
    EXPECT_TRUE(code->text().isEmpty());
    saveWindowShot(*window(goods), "goods_order_window");

    click(goods, "returnButton");
    EXPECT_FALSE(isOpen(goods));
    EXPECT_TRUE(window(kPicker)->isEnabled());
}

TEST_F(RoomOrderWindowTest, InspectedRoomIsRefusedOnlyWhileInspectionIsInUse)
{
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "是否查房" = ? WHERE "客房号" = '201')"),
               {Mark::inspected});
    // The room is marked as inspected in both passes; only the setting changes. With 2 the
    // services window opens, with 1 it is refused.
    for (int inUse : {2, 1}) {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = ?)"), {inUse});
        ASSERT_EQ(commands.run(kPicker), DeskCommands::Outcome::Opened);
        click(kPicker, "servicesButton");
        EXPECT_EQ(isOpen(RoomOrderWindowId::services), inUse != 1) << inUse;
        // The window of the first pass is closed so that the second pass starts from the picker
        // alone and isOpen can't report a leftover.
        if (isOpen(RoomOrderWindowId::services))
            click(RoomOrderWindowId::services, "returnButton");
    }
    // Checked after the loop: exactly one text in total, so the pass with 2 showed none.
    EXPECT_EQ(messages.infos, QStringList{RoomOrderText::inspected});
}

TEST_F(RoomOrderWindowTest, TotalGoesBackOnCloseToTheOpenerThatHandedTheRoomOver)
{
    QStringList received;
    // The callback writes into received by reference, so the list is declared before the context
    // and outlives the window that calls it.
    const RoomOrderContext deskContext{10001, QStringLiteral("201"), [&received](const QString& total) {
                                           received << total;
                                       }};
    const QString services = RoomOrderWindowId::services;
    ASSERT_TRUE(openRoomOrderWindow(desk.host, services, deskContext, nullptr));
    // The code field is empty, so Return orders the item that is already selected.
    QTest::keyClick(child<QLineEdit>(window(services), "codeEdit"), Qt::Key_Return);  // the first service, 20
    click(services, "returnButton");
    // One entry for the whole visit: the total arrives once, with the order included.
    EXPECT_EQ(received, QStringList{QStringLiteral("20")});

    // Opened again from the picker, which takes nothing back.
    ASSERT_EQ(commands.run(kPicker), DeskCommands::Outcome::Opened);
    click(kPicker, "servicesButton");
    ASSERT_TRUE(isOpen(services));
    click(services, "returnButton");
    // The list still has its single entry. The callback belonged to the first opening and must not
    // be kept for a window opened later by someone else.
    EXPECT_EQ(received, QStringList{QStringLiteral("20")});
}

}  // namespace
