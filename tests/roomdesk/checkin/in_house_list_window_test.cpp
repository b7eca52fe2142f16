// The in-house list opened through its command on a sample hotel, with the real fee monitor
// behind the services' pass: the stays as of a fresh pass, the title-click sort, the print.

#include "platform/desk_timers.h"
#include "platform/page_renderer.h"
#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkin/in_house_list_window.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/desk/board_test_support.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Each test gets its own sample hotel with two stays, a clock standing at 14:00, and a real fee
// monitor and command table around fake screens. The members refer to one another, so their
// declaration order matters: the hotel, clock and messages come before the desk, and the desk
// before the timers, monitor and commands that use its session.
class InHouseListWindowTest : public ::testing::Test {
protected:
    InHouseListWindowTest()
    {
        // The session keeps its own desk clock; it is set to the fake time here so that both agree
        // before any fee is worked out.
        desk.session.deskClock().refresh(clock.now());
        monitor.registerWith(timers);
        // The pass is a real minute tick, which reaches the monitor registered on these timers in
        // the line above.
        desk.services.feeMonitorPass = [this] { timers.minuteTick(); };
        commands.setBoardSelection(&desk.board);
        registerCheckinWindows(commands, desk.services);
        // Checked in at 12:00: half a day of 168 by 14:00. 10001 paid 10, 10002 paid 500.
        board_test::addStay(hotel.main(), 10001, QStringLiteral("张三"), {QStringLiteral("201")});
        board_test::addStay(hotel.main(), 10002, QStringLiteral("李四"), {QStringLiteral("202")});
        // The flag for too little money is deliberately set to 否, although 10 does not cover the
        // charge of 84. The list can show 是 only if a monitor pass ran before the rows were read.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 10, "费用不足" = '否'
                                                   WHERE "业务单编号" = 10001)"));
        // The fake board does not count the stays itself. The command looks at this number and
        // refuses to open the list when it is 0.
        desk.board.rows[BoardPage::Occupied] = 2;
    }

    // Opens the list the way a user does, through its command, and hands back the window that the
    // host holds under the same id.
    InHouseListWindow& open()
    {
        EXPECT_EQ(commands.run(QStringLiteral("InHouseListWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<InHouseListWindow*>(desk.host.window(QStringLiteral("InHouseListWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The grid's column of a field, and its texts from the first row down.
    static QStringList column(QTableView& grid, const QString& field)
    {
        QAbstractItemModel& model = *grid.model();
        // An unknown field leaves this at -1, the row loop then never runs, and the empty list
        // makes the caller's comparison fail.
        int index = -1;
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString() == field)
                index = c;
        QStringList texts;
        for (int row = 0; index >= 0 && row < model.rowCount(); ++row)
            texts << model.index(row, index).data().toString();
        return texts;
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskTimers timers{desk.session.mainWindow(), desk.session.deskClock(), clock, messages};
    FeeMonitor monitor{hotel.main(), desk.session, clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

// Covers the whole life of one showing: the content after the pass, the main window locked while
// the list is open and released on closing, then the refusal when the board has no occupied room.
TEST_F(InHouseListWindowTest, FirstShowingListsEveryStayAfterAFreshMonitorPass)
{
    InHouseListWindow& window = open();
    QTableView& grid = window.grid();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("在住客人列表"));
    EXPECT_EQ(column(grid, QStringLiteral("业务单编号")), (QStringList{QStringLiteral("10001"), QStringLiteral("10002")}));
    // Both stays owe 84: 10001 has paid 10 and is short, 10002 has paid 500 and is not.
    EXPECT_EQ(column(grid, QStringLiteral("费用不足")), (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    // Two hours, from 12:00 to 14:00, are charged as half a day: 168 / 2 = 84.
    EXPECT_EQ(column(grid, QStringLiteral("当前房费")), (QStringList{QStringLiteral("84"), QStringLiteral("84")}));
    EXPECT_EQ(grid.model()->columnCount(), 18) << "rid and the 17 columns";
    // Column 0 is the rid, which the model keeps but the user does not see.
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.model()->headerData(17, Qt::Horizontal).toString(), QStringLiteral("开房时间"));
    EXPECT_FALSE(desk.session.mainWindow().isEnabled()) << "open by hand-made modality";
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();

    desk.host.close(window);
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());

    // No occupied room: refused before anything runs.
    desk.board.rows[BoardPage::Occupied] = 0;
    // Both stays are still in the database, so the refusal rests on the board's count alone.
    EXPECT_EQ(commands.run(QStringLiteral("InHouseListWindow")), DeskCommands::Outcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("当前无在住客人，不能使用在住客人查询功能！\n\r\n\r")});
}

// The sort direction lives in the session, not in the window: a click sorts by the current flag
// and then turns it for the next click.
TEST_F(InHouseListWindowTest, TitleClickSortsAndTheNextClickTurnsTheOrder)
{
    QTableView& grid = open().grid();
    int nameColumn = -1;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("客人姓名"))
            nameColumn = c;
    // Rules out -1 for a missing column and 0 for the hidden rid.
    ASSERT_GT(nameColumn, 0);

    ASSERT_TRUE(desk.session.sortAscending);
    // Emitting the header's signal stands in for a mouse click, so the test doesn't depend on
    // where the header is drawn.
    emit grid.horizontalHeader()->sectionClicked(nameColumn);
    const QStringList ascending = column(grid, QStringLiteral("客人姓名"));
    EXPECT_FALSE(desk.session.sortAscending);
    emit grid.horizontalHeader()->sectionClicked(nameColumn);
    const QStringList descending = column(grid, QStringLiteral("客人姓名"));
    EXPECT_EQ(ascending.size(), 2);
    // Only the reversal is checked, not which name comes first, so the test does not depend on how
    // the database orders Chinese text.
    EXPECT_EQ(descending, (QStringList{ascending[1], ascending[0]}));
    // Sorting must not bring the rid column back into view.
    EXPECT_TRUE(grid.isColumnHidden(0));
}

TEST_F(InHouseListWindowTest, PrintShowsTitlePageHeaderAndRecordCount)
{
    InHouseListWindow& window = open();
    window.findChild<QPushButton*>(QStringLiteral("printButton"))->click();
    // The test's preview keeps the printed document instead of showing it. The assertion must be
    // fatal, since front() below needs one entry.
    ASSERT_EQ(desk.preview.shown.size(), 1u) << messages.all.join(u'|').toStdString();
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("in_house.pdf"));
    // writePdf answers with an error text; an empty one means that the file was written.
    ASSERT_EQ(writePdf(desk.preview.shown.front(), path), QString());
    const QString text = pdfText(path);
    // The texts are looked for in the finished PDF, so the whole way from the list to the page is
    // covered. Two records fit on one page, hence 1/1.
    for (const QString& expected : {QStringLiteral("在住客人查询"), QStringLiteral("第 1/1 页"),
                                    QStringLiteral("共有 2 条记录"), QStringLiteral("张三"), QStringLiteral("李四")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
}
