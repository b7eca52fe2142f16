// The guest data, guest history and split-merge windows under the offscreen platform, over
// stays written straight into the fixture. With WINDOW_SHOTS set to a folder, a picture of
// each window is written there.

#include "roomdesk/inhouse/guest_data_edit_window.h"
#include "roomdesk/inhouse/guest_history.h"
#include "roomdesk/inhouse/guest_history_window.h"
#include "roomdesk/inhouse/split_merge.h"
#include "roomdesk/inhouse/split_merge_document_window.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/roomdesk/inhouse/stay_seed.h"
#include "tests/support/fakes.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace stay_seed;

namespace {

using window_probe::child;
using window_probe::click;

// Each test builds its own fixture: a sample hotel database with two stays, a fixed clock, a
// recorder for the messages shown and the desk services the windows are built on. A test sets the
// board or extra rows first, opens the window through desk.host, drives it with clicks and keys,
// then checks the widgets, the recorded texts and the stored rows.
class GuestWindowsTest : public ::testing::Test {
protected:
    // Stay 10021 gets two rooms and 10022 a single one. The tests lean on that: a save on 10021
    // must reach two rows, and merging room 301 away leaves 10022 with none. The sex 女 is passed
    // only with the stay 10022, not with its room.
    void SetUp() override
    {
        addStay(main(), 10021, QStringLiteral("张三"), QStringLiteral("现金"), 300, {{QStringLiteral("地址"), QStringLiteral("杭州")}});
        addRoom(main(), 10021, QStringLiteral("201"), QStringLiteral("张三"), QStringLiteral("现金"), 300,
                {{QStringLiteral("地址"), QStringLiteral("杭州")}});
        addRoom(main(), 10021, QStringLiteral("202"), QStringLiteral("张三"), QStringLiteral("现金"), 300,
                {{QStringLiteral("地址"), QStringLiteral("杭州")}});
        addStay(main(), 10022, QStringLiteral("李四"), QStringLiteral("现金"), 100,
                {{QStringLiteral("性别"), QStringLiteral("女")}, {QStringLiteral("地址"), QStringLiteral("宁波")}});
        addRoom(main(), 10022, QStringLiteral("301"), QStringLiteral("李四"), QStringLiteral("现金"), 100,
                {{QStringLiteral("地址"), QStringLiteral("宁波")}});
    }
    QSqlDatabase main() const { return hotel.main(); }

    // Finds the line edit by its object name, so renaming the widget in a window breaks the tests
    // that read it.
    static QString text(QWidget& window, const char* name) { return child<QLineEdit>(window, name)->text(); }

    // The hotel, the clock and the messages stand before the desk because its constructor takes
    // them; members are built in the order they are declared and destroyed in reverse.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
};

TEST_F(GuestWindowsTest, GuestDataKeepsTypedEntriesUnderTheMouseAndLoadsOnAChosenStay)
{
    // The board's choice has to be in place before the window opens, since the opening takes the
    // stay and the room from it. Room 202 is the second room of 10021, so the remark 备注202 below
    // shows that the chosen room was loaded and not the first one.
    desk.board.stay = 10021;
    desk.board.stayRoom = QStringLiteral("202");
    GuestDataEditWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("在住客人基本资料修改"));
    EXPECT_EQ(window.currentStay(), 10021);
    EXPECT_EQ(text(window, "remarkEdit"), QStringLiteral("备注202"));
    EXPECT_TRUE(child<QRadioButton>(window, "maleButton")->isChecked());
    // The room rows have no guest kind: the opening shows "散客".
    EXPECT_EQ(child<QComboBox>(window, "guestKindBox")->currentText(), QStringLiteral("散客"));

    // This name is typed but not saved, so a reload of stay 10021 would put 张三 back and give
    // itself away.
    child<QLineEdit>(window, "nameEdit")->setText(QStringLiteral("张珊"));
    // The tile rectangle is in viewport coordinates, so the mouse events go to the viewport and
    // not to the view. The moves press no button.
    QListView& tiles = window.stayTiles();
    const QRect second = tiles.visualRect(tiles.model()->index(1, 0));
    for (const QPoint& at : {second.center(), second.topLeft() + QPoint(2, 2), QPoint(3, 3)})
        QTest::mouseMove(tiles.viewport(), at);
    EXPECT_EQ(text(window, "nameEdit"), QStringLiteral("张珊"));
    EXPECT_EQ(window.currentStay(), 10021);
    saveWindowShot(window, "guest_data_edit_window");

    click(window, "saveButton");
    EXPECT_EQ(messages.infos, QStringList{GuestDataText::saved});
    EXPECT_EQ(desk.boardReads, 1);
    // Two rows are the two rooms of 10021, though the window was opened on 202 alone.
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT COUNT(*) FROM "krrzk" WHERE "客人姓名" = '张珊')")).toInt(), 2);

    // A click on another stay loads it, without the opening's replacements; so does a key.
    QTest::mouseClick(tiles.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(window.currentStay(), 10022);
    EXPECT_EQ(text(window, "nameEdit"), QStringLiteral("李四"));
    EXPECT_TRUE(child<QRadioButton>(window, "femaleButton")->isChecked());
    EXPECT_EQ(child<QComboBox>(window, "guestKindBox")->currentText(), QString());
    EXPECT_EQ(text(window, "remarkEdit"), QStringLiteral("备注301"));
    // Left moves from the second tile back to the first. The name now comes from the stored row,
    // which the save changed from 张三 to 张珊.
    QTest::keyClick(&tiles, Qt::Key_Left);
    EXPECT_EQ(window.currentStay(), 10021);
    EXPECT_EQ(text(window, "nameEdit"), QStringLiteral("张珊"));
    // The save wrote room 202's remark to every room of the stay.
    EXPECT_EQ(text(window, "remarkEdit"), QStringLiteral("备注202"));
}

TEST_F(GuestWindowsTest, GuestHistoryLoadsTheMarksOnShowSearchSortAndKeyMove)
{
    // The insertion order matters: 王五 is the first row, shown at opening, and 李四 is the second,
    // reached with one Down key and later expected as guest 2.
    for (const auto& [name, category, habits] :
         {std::tuple{"王五", "黑名单", "吸烟"}, std::tuple{"李四", "尊贵", "高楼层"}, std::tuple{"张三", "普通", ""}})
        insertOrFail(main(), "lskr",
                     {{QStringLiteral("姓名"), QString::fromUtf8(name)}, {QStringLiteral("类别"), QString::fromUtf8(category)},
                      {QStringLiteral("习惯"), QString::fromUtf8(habits)}});
    // Only 李四 gets a past stay, so the record grid must hold exactly one row when that guest
    // becomes current.
    addHistory(main(), 10022, QStringLiteral("李四"), QStringLiteral("ID-李四"));
    GuestHistoryWindow window(desk.services);
    desk.host.open(window);
    auto* grid = child<QTableView>(window, "guestGrid");
    auto* category = child<QComboBox>(window, "categoryBox");
    auto* records = child<QTableView>(window, "recordGrid");
    // No key has been pressed yet: the opening alone loads the first guest's marks.
    EXPECT_EQ(category->currentText(), QStringLiteral("黑名单"));
    EXPECT_EQ(text(window, "habitsEdit"), QStringLiteral("吸烟"));

    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(category->currentText(), QStringLiteral("尊贵"));
    EXPECT_EQ(records->model()->rowCount(), 1);  // 李四's stay, room 301
    saveWindowShot(window, "guest_history_window");

    // An unsaved mark gives way to the current guest's after a sort.
    category->setEditText(QStringLiteral("黑名单"));
    // The header's signal is emitted directly, which has the effect of a click on column 1 without
    // working out where the header lies.
    grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(window.currentGuest(), 2);
    EXPECT_EQ(category->currentText(), QStringLiteral("尊贵"));

    // The typed 黑名单 again belongs to 李四 and is unsaved; the search must replace it with the 普通
    // stored for 张三.
    category->setEditText(QStringLiteral("黑名单"));
    child<QLineEdit>(window, "searchNameEdit")->setText(QStringLiteral("张三"));
    click(window, "searchButton");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(category->currentText(), QStringLiteral("普通"));
    category->setEditText(QStringLiteral("常客"));
    click(window, "saveButton");
    EXPECT_EQ(messages.infos, QStringList{GuestHistoryText::marked});
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT "类别" FROM "lskr" WHERE "姓名" = '张三')")).toString(),
              QStringLiteral("常客"));

    // 张 is only the start of 张三, and it finds nobody: the search wants the whole name. After a
    // search without a hit the grid goes back to all three guests.
    child<QLineEdit>(window, "searchNameEdit")->setText(QStringLiteral("张"));
    click(window, "searchButton");
    EXPECT_EQ(messages.infos.last(), GuestHistoryText::notFound);
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

// Years of guests: the list counts them all and reads only the rows its grid shows; the last
// guest, reached by the keys, brings its marks.
TEST_F(GuestWindowsTest, GuestHistoryReadsOnlyTheRowsTheGridShows)
{
    // The recursion counts i from 0 to 1999, which makes 2000 guests, the last with the habits
    // 习惯1999.
    execOrFail(main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1999)
        INSERT INTO "lskr" ("姓名", "类别", "习惯") SELECT '客' || "i", '普通', '习惯' || "i" FROM "n")"));
    GuestHistoryWindow window(desk.services);
    desk.host.open(window);
    auto* grid = child<QTableView>(window, "guestGrid");
    EXPECT_EQ(grid->model()->rowCount(), 2000);
    // The bound is loose on purpose of the grid's size: reading the whole list would give 2000.
    EXPECT_LT(window_probe::rowsRead(*grid->model()), 500);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text(window, "habitsEdit"), QStringLiteral("习惯1999"));
    // The jump to the last row must not read the rows passed over, so the count stays below 500
    // here too.
    EXPECT_LT(window_probe::rowsRead(*grid->model()), 500);
}

TEST_F(GuestWindowsTest, SplitMergeMovesTheChosenRoomAndRefillsItsChoices)
{
    // The stored number is the last one used: 10050 makes the window offer 10051, and after the
    // split takes that number it offers 10052.
    execOrFail(main(), QStringLiteral(R"(UPDATE "ywdbh" SET "业务单编号" = 10050)"));
    SplitMergeDocumentWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("拆并业务单"));
    auto* targets = child<QComboBox>(window, "targetBox");
    EXPECT_EQ(targets->count(), 2);
    // An entry shows the stay number, three blanks and the guest's name, while the bare number
    // travels as the item's data.
    EXPECT_EQ(targets->itemText(1), QStringLiteral("10022   李四"));
    EXPECT_EQ(targets->itemData(1).toLongLong(), 10022);
    EXPECT_EQ(text(window, "nextNumberEdit"), QStringLiteral("10051"));
    saveWindowShot(window, "split_merge_document_window");

    // Room 301 is 10022's last room: merged into 10021, its stay leaves the list.
    auto* grid = child<QTableView>(window, "roomGrid");
    // The grid lists 201, 202 and 301, so row 2 is room 301; target 0 is stay 10021.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    targets->setCurrentIndex(0);
    // The answer is queued before the click because the question is asked while the click is still
    // being handled.
    messages.answerNext(MessageService::Yes);
    click(window, "mergeButton");
    EXPECT_EQ(messages.infos.last(), SplitMergeText::mergedLast);
    EXPECT_EQ(targets->count(), 1);
    EXPECT_EQ(desk.boardReads, 1);

    // All three rooms now belong to 10021. The split gives the chosen one a stay of its own, which
    // brings the targets from one back to two.
    messages.answerNext(MessageService::Yes);
    click(window, "splitButton");
    EXPECT_EQ(messages.infos.last(), SplitMergeText::split);
    EXPECT_EQ(text(window, "nextNumberEdit"), QStringLiteral("10052"));
    EXPECT_EQ(targets->count(), 2);
    // The count runs on through the test: one board read for the merge and one for the split.
    EXPECT_EQ(desk.boardReads, 2);
}

}  // namespace
