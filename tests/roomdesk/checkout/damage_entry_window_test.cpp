// The damage room picker and the damage entry under the offscreen platform, opened through the
// registered command on a sample hotel with two occupied rooms: a room picked (the board
// follows), a line added and deleted, the plain refusal, and the total handed back to the
// opener that handed the room over. With WINDOW_SHOTS set to a folder, the damage entry is
// pictured there.

#include "roomdesk/checkout/checkout_windows.h"
#include "roomdesk/checkout/damage_entry.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/occupied_rooms.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/desk/desk_commands.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

const QString kPicker = QStringLiteral("DamageRoomPickerWindow");
const QString kEntry = RoomOrderWindowId::damages;

class DamageEntryWindowTest : public ::testing::Test {
protected:
    DamageEntryWindowTest()
    {
        registerCheckoutWindows(commands, desk.services);
        ApplyRoomFineRights(RoomFineRights(QString(71, QLatin1Char('1'))), desk.switches);
        commands.setBoardSelection(&desk.board);
        desk.board.rows[BoardPage::Occupied] = 2;
        // The board stands on 202, the second row of the picker. A picker that ignored the board
        // and started on its first row would show the guest of 201, and the check for 李四 would
        // fail.
        desk.board.rooms[BoardPage::Occupied] = QStringLiteral("202");
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        occupyRoom(hotel.main(), QStringLiteral("201"), 10001);
        occupyRoom(hotel.main(), QStringLiteral("202"), 10002, QStringLiteral("李四"));
        // The order of insertion matters: the tests expect 镜子破损 with 50 in the first row of the
        // kind grid and 床单污损 with 30 in the second.
        for (const auto& [kind, amount] : {std::pair{"镜子破损", 50}, std::pair{"床单污损", 30}})
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "kfyswpk" ("损坏现象", "参考赔偿金额") VALUES (?, ?))"),
                       {QString::fromUtf8(kind), amount});
    }

    QWidget* window(const QString& id) { return window_probe::window(desk.host, id); }
    void click(const QString& id, const char* button) { window_probe::click(window(id), button); }
    // Sends a real mouse click to the middle of the cell in column 1, so the grid's own selection
    // handling runs. The click goes to the viewport because that is the widget of a table view
    // that receives mouse events on cells.
    void clickRow(const QString& id, const char* grid, int row)
    {
        auto* view = child<QTableView>(window(id), grid);
        const QModelIndex cell = view->model()->index(row, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }
    bool isOpen(const QString& id) { return window_probe::isOpen(desk.host, id); }
    QString total() { return child<QLabel>(window(kEntry), "totalLabel")->text(); }

    // The order of declaration counts: desk is built from hotel, clock and messages, and commands
    // from the session, host and switches inside desk. Destruction runs the other way, so commands
    // goes before what it refers to.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(DamageEntryWindowTest, PickedRoomGetsALineThatItsOperatorDeletes)
{
    ASSERT_EQ(commands.run(kPicker), DeskCommands::Outcome::Opened);
    EXPECT_EQ(window(kPicker)->windowTitle(), QStringLiteral("房间物品损坏赔偿登记"));
    EXPECT_TRUE(child<QLabel>(window(kPicker), "roomDetails")->text().contains(QStringLiteral("李四")));
    // Opening on the room the board already shows must not move the board; only the click on
    // another row does.
    EXPECT_TRUE(desk.boardMoves.empty());
    clickRow(kPicker, "roomGrid", 0);  // 201: the board follows
    ASSERT_EQ(desk.boardMoves.size(), 1u);
    EXPECT_EQ(desk.boardMoves[0].second.toString(), QStringLiteral("201"));

    click(kPicker, "damagesButton");
    ASSERT_TRUE(isOpen(kEntry));
    // The picker is locked while the entry is open, so its room can't change underneath, and it is
    // enabled again once the entry returns.
    EXPECT_FALSE(window(kPicker)->isEnabled());
    EXPECT_EQ(window(kEntry)->windowTitle(), QStringLiteral("房间设施损坏赔偿登记查看"));
    EXPECT_EQ(child<QLabel>(window(kEntry), "roomLabel")->text(), QStringLiteral("201"));
    EXPECT_EQ(child<QSpinBox>(window(kEntry), "amountBox")->value(), 50);  // the first price row's
    EXPECT_EQ(total(), QStringLiteral("0"));

    // Choosing another kind replaces the amount with that row's reference amount, here 50 by 30.
    clickRow(kEntry, "kindGrid", 1);
    EXPECT_EQ(child<QSpinBox>(window(kEntry), "amountBox")->value(), 30);
    child<QSpinBox>(window(kEntry), "quantityBox")->setValue(2);
    auto* voucher = child<QLineEdit>(window(kEntry), "voucherEdit");
    QTest::keyClicks(voucher, QStringLiteral("KF00075901"));
    EXPECT_EQ(voucher->text(), QStringLiteral("KF0007590"));  // cut to nine as typed
    // Emptied again because the fixture issues no such voucher: the add would be refused and the
    // next checks would see a message.
    voucher->clear();
    click(kEntry, "addButton");
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    // 30 × 2 from the second kind, with no question asked on the way.
    EXPECT_EQ(total(), QStringLiteral("60"));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "房间设施损坏现象" FROM "shlsk")")).toString(),
              QStringLiteral("床单污损"));
    saveWindowShot(*window(kEntry), "damage_entry_window");

    // Queued before the click, because the question is put and answered while the click is still
    // being handled. No row is clicked first, so the line just added has to be the current one.
    messages.answerNext(MessageService::Yes);
    click(kEntry, "deleteButton");
    EXPECT_EQ(messages.questions, QStringList{DamageText::deleteQuestion(QStringLiteral("201"), QStringLiteral("床单污损"))});
    EXPECT_EQ(total(), QStringLiteral("0"));

    click(kEntry, "returnButton");
    EXPECT_FALSE(isOpen(kEntry));
    EXPECT_TRUE(window(kPicker)->isEnabled());
}

TEST_F(DamageEntryWindowTest, InspectedRoomIsRefusedWhileInspectionIsInUse)
{
    // The refusal needs both updates: the mark on room 202 and the switch in ywdbh that puts
    // inspection in use. No row is clicked, since the picker already stands on 202 through the
    // board. The picker itself opens, and the check comes at its damages button.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "是否查房" = ? WHERE "客房号" = '202')"),
               {Mark::inspected});
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = 1)"));
    ASSERT_EQ(commands.run(kPicker), DeskCommands::Outcome::Opened);
    click(kPicker, "damagesButton");
    EXPECT_FALSE(isOpen(kEntry));
    EXPECT_EQ(messages.infos, QStringList{RoomOrderText::inspected});
}

TEST_F(DamageEntryWindowTest, RefusalsComeInThePlainBoxAndTheTotalGoesBackToTheDesk)
{
    // Declared before the context because the callback holds it by reference and is called when
    // the entry returns. It collects a list, so a total handed over twice would show.
    QStringList received;
    const RoomOrderContext deskContext{10002, QStringLiteral("202"), [&received](const QString& total) {
                                           received << total;
                                       }};
    ASSERT_TRUE(openRoomOrderWindow(desk.host, kEntry, deskContext, nullptr));
    // The amount box lets -1 in, so the refusal has to come from the add and not from the box's
    // range.
    child<QSpinBox>(window(kEntry), "amountBox")->setValue(-1);
    click(kEntry, "addButton");
    EXPECT_EQ(messages.plains, QStringList{DamageText::negativeAmount});
    EXPECT_TRUE(messages.infos.isEmpty());
    // The refusal left the window open and usable: the same entry now takes 45 × 3 = 135.
    child<QSpinBox>(window(kEntry), "amountBox")->setValue(45);
    child<QSpinBox>(window(kEntry), "quantityBox")->setValue(3);
    click(kEntry, "addButton");
    EXPECT_EQ(total(), QStringLiteral("135"));
    click(kEntry, "returnButton");
    // The total goes over once, on return, and not after each added line.
    EXPECT_EQ(received, QStringList{QStringLiteral("135")});

    // Opened again from the picker: the quantity stays, nothing is handed back.
    ASSERT_EQ(commands.run(kPicker), DeskCommands::Outcome::Opened);
    click(kPicker, "damagesButton");
    ASSERT_TRUE(isOpen(kEntry));
    // The quantity of 3 survives from the earlier opening, while the amount of 45 doesn't: it
    // starts again at the first kind's 50.
    EXPECT_EQ(child<QSpinBox>(window(kEntry), "quantityBox")->value(), 3);
    EXPECT_EQ(child<QSpinBox>(window(kEntry), "amountBox")->value(), 50);
    click(kEntry, "returnButton");
    // The context made by the picker doesn't carry this test's callback, so the list still holds
    // the one total from before.
    EXPECT_EQ(received, QStringList{QStringLiteral("135")});
}

}  // namespace
