// The business statistics windows through their commands: the defaults at showing, the print and
// chart buttons across a run that finds rows and one that finds none, the shared sort toggle, and
// the grid print and report as PDFs.

#include "platform/keyed_query_model.h"
#include "platform/page_renderer.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/reports/business_stats_window.h"
#include "roomdesk/reports/guest_origin_stats_window.h"
#include "roomdesk/reports/reports_windows.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using namespace window_probe;

class BusinessStatsWindowTest : public ::testing::Test {
protected:
    BusinessStatsWindowTest() { registerReportsWindows(commands, desk.services); }

    template <typename W>
    W& open(const char* id)
    {
        EXPECT_EQ(commands.run(QString::fromUtf8(id)), DeskCommands::Outcome::Opened);
        auto* shown = dynamic_cast<W*>(desk.host.window(QString::fromUtf8(id)));
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    void audited(qint64 number, double total, const char* day)
    {
        execOrFail(hotel.main(),
                   QStringLiteral(R"(INSERT INTO "ywk" ("业务单编号", "合计金额", "房费", "付款方式", "计费方式", "审核日期")
                                     VALUES (?, ?, ?, '现金', '天', ?))"),
                   {number, total, total, QString::fromLatin1(day)});
    }
    bool enabled(const QWidget& window, const char* button)
    {
        return window.findChild<QPushButton*>(QString::fromLatin1(button))->isEnabled();
    }
    QString lastPrintText(const char* name)
    {
        EXPECT_FALSE(desk.preview.shown.empty()) << messages.all.join(u'|').toStdString();
        if (desk.preview.shown.empty())
            return {};
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(name) + QStringLiteral(".pdf"));
        EXPECT_EQ(writePdf(desk.preview.shown.back(), path), QString());
        return pdfText(path);
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-11 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(BusinessStatsWindowTest, DefaultsComeFromTheComputersClock)
{
    audited(3, 10, "2024-03-10");
    audited(1, 10, "2024-03-09");
    const QDate today = QDate::currentDate();
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    EXPECT_EQ(daily.windowTitle(), QStringLiteral("日营业统计"));
    EXPECT_EQ(child<QDateEdit>(daily, "dayEdit")->date(), today.addDays(-1));
    EXPECT_EQ(daily.rows().rowCount(), 2) << "the whole ledger";
    EXPECT_EQ(daily.rows().index(0, daily.rows().fieldIndex(QStringLiteral("业务单编号"))).data().toInt(), 1);
    EXPECT_FALSE(enabled(daily, "printGridButton"));
    EXPECT_EQ(daily.report().operatorName, QStringLiteral("现在"));

    auto& monthly = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    EXPECT_EQ(child<QLineEdit>(monthly, "periodEdit")->text(), today.toString(QStringLiteral("yyyy-MM")));
    EXPECT_FALSE(enabled(monthly, "showChartButton"));
    EXPECT_EQ(monthly.rows().rowCount(), 31) << messages.all.join(u'|').toStdString();
    auto& yearly = open<YearlyBusinessStatsWindow>("YearlyBusinessStatsWindow");
    EXPECT_EQ(yearly.windowTitle(), QStringLiteral("年营业统计图"));
    EXPECT_EQ(child<QLineEdit>(yearly, "periodEdit")->text(), QString::number(today.year()));
    EXPECT_EQ(yearly.rows().rowCount(), 12);
}

TEST_F(BusinessStatsWindowTest, ButtonsStayEnabledAcrossARunThatFindsNothing)
{
    audited(1, 120, "2024-02-03");
    audited(2, 80, "2024-02-29");
    auto& monthly = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    child<QLineEdit>(monthly, "periodEdit")->clear();
    type(monthly, "periodEdit", QStringLiteral("2024-02"));
    click(monthly, "runButton");
    EXPECT_EQ(child<QLineEdit>(monthly, "firstLine")->text(), QStringLiteral("2024-02月  客房营业总应收金额: 200 元      "));
    EXPECT_TRUE(enabled(monthly, "printGridButton"));
    EXPECT_TRUE(enabled(monthly, "printReportButton"));
    EXPECT_TRUE(enabled(monthly, "showChartButton"));

    child<QLineEdit>(monthly, "periodEdit")->clear();
    type(monthly, "periodEdit", QStringLiteral("2024-07"));
    click(monthly, "runButton");
    EXPECT_EQ(messages.infos.last(), BusinessStats::Text::noMonth);
    EXPECT_TRUE(enabled(monthly, "printGridButton"));
    EXPECT_TRUE(enabled(monthly, "printReportButton"));
    EXPECT_EQ(child<QLineEdit>(monthly, "firstLine")->text(), QStringLiteral("2024-02月  客房营业总应收金额: 200 元      "));
    click(monthly, "showChartButton");
    EXPECT_EQ(child<QGroupBox>(monthly, "chartGroup")->title(), QStringLiteral("   2024-02 月  营业统计图 (单位:元)"))
        << "the period of the last successful run";
    EXPECT_TRUE(child<QGroupBox>(monthly, "chartGroup")->isVisible());
    saveWindowShot(monthly, "monthly_business_stats_window");

    click(monthly, "printGridButton");
    const QString grid = lastPrintText("month_grid");
    for (const QString& part : {QStringLiteral("月营业查询"), QStringLiteral("共有 31 条记录"), QStringLiteral("200")})
        EXPECT_TRUE(grid.contains(part)) << part.toStdString() << " not in " << grid.toStdString();
    click(monthly, "printReportButton");
    const QString report = lastPrintText("month_report");
    for (const QString& part : {QStringLiteral("当月客房营业额"), QStringLiteral("2024-07"), QStringLiteral("会员卡")})
        EXPECT_TRUE(report.contains(part)) << part.toStdString() << " not in " << report.toStdString();

    // Shown again: the buttons off until the next success.
    desk.host.close(monthly);
    auto& again = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    EXPECT_FALSE(enabled(again, "printGridButton"));
    EXPECT_FALSE(enabled(again, "showChartButton"));
}

TEST_F(BusinessStatsWindowTest, DayRunListsTheDayAndNotFoundListsTheWholeLedger)
{
    audited(1, 10, "2024-03-10");
    audited(2, 20, "2024-03-09");
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    child<QDateEdit>(daily, "dayEdit")->setDate(QDate(2024, 3, 10));
    click(daily, "runButton");
    EXPECT_EQ(daily.rows().rowCount(), 1);
    EXPECT_TRUE(enabled(daily, "printReportButton"));
    child<QDateEdit>(daily, "dayEdit")->setDate(QDate(2024, 3, 1));
    click(daily, "runButton");
    EXPECT_EQ(messages.infos.last(), BusinessStats::Text::noDay);
    EXPECT_EQ(daily.rows().rowCount(), 2);
    EXPECT_TRUE(enabled(daily, "printReportButton"));
}

TEST_F(BusinessStatsWindowTest, TitleClicksShareTheDesksSortToggle)
{
    audited(1, 10, "2024-03-10");
    audited(2, 20, "2024-03-10");
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    const bool before = desk.session.sortAscending;
    emit daily.grid().horizontalHeader()->sectionClicked(daily.rows().fieldIndex(QStringLiteral("合计金额")));
    EXPECT_NE(desk.session.sortAscending, before);
    EXPECT_EQ(daily.rows().rowCount(), 2);
    desk.host.close(daily);

    auto& origins = open<GuestOriginStatsWindow>("GuestOriginStatsWindow");
    emit child<QTableView>(origins, "originGrid")->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(desk.session.sortAscending, before) << "the next click on another grid takes the flipped toggle";
}

}  // namespace
