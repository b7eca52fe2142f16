// A room added in the rooms window shows on the board once the window returns.
#include "platform/main_window_state.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/room_board.h"
#include "roomdesk/desk/room_desk_main_window.h"
#include "roomdesk/settings/room_settings_window.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Joins the real main window and the real rooms window over one database, to check when the board
// takes up a new room.
TEST(SettingsAndBoard, RoomAddedInTheRoomsWindowShowsOnTheBoardAfterReturn)
{
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock;
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskSession& session = desk.session;
    WindowHost& host = desk.host;
    RoomDeskMainWindow mainWindow{hotel.db(), session, host, clock, messages};
    session.mainWindow().unlock(MainWindowState::Lock::Login);  // as after a login
    RoomBoard& board = mainWindow.roomBoard();
    board.reopenViews();
    ASSERT_EQ(board.selection().rowCount(BoardPage::Clean), 30);

    // This callback is how the returning window reaches the board. It holds a reference, so it
    // must not be called once mainWindow is gone.
    desk.services.rereadBoard = [&board] { board.reopenViews(); };
    RoomSettingsWindow rooms(desk.services);
    host.open(rooms);
    auto* number = rooms.findChild<QLineEdit*>(QStringLiteral("roomNumberEdit"));
    // The window opens with an existing room filled in. Without clearing, the typed digits would
    // be added to its number, and the same goes for the code below.
    number->clear();
    QTest::keyClicks(number, QStringLiteral("909"));
    auto* code = rooms.findChild<QLineEdit*>(QStringLiteral("codeEdit"));
    code->clear();
    QTest::keyClicks(code, QStringLiteral("8909"));
    QTest::mouseClick(rooms.findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    ASSERT_EQ(messages.infos.back(), QStringLiteral("房间信息添加成功！       \n\r\n\r"));
    EXPECT_EQ(board.selection().rowCount(BoardPage::Clean), 30) << "the board waits for the return";

    QTest::mouseClick(rooms.findChild<QPushButton*>(QStringLiteral("returnButton")), Qt::LeftButton);
    // The 30 clean rooms plus 909, which was saved with the state 清洁 shown for the first room.
    EXPECT_EQ(board.selection().rowCount(BoardPage::Clean), 31);
    // The main window is usable again after the return.
    EXPECT_TRUE(session.mainWindow().isEnabled());
}
