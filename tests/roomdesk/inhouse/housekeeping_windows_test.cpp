// The housekeeping windows under the offscreen platform, opened through the window host over
// the board's rooms as the board hands them over: a cleaner typed by staff number, the
// registrations through their buttons, and the cleaning records queried, corrected after a
// (fake) confirmation and printed to a PDF that is read back. With WINDOW_SHOTS set to a
// folder, a picture of each window is written there.

#include "platform/keyed_ledger_model.h"
#include "platform/page_renderer.h"
#include "roomdesk/access/permission_confirm_dialog.h"
#include "platform/window_host.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/inhouse/cleaning_records_query_window.h"
#include "roomdesk/inhouse/occupied_room_cleaning_window.h"
#include "roomdesk/inhouse/repair_completion_window.h"
#include "roomdesk/inhouse/room_cleaning_window.h"
#include "roomdesk/inhouse/room_inspection_window.h"
#include "schema/date_time_text.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// Each test prepares the board's choice in desk.board, opens a window through desk.host and works
// it by its buttons and fields. The outcome is read from the recorded messages, from the tables
// and from the desk's counters for board reads and recounts. Rooms are put into a state directly
// in the database.
class HousekeepingWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { desk.session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager); }

    // Changes the state alone and leaves the inspection mark as it was.
    void setState(const QString& room, const QString& state)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"), {state, room});
    }
    QString state(const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = ?)"), {room})
            .toString();
    }
    int cleanings() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "bj")")).toInt(); }


    // The desk takes the hotel's database, the clock and the messages in its constructor, so it
    // has to be declared after them.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
};

}  // namespace

TEST_F(HousekeepingWindowsTest, CleaningAllRoomsWithACleanerTypedByStaffNumber)
{
    for (const char* room : {"201", "202"})
        setState(QString::fromLatin1(room), RoomState::cleaning);
    // The board hands over the number of rows, the current room and the whole list of its cleaning
    // page. With AllRooms the window works on the list, so both rooms must get a record though
    // only 201 is current.
    desk.board.rows[BoardPage::Cleaning] = 2;
    desk.board.rooms[BoardPage::Cleaning] = QStringLiteral("201");
    desk.board.pageRoomLists[BoardPage::Cleaning] = {QStringLiteral("201"), QStringLiteral("202")};
    RoomCleaningWindow window(desk.services);
    // The mode is set before the window is opened, as is the board's choice.
    window.setCleaningMode(CleaningMode::AllRooms);
    desk.host.open(window);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("房间清扫登记"));
    EXPECT_EQ(child<QLineEdit>(window, "noteEdit")->text(), QStringLiteral(" "));
    auto* cleaner = child<QComboBox>(window, "cleanerBox");
    EXPECT_EQ(cleaner->count(), 1) << "the attendants only";
    // No cleaner is chosen yet: the window says so and stays open for another try.
    click(window, "confirmButton");
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("请选择清洁该房间的保洁人员！             \n\r\n\r"));
    EXPECT_TRUE(window.isVisible());

    // The staff number is typed key by key, and Return turns 0103 into the name 赵芳, which is what
    // the records need.
    QTest::keyClicks(cleaner->lineEdit(), QStringLiteral("0103"));
    QTest::keyClick(cleaner->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(cleaner->currentText(), QStringLiteral("赵芳"));
    saveWindowShot(window, "room_cleaning_window");
    click(window, "confirmButton");

    EXPECT_EQ(messages.infos.value(1), QStringLiteral("房间清洁登记成功！     \n\r\n\r"));
    EXPECT_FALSE(window.isVisible());
    // One record for each room on the page; the first, refused click left none.
    EXPECT_EQ(cleanings(), 2);
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::clean);
    // Only the registration that went through asks for a recount.
    EXPECT_EQ(desk.recounts, 1);
}

TEST_F(HousekeepingWindowsTest, CleaningOneRoomChangedElsewhereClosesAndReadsTheBoard)
{
    desk.board.rooms[BoardPage::Cleaning] = QStringLiteral("201");  // clean by now
    RoomCleaningWindow window(desk.services);
    window.setCleaningMode(CleaningMode::CurrentRoom);
    desk.host.open(window);
    // The name is entered directly, so the refusal below comes from the room and not from a
    // missing cleaner.
    child<QComboBox>(window, "cleanerBox")->setEditText(QStringLiteral("赵芳"));
    click(window, "confirmButton");
    EXPECT_EQ(messages.infos, QStringList{RoomStateText::changed});
    EXPECT_FALSE(window.isVisible());
    // A room changed elsewhere means the board is out of date, so it is read again. Nothing was
    // cleaned, hence no recount and no record.
    EXPECT_EQ(desk.boardReads, 1);
    EXPECT_EQ(desk.recounts, 0);
    EXPECT_EQ(cleanings(), 0);
}

TEST_F(HousekeepingWindowsTest, OccupiedRoomCleaningRecordsWithoutAStateChange)
{
    setState(QStringLiteral("202"), RoomState::occupied);
    desk.board.rooms[BoardPage::Occupied] = QStringLiteral("202");
    OccupiedRoomCleaningWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("在住房间清洁登记"));
    click(window, "confirmButton");
    // This window's text has one more blank before the line break than the one in the room
    // cleaning window.
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("请选择清洁该房间的保洁人员！              \n\r\n\r"));
    // Picks the first cleaner in the list, the other way to fill the box besides typing a number.
    child<QComboBox>(window, "cleanerBox")->setCurrentIndex(0);
    saveWindowShot(window, "occupied_room_cleaning_window");
    click(window, "confirmButton");
    EXPECT_EQ(messages.infos.value(1), QStringLiteral("房间清洁登记成功！     \n\r\n\r"));
    EXPECT_EQ(cleanings(), 1);
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::occupied);
}

TEST_F(HousekeepingWindowsTest, RepairEndShowsTheOpenRecordOrDisablesTheConfirm)
{
    // The state is set without a repair record, so the window has nothing to close: it reports
    // this at opening and keeps the confirm button disabled.
    setState(QStringLiteral("201"), RoomState::repair);
    desk.board.rooms[BoardPage::Repair] = QStringLiteral("201");
    RepairCompletionWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("在维修登记中查无此房间报修记录，请先报修！    \n\r\n\r")});
    EXPECT_FALSE(child<QPushButton>(window, "confirmButton")->isEnabled());
    // Closing the window reads the board, even though nothing was registered.
    desk.host.close(window);
    EXPECT_EQ(desk.boardReads, 1);

    // The room goes back to clean because sendRoomToRepair expects that state; this time a record
    // is made along with the change.
    setState(QStringLiteral("201"), RoomState::clean);
    ASSERT_EQ(sendRoomToRepair(hotel.main(), QStringLiteral("201"), RoomState::clean, clock.now()).outcome,
              StateChangeOutcome::Changed);
    // The same window object is opened a second time. It has to look for the record again and
    // enable the button it disabled before.
    desk.host.open(window);
    EXPECT_TRUE(child<QPushButton>(window, "confirmButton")->isEnabled());
    // The time shown is the fake clock's, which was passed in when the room was sent to repair.
    EXPECT_EQ(child<QLabel>(window, "reportedLabel")->text(), QStringLiteral("2024-03-01 14:00:00"));
    EXPECT_TRUE(child<QRadioButton>(window, "toCleanRadio")->isChecked());
    // The repairer's field turns a staff number into a name on Return as well, and the name is
    // what ends up in the record.
    child<QLineEdit>(window, "repairerEdit")->setText(QStringLiteral("0103"));
    QTest::keyClick(child<QLineEdit>(window, "repairerEdit"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(window, "repairerEdit")->text(), QStringLiteral("赵芳"));
    // The window starts with the room going to clean. Choosing the other way here is what makes
    // the state expected below cleaning.
    child<QRadioButton>(window, "toCleaningRadio")->setChecked(true);
    saveWindowShot(window, "repair_completion_window");
    click(window, "confirmButton");
    // The last message is checked because the list still holds the notice from the first opening.
    EXPECT_EQ(messages.infos.last(), QStringLiteral("维修登记成功！   \n\r\n\r"));
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::cleaning);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "维修人员" FROM "wxjl")")).toString(),
              QStringLiteral("赵芳"));
}

TEST_F(HousekeepingWindowsTest, InspectionStartsOnTheBoardsRoomAndMarksIt)
{
    for (const char* room : {"201", "202"})
        setState(QString::fromLatin1(room), RoomState::occupied);
    // Room 202 is the second occupied room, so starting on it shows that the window follows the
    // board and not simply the first row.
    desk.board.rooms[BoardPage::Occupied] = QStringLiteral("202");
    RoomInspectionWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(window.rooms().rowCount(), 2);
    EXPECT_EQ(window.rooms().currentValue(QStringLiteral("客房号")).toString(), QStringLiteral("202"));
    click(window, "inspectButton");
    // The second click meets the mark just stored and is refused. The window stays open after
    // both, unlike the registrations that close on success.
    click(window, "inspectButton");
    EXPECT_EQ(messages.infos, (QStringList{QStringLiteral("查房登记成功！        \n\r\n\r"),
                                            QStringLiteral("该房间已查房登记，不能再进行查房登记操作！        \n\r\n\r")}));
    // The window's own list shows the new mark, so it was brought up to date after the inspection.
    EXPECT_EQ(window.rooms().currentValue(QStringLiteral("是否查房")).toString(), QStringLiteral("查"));
    EXPECT_TRUE(window.isVisible());
    saveWindowShot(window, "room_inspection_window");
    desk.host.close(window);
    // The board is read once in all, whatever the number of clicks.
    EXPECT_EQ(desk.boardReads, 1);
}

TEST_F(HousekeepingWindowsTest, CleaningRecordsQueryCorrectionAndPrint)
{
    // The times are chosen for the query below: one exactly at midnight, one later the same day,
    // and one of another cleaner.
    const char* rows[][2] = {{"赵芳", "2024-03-01 00:00:00"}, {"赵芳", "2024-03-01 09:30:00"}, {"钱红", "2024-03-01 10:00:00"}};
    for (const auto& row : rows)
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "bj" ("保洁员", "房间号", "清洁时间", "保洁工费", "备注")
            VALUES (?, '201', ?, 5, ' '))"),
                   {QString::fromUtf8(row[0]), QString::fromLatin1(row[1])});
    CleaningRecordsQueryWindow window(desk.services);
    desk.host.open(window);
    // The opening lists all three records, before any condition is applied.
    EXPECT_EQ(window.records().rowCount(), 3);
    EXPECT_FALSE(child<QGroupBox>(window, "correctionPanel")->isVisible());
    EXPECT_EQ(child<QTimeEdit>(window, "fromTimeEdit")->text(), QStringLiteral("0:00:01"));

    click(window, "queryButton");  // 赵芳, the first cleaner, today from 0:00:01
    // The midnight record lies one second before the start of the range and 钱红's belongs to
    // another cleaner, so only the one of 09:30 remains.
    ASSERT_EQ(window.records().rowCount(), 1);
    // The rid is kept because the next query replaces the list, and the corrected record can then
    // no longer be found by its row.
    const qint64 rid = window.records().value(0, QStringLiteral("rid")).toLongLong();

    click(window, "correctButton");
    EXPECT_TRUE(window.permissionDialog().isVisible());
    // The window is told of the confirmation directly and the dialog closed by hand, so no
    // administrator has to be entered. The correction panel appears only after this step.
    window.permissionConfirmed(ConfirmTrigger::Button);  // an administrator confirmed
    window.permissionDialog().close();
    EXPECT_EQ(messages.infos.last(), permissionConfirmedText(PermissionWindow::CleaningRecords, ConfirmTrigger::Button));
    EXPECT_TRUE(child<QGroupBox>(window, "correctionPanel")->isVisible());
    EXPECT_EQ(child<QDateEdit>(window, "correctDateEdit")->date(), QDate(2024, 3, 1));
    // Only the time is changed; the date stays as the panel loaded it from the record.
    child<QTimeEdit>(window, "correctTimeEdit")->setTime(QTime(11, 5, 0));
    saveWindowShot(window, "cleaning_records_query_window");
    // A query before the save: the panel's record is saved all the same.
    child<QComboBox>(window, "cleanerBox")->setEditText(QStringLiteral("钱红"));
    click(window, "queryButton");
    click(window, "saveCorrectionButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("修改完毕！      \n\r\n\r"));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "清洁时间" FROM "bj" WHERE "rid" = ?)"), {rid}).toString(),
              QStringLiteral("2024-03-01 11:05:00"));
    // 钱红's record was the one listed at the moment of saving, so its unchanged time shows that the
    // save went by the panel's record and not by the list.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "清洁时间" FROM "bj" WHERE "保洁员" = '钱红')")).toString(),
              QStringLiteral("2024-03-01 10:00:00"));

    // The print takes the list as it stands after the last query, which is 钱红's single record; the
    // text checked below therefore counts one.
    click(window, "printButton");
    // Stops the test if no preview was shown, since front() on an empty container is undefined.
    // The messages are printed with the failure, as they may tell why.
    ASSERT_EQ(desk.preview.shown.size(), 1u) << messages.all.join(u'|').toStdString();
    // The PDF goes into the fixture's own folder.
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("cleanings.pdf"));
    ASSERT_EQ(writePdf(desk.preview.shown.front(), path), QString());
    const QString text = pdfText(path);
    for (const QString& expected : {QStringLiteral("清洁房间记录查询"), QStringLiteral("第 1/1 页"),
                                    QStringLiteral("打印日期: 2024-03-01 14:00:00"), QStringLiteral("共有 1 条记录")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
}

// Years of cleaning records: the list counts them all and reads only the rows its grid shows,
// at opening and at the last row.
TEST_F(HousekeepingWindowsTest, CleaningRecordsReadOnlyTheRowsTheGridShows)
{
    // The recursion runs from 0 to 1999 and makes 2000 records. All have the same time, so the
    // room number R0 to R1999 is what tells them apart.
    execOrFail(hotel.main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1999)
        INSERT INTO "bj" ("保洁员", "房间号", "清洁时间", "保洁工费", "备注")
        SELECT '赵芳', 'R' || "i", '2024-03-01 09:30:00', 5, ' ' FROM "n")"));
    CleaningRecordsQueryWindow window(desk.services);
    desk.host.open(window);
    auto* grid = child<QTableView>(window, "recordGrid");
    EXPECT_EQ(grid->model()->rowCount(), 2000);
    // Reading the whole list would give 2000, far above this bound.
    EXPECT_LT(window_probe::rowsRead(*grid->model()), 500);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 1999);
    // Reading this cell shows that the last row really holds its record and not a blank
    // placeholder.
    EXPECT_EQ(grid->model()->index(1999, 2).data().toString(), QStringLiteral("R1999"));
    // Going to the end must load only the rows around it and not the ones in between.
    EXPECT_LT(window_probe::rowsRead(*grid->model()), 500);
}
