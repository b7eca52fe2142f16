// The extension and re-issue window opened through its command on occupied rooms.

#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkin/stay_extension.h"
#include "roomdesk/checkin/stay_extension_key_card_window.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/desk/board_test_support.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// Opens the window the way the desk does, by its command, and checks both what it shows and what
// it writes. The desk services are test doubles that count fee passes and board readings and
// collect messages.
class StayExtensionWindowTest : public ::testing::Test {
protected:
    StayExtensionWindowTest()
    {
        // Done in the constructor's body, when the members are all built; the commands keep to the
        // board that belongs to the desk below.
        commands.setBoardSelection(&desk.board);
        registerCheckinWindows(commands, desk.services);
    }

    StayExtensionKeyCardWindow& open()
    {
        // If the command does not open the window, the messages collected so far are printed with
        // the failure, so a refusal explains itself.
        EXPECT_EQ(commands.run(QStringLiteral("StayExtensionKeyCardWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window =
            dynamic_cast<StayExtensionKeyCardWindow*>(desk.host.window(QStringLiteral("StayExtensionKeyCardWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    qint64 count(const char* table)
    {
        // A table name cannot be a bound parameter, so it is put into the text; callers pass fixed
        // names only.
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)))
            .toLongLong();
    }

    // The order of these members matters: the desk is built from the hotel, clock and messages,
    // and the commands from the desk. Members are destroyed in reverse, so each outlives what was
    // built on it.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

TEST_F(StayExtensionWindowTest, ExtendsTheCurrentRoomThenTicksAndADoubleClickReissuesItsCard)
{
    // The rooms are given as 203, 201 on purpose: the grid sorts by number, so 201 comes first and
    // is the current room.
    board_test::addStay(hotel.main(), 10001, QStringLiteral("张三"), {QStringLiteral("203"), QStringLiteral("201")});
    // Turns the card writer on; without one a re-issue is skipped silently and the second half of
    // the test would find no log.
    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否有刷卡机" = 1)"));
    StayExtensionKeyCardWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("续住＆补刷客人卡"));
    EXPECT_EQ(window.roomTiles().model()->rowCount(), 2);
    EXPECT_EQ(window.currentRoom(), QStringLiteral("201"));  // by room number
    EXPECT_EQ(child<QLabel>(window, "预住时间")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(window, "unitLabel")->text(), QStringLiteral("天"));
    EXPECT_EQ(child<QSpinBox>(window, "extensionBox")->value(), 1);
    EXPECT_EQ(child<QComboBox>(window, "reasonBox")->currentText(), QStringLiteral("开房时误操作未能刷卡"));

    child<QSpinBox>(window, "extensionBox")->setValue(2);
    click(window, "extendButton");

    // The planned stay of 1 plus the 2 just entered; the label is refreshed without reopening the
    // window.
    EXPECT_EQ(child<QLabel>(window, "预住时间")->text(), QStringLiteral("3"));
    // One extension causes exactly one fee pass and one reading of the board.
    EXPECT_EQ(desk.feePasses, 1);
    EXPECT_EQ(desk.boardReads, 1);
    EXPECT_TRUE(messages.all.isEmpty());

    // Typed text that is not among the offered reasons; it must reach the log as typed.
    child<QComboBox>(window, "reasonBox")->setEditText(QStringLiteral("客人要两张卡"));
    QListView& tiles = window.roomTiles();
    // Index 1 is room 203. The rectangle is in viewport coordinates, so the mouse events go to the
    // viewport and not to the list view.
    const QRect second = tiles.visualRect(tiles.model()->index(1, 0));
    // A click comes before the double click, as with a real mouse. Only one message and one log
    // row may result from the pair.
    QTest::mouseClick(tiles.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(tiles.viewport(), Qt::LeftButton, {}, second.center());

    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos[0].startsWith(QStringLiteral("酒店宾馆系统将进行刷制  203")));
    const auto log = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT "房间号", "补刷卡原因" FROM "bkjl")"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["房间号"], QStringLiteral("203"));
    EXPECT_EQ(log[0]["补刷卡原因"], QStringLiteral("客人要两张卡"));
}

TEST_F(StayExtensionWindowTest, EmptyGridWritesAndShowsNothing)
{
    // With the card writer on, the silence below is due to the missing rooms and not to the
    // setting.
    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否有刷卡机" = 1)"));
    StayExtensionKeyCardWindow& window = open();

    click(window, "extendButton");
    click(window, "reissueButton");

    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_EQ(count("bkjl"), 0);
    EXPECT_EQ(desk.feePasses, 0);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}
