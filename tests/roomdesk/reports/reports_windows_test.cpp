// The statistics windows opened through their commands: the inputs at showing, runs, messages,
// the print buttons, the sort shared with another grid, closing, and the prints as PDFs.

#include "platform/keyed_query_model.h"
#include "platform/page_renderer.h"
#include "platform/text_format.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/reports/average_rent_window.h"
#include "roomdesk/reports/fee_summary_window.h"
#include "roomdesk/reports/guest_origin_stats_window.h"
#include "roomdesk/reports/occupancy_rate_stats_window.h"
#include "roomdesk/reports/rent_statistics.h"
#include "roomdesk/reports/reports_windows.h"
#include "schema/sql_run.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace window_probe;

// Members are built in the order they are declared and the later ones use the earlier: desk needs
// the hotel, clock and messages, and commands needs the desk. Keep that order when adding one.
class ReportsWindowsTest : public ::testing::Test {
protected:
    // Runs once the members exist. The commands open a window by its id, so the ids must be
    // registered before the first open().
    ReportsWindowsTest() { registerReportsWindows(commands, desk.services); }

    // Opens a window the way the desk does, by running its command, then fetches it from the host
    // under the same id and checks that it has the expected class. If the command fails, the
    // messages recorded so far are printed to show why.
    template <typename W>
    W& open(const char* id)
    {
        EXPECT_EQ(commands.run(QString::fromUtf8(id)), DeskCommands::Outcome::Opened) << messages.all.join(u'|').toStdString();
        auto* shown = dynamic_cast<W*>(desk.host.window(QString::fromUtf8(id)));
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    // The table name is pasted into the text because SQL takes no bound parameter in place of an
    // identifier.
    int rows(const char* table)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QString::fromUtf8(table))).toInt();
    }

    // The last preview written as a PDF and read back.
    QString lastPrintText(const char* name)
    {
        // EXPECT records the failure but does not stop, and ASSERT cannot be used in a function
        // that returns a value. The explicit return keeps back() from being called on an empty
        // list.
        EXPECT_FALSE(desk.preview.shown.empty()) << messages.all.join(u'|').toStdString();
        if (desk.preview.shown.empty())
            return {};
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(name) + QStringLiteral(".pdf"));
        // writePdf() returns an error text, empty on success. The name given by the caller decides
        // just the file name, so each print of a test keeps its own file.
        EXPECT_EQ(writePdf(desk.preview.shown.back(), path), QString());
        return pdfText(path);
    }

    // Uses the hotel's first room type, so the amount belongs to a type the summary has a row for.
    void ledger(const char* guest, qint64 number, double total, const char* day)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywk"),
                              {{QStringLiteral("业务单编号"), number},
                               {QStringLiteral("房间号"), QStringLiteral("101")},
                               {QStringLiteral("房间类型"), roomType},
                               {QStringLiteral("计费方式"), QStringLiteral("天")},
                               {QStringLiteral("客人姓名"), QString::fromUtf8(guest)},
                               {QStringLiteral("合计金额"), total},
                               {QStringLiteral("审核日期"), QString::fromUtf8(day)}})
                        .ok());
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    // The windows take their opening values from this clock: 2024-03-11 for the day, 2024-03 for
    // the month, 2024 for the year, and the day before for the fee summary's dates.
    FakeSystemClock clock{QStringLiteral("2024-03-11 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
    // Read from the sample hotel and not written as a number, so the row counts expected below
    // follow the sample when it changes.
    int roomTypes = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "fjlx")")).toInt();
    QString roomType = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "房型" FROM "fjlx" ORDER BY "rid" LIMIT 1)")).toString();
};

// Looks for each part on its own: neither their order nor how often they occur is checked. On
// failure the whole text is printed.
void expectContains(const QString& text, const QStringList& expected)
{
    for (const QString& part : expected)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " not in " << text.toStdString();
}

TEST_F(ReportsWindowsTest, AverageRentWindowsShowTheirPeriodAndCloseEmptiesTheTable)
{
    ASSERT_GT(roomTypes, 0);
    // Three day rooms of one type, (100 + 100 + 100.7) / 3 = 100.2333…, an average that does not
    // end, to check how many digits the grid and the print show.
    for (const double price : {100.0, 100.0, 100.7})
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                              {{QStringLiteral("房间类型"), roomType},
                               {QStringLiteral("开房时间"), QStringLiteral("2024-03-11 08:00:00")},
                               {QStringLiteral("计费方式"), QStringLiteral("天")},
                               {QStringLiteral("开房价"), price}})
                        .ok());
    auto& daily = open<DailyAverageRentWindow>("DailyAverageRentWindow");
    EXPECT_EQ(daily.windowTitle(), QStringLiteral("每日出租均价统计"));
    EXPECT_EQ(child<QDateEdit>(daily, "dayEdit")->date(), QDate(2024, 3, 11));
    click(daily, "runButton");
    // The run has to reach both places: the stored table, and the model behind the grid, which
    // must be read again after the write.
    EXPECT_EQ(rows("jjtj"), roomTypes);
    EXPECT_EQ(daily.rows().rowCount(), roomTypes);
    // Finds the column by field name, so a new order of columns does not break the checks, and
    // takes the text as displayed, not the raw number.
    const auto shown = [&](int row, const char* field) {
        return daily.rows().index(row, daily.rows().fieldIndex(QString::fromUtf8(field))).data().toString();
    };
    EXPECT_EQ(shown(0, "日租房均价"), QStringLiteral("100.233333333"));
    EXPECT_EQ(shown(0, "钟点房均价"), QString()) << "no hourly room: empty";
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "日期" FROM "jjtj" LIMIT 1)")).toString(), QStringLiteral("2024-03-11"));
    saveWindowShot(daily, "daily_average_rent_window");
    click(daily, "printButton");
    expectContains(lastPrintText("daily"), {QStringLiteral("每日出租均价统计"), QStringLiteral("第 1/1 页"),
                                            QStringLiteral("打印日期: 2024-03-11 10:00:00"),
                                            QStringLiteral("共有 %1 条记录").arg(roomTypes), roomType,
                                            QStringLiteral("100.233333333"), QStringLiteral("数量合计")});
    desk.host.close(daily);
    // Closing a rent window empties jjtj, so the monthly window starts without rows and those
    // counted there come from its own run.
    EXPECT_EQ(rows("jjtj"), 0);

    auto& monthly = open<MonthlyAverageRentWindow>("MonthlyAverageRentWindow");
    EXPECT_EQ(child<QLineEdit>(monthly, "periodEdit")->text(), QStringLiteral("2024-03"));
    // A good run first, so there are rows for the refused one to leave alone.
    click(monthly, "runButton");
    type(monthly, "periodEdit", QStringLiteral("2024-13"));
    click(monthly, "runButton");
    EXPECT_EQ(messages.infos.last(), RentStatisticsText::invalidMonth);
    EXPECT_EQ(rows("jjtj"), roomTypes) << "an unreadable month leaves the rows";
    saveWindowShot(monthly, "monthly_average_rent_window");
    desk.host.close(monthly);
    EXPECT_EQ(rows("jjtj"), 0);

    auto& yearly = open<YearlyAverageRentWindow>("YearlyAverageRentWindow");
    EXPECT_EQ(child<QLineEdit>(yearly, "periodEdit")->text(), QStringLiteral("2024"));
    type(yearly, "periodEdit", QStringLiteral("abcd"));
    click(yearly, "runButton");
    EXPECT_EQ(messages.infos.last(), RentStatisticsText::invalidYear);
    saveWindowShot(yearly, "yearly_average_rent_window");
}

// The sort direction lives in the desk's session and not in a grid. A click in one window flips
// it, and a click in another flips it back, so after two clicks it equals the value at the start.
TEST_F(ReportsWindowsTest, TitleClicksShareTheDesksSortToggle)
{
    auto& daily = open<DailyAverageRentWindow>("DailyAverageRentWindow");
    click(daily, "runButton");
    const bool before = desk.session.sortAscending;
    // Counted from 0, so a column added to the select before this one moves the number.
    const int totals = 8;  // 总额合计 of the select
    // Emitting the header's signal stands for the click and needs no mouse position or visible
    // column.
    emit daily.grid().horizontalHeader()->sectionClicked(totals);
    EXPECT_NE(desk.session.sortAscending, before);
    // Sorting reads the rows again, and none may be lost or doubled by it.
    EXPECT_EQ(daily.rows().rowCount(), roomTypes);
    desk.host.close(daily);

    auto& origins = open<GuestOriginStatsWindow>("GuestOriginStatsWindow");
    // This window has had no run; a title click flips the toggle even over an empty grid.
    emit child<QTableView>(origins, "originGrid")->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(desk.session.sortAscending, before) << "the next click on another grid takes the flipped toggle";
}

TEST_F(ReportsWindowsTest, FeeSummaryEnablesItsPrintsOnlyAfterASuccess)
{
    // Neither row has number 10000, the value the document box opens with, so the first query
    // below finds nothing without any typing.
    ledger("O'Brien", 10001, 180, "2024-03-10");
    ledger("张三", 10002, 200, "2024-03-09");
    auto& window = open<FeeSummaryWindow>("FeeSummaryWindow");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("费用查询汇总统计"));
    // Both dates open on the day before the clock's.
    EXPECT_EQ(child<QDateEdit>(window, "fromDateEdit")->date(), QDate(2024, 3, 10));
    EXPECT_EQ(child<QDateEdit>(window, "toDateEdit")->date(), QDate(2024, 3, 10));
    EXPECT_EQ(child<QSpinBox>(window, "documentBox")->value(), 10000);
    EXPECT_TRUE(child<QRadioButton>(window, "byDatesRadio")->isChecked());
    auto* printSummary = child<QPushButton>(window, "printSummaryButton");
    auto* printLedger = child<QPushButton>(window, "printLedgerButton");
    EXPECT_FALSE(printSummary->isEnabled());
    EXPECT_FALSE(printLedger->isEnabled());

    // Nothing for the document 10000: the message, jjtj emptied, the prints still disabled.
    child<QRadioButton>(window, "byDocumentRadio")->setChecked(true);
    // Fills jjtj behind the window's back, so that 0 rows after the query shows the query emptied
    // it.
    ASSERT_TRUE(averageRentOfYear(hotel.main(), QStringLiteral("2024")).outcome == OperationOutcome::Committed);
    click(window, "queryButton");
    EXPECT_EQ(messages.infos.last(), RentStatisticsText::noDocument);
    EXPECT_EQ(rows("jjtj"), 0);
    EXPECT_FALSE(printSummary->isEnabled());

    child<QRadioButton>(window, "byNameRadio")->setChecked(true);
    type(window, "guestNameEdit", QStringLiteral("O'Brien"));
    click(window, "queryButton");
    // The summary has a row for each room type even though one ledger line was found; the ledger
    // grid holds just that line.
    EXPECT_EQ(rows("jjtj"), roomTypes);
    EXPECT_EQ(window.ledger().rowCount(), 1);
    EXPECT_TRUE(printSummary->isEnabled());
    EXPECT_TRUE(printLedger->isEnabled());
    saveWindowShot(window, "fee_summary_window");

    click(window, "printSummaryButton");
    expectContains(lastPrintText("fee_summary"), {QStringLiteral("费用查询汇总统计"), roomType,
                                                  QStringLiteral("共有 %1 条记录").arg(roomTypes)});
    // The ledger print counts its own lines, 1, where the summary print above counts room types.
    click(window, "printLedgerButton");
    expectContains(lastPrintText("fee_ledger"), {QStringLiteral("费用查询汇总统计"), QStringLiteral("O'Brien"),
                                                 QStringLiteral("10001"), QStringLiteral("审核日期"), QStringLiteral("2024-03-10"),
                                                 QStringLiteral("共有 1 条记录")});

    // Unlike the rent windows, this one leaves jjtj filled at closing. Opened again, it still
    // starts with the prints disabled: they depend on a query in this showing, not on rows in the
    // table. The choice is back on the dates as well.
    desk.host.close(window);
    EXPECT_EQ(rows("jjtj"), roomTypes) << "closing keeps the rows";
    auto& again = open<FeeSummaryWindow>("FeeSummaryWindow");
    EXPECT_FALSE(child<QPushButton>(again, "printSummaryButton")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(again, "byDatesRadio")->isChecked());
}

TEST_F(ReportsWindowsTest, GuestOriginsStartEmptyAtEachShowing)
{
    for (const char* place : {"浙江", "北京", "浙江"})
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "lskr" ("籍贯", "入住次数") VALUES (?, 1))"), {QString::fromUtf8(place)});
    // A leftover row, put in before the window opens, to show that the showing itself empties
    // jgtj.
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "jgtj" ("籍贯") VALUES ('旧'))"));
    auto& window = open<GuestOriginStatsWindow>("GuestOriginStatsWindow");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("入住籍贯统计"));
    EXPECT_EQ(rows("jgtj"), 0);
    EXPECT_EQ(window.rows().rowCount(), 0);
    click(window, "runButton");
    // Three guests from two places give two rows. 浙江 has two of the three, printed below as 66.67.
    EXPECT_EQ(window.rows().rowCount(), 2);
    saveWindowShot(window, "guest_origin_stats_window");
    click(window, "printButton");
    expectContains(lastPrintText("origins"), {QStringLiteral("入住籍贯统计"), QStringLiteral("浙江"),
                                              QStringLiteral("66.67"), QStringLiteral("共有 2 条记录")});
    desk.host.close(window);
    EXPECT_EQ(rows("jgtj"), 2) << "the rows stay until the next showing";
}

TEST_F(ReportsWindowsTest, OccupancyIsComputedAtShowingAndPrintsItsFourLines)
{
    // One stay that is both a group and an hourly one: it counts in the group line and again in
    // the hourly line, while the line for single guests stays at 0.
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "性质", "计费方式") VALUES (1, '101', '团队', '小时'))"));
    const int rooms = rows("kfztk");
    auto& window = open<OccupancyRateStatsWindow>("OccupancyRateStatsWindow");
    // The expected share is worked out from the sample's room count. The trailing spaces are part
    // of the label, so the whole text is compared.
    EXPECT_EQ(child<QLabel>(window, "groupLabel")->text(),
              QStringLiteral("团队入住 1 间   入住率：  %1 %").arg(numberText(shareOf(1, rooms))) + QString(26, u' '));
    EXPECT_EQ(child<QLabel>(window, "timeLabel")->text(),
              QStringLiteral("统计时间：  2024-03-11 10:00:00      共有房间：%1 间").arg(rooms) + QString(20, u' '));
    // Nothing refreshes until the next showing.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "krrzk")"));
    // The stay is gone from the table by now, yet the label keeps the figure, which was computed
    // at showing.
    EXPECT_TRUE(child<QLabel>(window, "groupLabel")->text().startsWith(QStringLiteral("团队入住 1 间")));
    saveWindowShot(window, "occupancy_rate_stats_window");

    click(window, "printButton");
    const QString text = lastPrintText("occupancy");
    const QStringList order{QStringLiteral("统计时间"), QStringLiteral("散客入住 0 间"), QStringLiteral("团队入住 1 间"),
                            QStringLiteral("钟点房入住 1 间")};
    // Starts at -1 so that a line at position 0 passes. indexOf() also returns -1 for a line that
    // is missing, which is never greater than the last position, so one comparison catches both a
    // missing line and a wrong order.
    qsizetype at = -1;
    for (const QString& line : order) {
        const qsizetype found = text.indexOf(line);
        EXPECT_GT(found, at) << line.toStdString() << " out of order in " << text.toStdString();
        at = found;
    }
    // Sent to the window itself; the host must then no longer list it as open.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(isOpen(desk.host, QStringLiteral("OccupancyRateStatsWindow"))) << "Esc closes";
}

}  // namespace
