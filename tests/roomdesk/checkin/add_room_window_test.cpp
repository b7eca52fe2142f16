// The add-room window under the offscreen platform, opened through the window host on a
// sample hotel with two stays in house: a stay chosen, rooms moved in and out, the confirm
// with scripted answers, a failure that closes. With WINDOW_SHOTS set to a folder, a picture
// of the window is written there.

#include "platform/window_host.h"
#include "roomdesk/checkin/add_room.h"
#include "roomdesk/checkin/add_room_window.h"
#include "roomdesk/checkin/room_picker.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/desk/board_view.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

// Each test gets a new fixture and so a new sample hotel. The tests work the window as a clerk
// would, clicking widgets by object name, then read the results from the database and from the
// counters of the faked desk.
class AddRoomWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager);
        // Stay 10002 is seeded before 10001, so finding 10001 in row 0 of the window's list proves
        // a sort by number and not the order of insertion.
        addStay(10002, QStringLiteral("李四"), QStringLiteral("201"));
        addStay(10001, QStringLiteral("张三"), QStringLiteral("202"));
    }

    // A stay row, its room row and its check-in record; the room occupied.
    void addStay(qint64 number, const QString& name, const QString& room)
    {
        seedStay(hotel.main(), {.number = number,
                                .shared = {{QStringLiteral("客人姓名"), name},
                                           {QStringLiteral("付款方式"), PaymentKind::cash},
                                           {QStringLiteral("预收款"), 300.0}},
                                .rooms = {{.room = room, .record = ColumnValues{{QStringLiteral("打印位置"), 1}}}}});
    }

    // The window is built here and not in SetUp, so a test can first set board.stay and prepare
    // room states. A second call would reuse the same window object.
    void open()
    {
        if (!window)
            window = std::make_unique<AddRoomWindow>(desk.services);
        host.open(*window);
        // Activation is set by hand, so that focus does not depend on what the platform does when
        // a window is shown.
        QApplication::setActiveWindow(window.get());
    }

    void click(const char* name) { window_probe::click(*window, name); }
    QString roomState(const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = ?)"), {room})
            .toString();
    }
    // Counts a stay's rows in one table. A table name cannot be bound as an SQL parameter, so it
    // is put into the text and must be a literal from the test; the stay number is bound.
    qint64 rowsOfStay(const char* table, qint64 stay)
    {
        return scalarOrFail(hotel.main(),
                            QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "业务单编号" = ?)").arg(QLatin1String(table)),
                            {stay})
            .toLongLong();
    }

    // The order of the members matters. The desk is built from the hotel, clock and messages above
    // it, the references below point into the desk, and the window comes last so that it is
    // destroyed first, while the services it was given still exist.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-05 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskSession& session = desk.session;
    WindowHost& host = desk.host;
    FakeBoardSelection& board = desk.board;
    const int& boardReads = desk.boardReads;
    const int& recounts = desk.recounts;
    std::unique_ptr<AddRoomWindow> window;
};

TEST_F(AddRoomWindowTest, RoomsAddedToTheChosenStay)
{
    // Left over by a crashed desk: the opening releases it.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '开房中' WHERE "客房号" = '301')"));
    // 10002 stands in the second row of the list, so the check of currentStay() can tell the
    // board's choice from a default to the first row.
    board.stay = 10002;
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("加房登记"));
    EXPECT_EQ(window->x(), 112);
    // The main window must be disabled while this one is open; the check after the confirm shows
    // that closing enables it again.
    EXPECT_FALSE(session.mainWindow().isEnabled());
    EXPECT_EQ(child<QLabel>(*window, "stayPanelCaption")->text(), QStringLiteral("  在住客人列表    请选择加房客人"));
    EXPECT_EQ(child<QPushButton>(*window, "confirmButton")->text(), QStringLiteral("确定加房  &A"));
    EXPECT_EQ(window->stays().rowCount(), 2);
    EXPECT_EQ(window->stays().value(0, QStringLiteral("业务单编号")).toLongLong(), 10001) << "by 业务单编号";
    EXPECT_EQ(window->currentStay(), 10002) << "the board's current stay";
    EXPECT_EQ(roomState(QStringLiteral("301")), RoomState::clean);
    EXPECT_FALSE(child<QCheckBox>(*window, "earlyMorningBox")->isVisibleTo(window.get())) << "凌晨房价 is 0";

    // Moving out with nothing picked must give a message. The whole list of infos is compared, so
    // an extra message from the opening would fail here too.
    click("moveOutButton");
    EXPECT_EQ(messages.infos, QStringList{AddRoomText::emptyPickList});
    // Rooms 201 and 202 hold the seeded stays, so the picker stands on 203.
    EXPECT_EQ(window->roomPicker().currentRoom(), QStringLiteral("203"));
    click("moveInButton");
    // The second click relies on the picker having moved on by itself: the first takes 203, this
    // one 204, and the count reads 2.
    click("moveInButton");
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::opening);
    EXPECT_EQ(child<QLabel>(*window, "countLabel")->text(), QStringLiteral("移入房间数量：  2   "));
    click("moveOutButton");
    EXPECT_EQ(child<QLabel>(*window, "countLabel")->text(), QStringLiteral("移入房间数量：  1   "));
    // Which of the two rooms was moved out is not assumed. The one still on the pick list is read
    // here, and the checks at the end work out the other from it.
    const QString kept = window->roomPicker().pickList().value(0, QStringLiteral("客房号")).toString();
    saveWindowShot(*window, "add_room");

    messages.answerNext(MessageService::No);
    click("confirmButton");
    EXPECT_TRUE(window->isVisible()) << "No keeps the window";
    EXPECT_TRUE(child<QPushButton>(*window, "confirmButton")->isEnabled());

    // Two answers are queued because the confirm asks twice: Yes goes to the question about adding
    // the room, No to the one that follows. The earlier refusal was question 0, so the text
    // checked below is question 1.
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    click("confirmButton");

    EXPECT_EQ(messages.questions.value(1), QStringLiteral("确定为客人  李四  增加右下列表中 共  1  间房间登记？      \n\r\n\r"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(session.mainWindow().isEnabled());
    // One seeded row plus one added room makes 2 in both tables, while the other stay keeps its
    // single row.
    EXPECT_EQ(rowsOfStay("krrzk", 10002), 2);
    EXPECT_EQ(rowsOfStay("rzjl", 10002), 2);
    EXPECT_EQ(rowsOfStay("krrzk", 10001), 1);
    EXPECT_EQ(roomState(kept), RoomState::occupied);
    // The room moved out before the confirm must be clean again, not left in the opening state.
    EXPECT_EQ(roomState(kept == QStringLiteral("203") ? QStringLiteral("204") : QStringLiteral("203")), RoomState::clean);
    EXPECT_GE(boardReads, 3) << "after each confirm and at the close";
    EXPECT_EQ(recounts, 1);
}

TEST_F(AddRoomWindowTest, ARefusalKeepsTheWindowAndAFailureClosesItWithThePicksReleased)
{
    board.stay = 4242;  // no such stay: the list stands on its first
    open();
    EXPECT_EQ(window->currentStay(), 10001);

    // Nothing is picked yet, so the confirm must stop with a message before it asks anything; no
    // answer is scripted for it.
    click("confirmButton");
    EXPECT_EQ(messages.infos, QStringList{AddRoomText::noRoomPicked});
    EXPECT_TRUE(window->isVisible());

    click("moveInButton");
    // The trigger makes the next check-in record fail. It can be created only after SetUp, because
    // seeding a stay writes to the same table.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "rzjl"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    messages.answerNext(MessageService::Yes);
    click("confirmButton");

    EXPECT_EQ(messages.infos.value(1), AddRoomText::failed);
    EXPECT_FALSE(window->isVisible());
    // Still the one seeded row: a room row written before the failing insert must not survive it.
    EXPECT_EQ(rowsOfStay("krrzk", 10001), 1);
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::clean);
}

}  // namespace
