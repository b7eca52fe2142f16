// The business statistics windows through their commands: the defaults at showing, the print and
// chart buttons across a run that finds rows and one that finds none, the shared sort toggle, and
// the grid print and report as PDFs.

#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "platform/page_renderer.h"
#include "platform/query_grid.h"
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

#include <QApplication>
#include <QChartView>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using namespace window_probe;

// The day window's rows: the ledger.
KeyedLedgerModel& ledgerOf(BusinessStatsWindow& daily)
{
    // The reference form of dynamic_cast throws std::bad_cast for another type, so a window with a
    // different model ends the test here.
    return dynamic_cast<KeyedLedgerModel&>(daily.rows());
}

// Members are built in the order they are declared. The database, clock and message recorder come
// first because desk is handed all three, and commands comes last because it takes the session,
// host and switches from desk; keep that order when adding members.
class BusinessStatsWindowTest : public ::testing::Test {
protected:
    // The tests open windows by id through commands, so the ids are registered before a test body
    // starts. The members already exist when a constructor body runs.
    BusinessStatsWindowTest() { registerReportsWindows(commands, desk.services); }

    // Runs the command, then fetches the window from the host under the same id, so both the
    // command's outcome and the window's class are checked. EXPECT is used because gtest's ASSERT
    // macros need a function that returns void.
    template <typename W>
    W& open(const char* id)
    {
        EXPECT_EQ(commands.run(QString::fromUtf8(id)), DeskCommands::Outcome::Opened);
        auto* shown = dynamic_cast<W*>(desk.host.window(QString::fromUtf8(id)));
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    // The whole total is stored as rent, paid in cash and billed by the day, so a test varies just
    // the number, the amount and the audit date.
    void audited(qint64 number, double total, const char* day)
    {
        execOrFail(hotel.main(),
                   QStringLiteral(R"(INSERT INTO "ywk" ("业务单编号", "合计金额", "房费", "付款方式", "计费方式", "审核日期")
                                     VALUES (?, ?, ?, '现金', '天', ?))"),
                   {number, total, total, QString::fromLatin1(day)});
    }
    // Takes the button's object name. The window must have such a button, since the result of the
    // lookup is used directly; the day window, for one, is not asked about chart buttons.
    bool enabled(const QWidget& window, const char* button)
    {
        return window.findChild<QPushButton*>(QString::fromLatin1(button))->isEnabled();
    }
    // Writes the latest previewed job to a PDF in the test's folder and reads its text back, so
    // the checks apply to the rendered page and not to the window. The name keeps the files of one
    // test apart.
    QString lastPrintText(const char* name)
    {
        EXPECT_FALSE(desk.preview.shown.empty()) << messages.all.join(u'|').toStdString();
        // The EXPECT above records the failure but does not leave the function, so this check
        // keeps back() away from an empty list.
        if (desk.preview.shown.empty())
            return {};
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(name) + QStringLiteral(".pdf"));
        EXPECT_EQ(writePdf(desk.preview.shown.back(), path), QString());
        return pdfText(path);
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    // The clock stands at this time until a test sets it. It makes yesterday 10 March, the current
    // month "2024-03" and the current year 2024.
    FakeSystemClock clock{QStringLiteral("2024-03-11 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(BusinessStatsWindowTest, DefaultsAndThePrintTimeComeFromTheServicesClock)
{
    // Number 3 is inserted before number 1, so finding 1 in the first row shows that the ledger
    // does not follow the order of insertion.
    audited(3, 10, "2024-03-10");
    audited(1, 10, "2024-03-09");
    const QDate today(2024, 3, 11);
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    EXPECT_EQ(daily.windowTitle(), QStringLiteral("日营业统计"));
    EXPECT_EQ(child<QDateEdit>(daily, "dayEdit")->date(), today.addDays(-1));
    // The day field already holds 10 March, yet the row of 9 March is listed too: the date narrows
    // the ledger at a run, not at showing.
    EXPECT_EQ(daily.rows().rowCount(), 2) << "the whole ledger";
    EXPECT_EQ(daily.rows().index(0, ledgerOf(daily).fieldIndex(QStringLiteral("业务单编号"))).data().toInt(), 1);
    EXPECT_FALSE(enabled(daily, "printGridButton"));
    // Before a run the report holds its design texts, so this is the fixed word and not an
    // operator's name.
    EXPECT_EQ(daily.report().operatorName, QStringLiteral("现在"));

    auto& monthly = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    EXPECT_EQ(child<QLineEdit>(monthly, "periodEdit")->text(), today.toString(QStringLiteral("yyyy-MM")));
    EXPECT_FALSE(enabled(monthly, "showChartButton"));
    // The month grid shows the scratch table, which has a row for each of 31 days whatever the
    // month; the year grid below has 12 in the same way.
    EXPECT_EQ(monthly.rows().rowCount(), 31) << messages.all.join(u'|').toStdString();
    auto& yearly = open<YearlyBusinessStatsWindow>("YearlyBusinessStatsWindow");
    EXPECT_EQ(yearly.windowTitle(), QStringLiteral("年营业统计图"));
    EXPECT_EQ(child<QLineEdit>(yearly, "periodEdit")->text(), QString::number(today.year()));
    EXPECT_EQ(yearly.rows().rowCount(), 12);

    // Moving the clock after the windows are open separates the two moments: the report must carry
    // the time of the run, 10:05, and not that of the opening, 10:00.
    clock.set(QStringLiteral("2024-03-11 10:05:00"));
    click(daily, "runButton");
    EXPECT_EQ(daily.report().printTime, QStringLiteral("2024-03-11 10:05:00"));
}

// A successful run switches the buttons on and a later one without rows does not switch them off.
// February gives 120 + 80 = 200, and July has no audited row.
TEST_F(BusinessStatsWindowTest, ButtonsStayEnabledAcrossARunThatFindsNothing)
{
    audited(1, 120, "2024-02-03");
    audited(2, 80, "2024-02-29");
    auto& monthly = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    // The field opens with the current month in it, so it is emptied before the new period is
    // typed.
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
    // The first line still belongs to February although the field now says July; a run without
    // rows gives a message and leaves the shown result standing.
    EXPECT_EQ(child<QLineEdit>(monthly, "firstLine")->text(), QStringLiteral("2024-02月  客房营业总应收金额: 200 元      "));
    click(monthly, "showChartButton");
    EXPECT_EQ(child<QGroupBox>(monthly, "chartGroup")->title(), QStringLiteral("   2024-02 月  营业统计图 (单位:元)"))
        << "the period of the last successful run";
    EXPECT_TRUE(child<QGroupBox>(monthly, "chartGroup")->isVisible());
    saveWindowShot(monthly, "monthly_business_stats_window");

    click(monthly, "printGridButton");
    // The run for July did not touch the scratch rows, so the grid print still has its 31 records
    // and February's 200.
    const QString grid = lastPrintText("month_grid");
    for (const QString& part : {QStringLiteral("月营业查询"), QStringLiteral("共有 31 条记录"), QStringLiteral("200")})
        EXPECT_TRUE(grid.contains(part)) << part.toStdString() << " not in " << grid.toStdString();
    click(monthly, "printReportButton");
    // The report differs from the grid here: it follows the latest run even when that found
    // nothing, so it carries 2024-07 while first line, grid and chart stay with 2024-02.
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
    // No row is audited on 1 March. The ledger then goes from one row to both, not to an empty
    // list, and the report button stays on from the first run.
    child<QDateEdit>(daily, "dayEdit")->setDate(QDate(2024, 3, 1));
    click(daily, "runButton");
    EXPECT_EQ(messages.infos.last(), BusinessStats::Text::noDay);
    EXPECT_EQ(daily.rows().rowCount(), 2);
    EXPECT_TRUE(enabled(daily, "printReportButton"));
}

// The sort direction is one flag in the desk's session, not one for each grid. A title click flips
// it, so after two clicks in two windows it is back at its first value, which is why the last
// check compares with before.
TEST_F(BusinessStatsWindowTest, TitleClicksShareTheDesksSortToggle)
{
    audited(1, 10, "2024-03-10");
    audited(2, 20, "2024-03-10");
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    const bool before = desk.session.sortAscending;
    // Emitting the header's signal runs the slots connected to a title click without having to
    // work out a mouse position.
    emit daily.grid().horizontalHeader()->sectionClicked(ledgerOf(daily).fieldIndex(QStringLiteral("合计金额")));
    EXPECT_NE(desk.session.sortAscending, before);
    // Sorting changes the order and must not drop rows.
    EXPECT_EQ(daily.rows().rowCount(), 2);
    desk.host.close(daily);

    auto& origins = open<GuestOriginStatsWindow>("GuestOriginStatsWindow");
    emit child<QTableView>(origins, "originGrid")->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(desk.session.sortAscending, before) << "the next click on another grid takes the flipped toggle";
}

TEST_F(BusinessStatsWindowTest, DayLedgerIsReadAPageAtATimeAndSortedWithinTheDay)
{
    // Row i gets number 601 - i and total i, so number 1 has the total 600. Even values of i fall
    // on 10 March and odd ones on 9 March, 300 rows each.
    execOrFail(hotel.main(), QStringLiteral(R"(
        INSERT INTO "ywk" ("业务单编号", "合计金额", "房费", "付款方式", "计费方式", "审核日期")
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)
        SELECT 601 - i, i, i, '现金', '天', CASE WHEN i % 2 = 0 THEN '2024-03-10' ELSE '2024-03-09' END FROM n)"));
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    auto& ledger = ledgerOf(daily);
    const int number = ledger.fieldIndex(QStringLiteral("业务单编号"));
    const int total = ledger.fieldIndex(QStringLiteral("合计金额"));
    EXPECT_EQ(ledger.rowCount(), 600);
    // rowCount reports the full 600 while fewer rows are held in memory, so code that needs the
    // number of rows must not use rowsHeld for it.
    EXPECT_LT(ledger.rowsHeld(), 600) << "only the first rows are read";
    EXPECT_EQ(ledger.index(0, number).data().toInt(), 1);

    child<QDateEdit>(daily, "dayEdit")->setDate(QDate(2024, 3, 10));
    click(daily, "runButton");
    EXPECT_EQ(ledger.rowCount(), 300);
    // The flag is set here so that the result does not depend on its starting value; with false
    // the largest total is expected first.
    desk.session.sortAscending = false;
    emit daily.grid().horizontalHeader()->sectionClicked(total);
    EXPECT_EQ(ledger.rowCount(), 300) << "a title click keeps the day";
    // 600 is even, so it belongs to 10 March and is also the largest total of that day.
    EXPECT_EQ(ledger.index(0, total).data().toInt(), 600);
    EXPECT_EQ(ledger.index(0, ledger.fieldIndex(QStringLiteral("审核日期"))).data().toString(),
              QStringLiteral("2024-03-10"));
}

// Each window's report: one page, every value on the line of its own caption (the fee block's
// captions come in another order in each window), the signature line under the block.
TEST_F(BusinessStatsWindowTest, ReportPutsEachValueBesideItsCaption)
{
    // The fees are powers of two, 1, 2, 4, 8 and 16, so no value equals another or a sum of
    // others, and the total is 31.
    execOrFail(hotel.main(),
               QStringLiteral(R"(INSERT INTO "ywk" ("业务单编号", "合计金额", "房费", "商品费", "电话费", "赔偿费",
                                 "服务费", "付款方式", "计费方式", "审核日期")
                                 VALUES (1, 31, 1, 2, 4, 8, 16, '信用卡', '天', '2024-02-10'))"));
    struct Case {
        const char* id;
        const char* period;
    };
    const QStringList values{QStringLiteral("1  元"), QStringLiteral("2  元"), QStringLiteral("4  元"),
                             QStringLiteral("8  元"), QStringLiteral("16  元")};
    // Captions and values are paired by index. The service caption is written 服务费 in two windows
    // and 服  务  费 in the year window, so it is matched by the first character they share.
    const QStringList captions{QStringLiteral("客房租费"), QStringLiteral("房间商品费"), QStringLiteral("电  话  费"),
                               QStringLiteral("赔  偿  费"), QStringLiteral("服")};
    for (const Case& c : {Case{"DailyBusinessStatsWindow", "2024-02-10"}, Case{"MonthlyBusinessStatsWindow", "2024-02"},
                          Case{"YearlyBusinessStatsWindow", "2024"}}) {
        SCOPED_TRACE(c.id);
        auto* shown = dynamic_cast<BusinessStatsWindow*>(window(desk.host, QString::fromLatin1(c.id)));
        if (!shown) {
            ASSERT_EQ(commands.run(QString::fromLatin1(c.id)), DeskCommands::Outcome::Opened);
            shown = dynamic_cast<BusinessStatsWindow*>(window(desk.host, QString::fromLatin1(c.id)));
        }
        // The presence of dayEdit tells the day window from the other two, which take their period
        // as text.
        if (auto* day = shown->findChild<QDateEdit*>(QStringLiteral("dayEdit"))) {
            day->setDate(QDate(2024, 2, 10));
        } else {
            child<QLineEdit>(*shown, "periodEdit")->setText(QString::fromLatin1(c.period));
        }
        click(*shown, "runButton");
        click(*shown, "printReportButton");
        ASSERT_FALSE(desk.preview.shown.empty());
        // The newest job is the one made by the click just above.
        const PrintJob& job = desk.preview.shown.back();
        ASSERT_EQ(job.pages.size(), 1u);
        const PageContent& page = job.pages.front();
        // Pairs by position: the caption is found by its beginning, then the first text in page
        // order whose top is within 0.01 and which lies further right is taken as its value.
        // Without a match the result is an empty string, which fails the comparison.
        auto beside = [&page](const QString& caption) {
            for (const PrintText& text : page.texts)
                if (text.text.startsWith(caption))
                    for (const PrintText& value : page.texts)
                        if (&value != &text && qAbs(value.top - text.top) < 0.01 && value.left > text.left)
                            return value.text;
            return QString();
        };
        for (int i = 0; i < captions.size(); ++i)
            EXPECT_EQ(beside(captions[i]), values[i]) << captions[i].toStdString();
        // The one row is paid by credit card, so this kind and the subtotal both carry the whole
        // 31.
        EXPECT_EQ(beside(QStringLiteral("信用卡")), QStringLiteral("31  元"));
        EXPECT_EQ(beside(QStringLiteral("小计：")), QStringLiteral("31  元"));
        EXPECT_EQ(beside(shown->report().periodCaption), QString::fromLatin1(c.period));
        // These labels do not depend on the period, so one list serves the three windows.
        for (const char* label : {"报：  经理  财务 ", "收入项目：", "前台商品销售额", "合计营业收入：", "累计未结账款额：",
                                  "项目内容", "金  额", "小计：", "操作员：", "打印时间：", "审核人员（签字）："})
            EXPECT_NE(page.findText(QString::fromUtf8(label)), nullptr) << label;
        const PrintText* signature = page.findText(QStringLiteral("审核人员（签字）："));
        ASSERT_NE(signature, nullptr);
        // top grows down the page, so a larger value means that the signature stands below the
        // subtotal.
        EXPECT_GT(signature->top, page.findText(QStringLiteral("小计："))->top);
        EXPECT_NE(page.findText(shown->report().title), nullptr);
    }
}

// The month run by its buttons; the chart shows its values and prints as a PDF without a printer.
TEST_F(BusinessStatsWindowTest, MonthChartShowsItsValuesAndPrintsAsAPdf)
{
    // The two amounts differ, so each bar can be recognised by its own value; together they make
    // the 200 of the first line.
    audited(1, 123, "2024-02-03");
    audited(2, 77, "2024-02-29");
    auto& monthly = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    auto* period = child<QLineEdit>(monthly, "periodEdit");
    EXPECT_FALSE(child<QPushButton>(monthly, "printGridButton")->isEnabled()) << "the grid print is off before a run";
    // A run without rows comes first, to show that it does not keep the next run from succeeding.
    period->setText(QStringLiteral("2024-07"));
    click(monthly, "runButton");
    EXPECT_EQ(messages.infos.last(), BusinessStats::Text::noMonth);
    period->setText(QStringLiteral("2024-02"));
    click(monthly, "runButton");
    EXPECT_EQ(child<QLineEdit>(monthly, "firstLine")->text(), QStringLiteral("2024-02月  客房营业总应收金额: 200 元      "));
    click(monthly, "showChartButton");
    ASSERT_TRUE(child<QGroupBox>(monthly, "chartGroup")->isVisible());
    // The chart is laid out and painted through queued events, so a few rounds are handled before
    // the shot is saved and the scene is read.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    saveWindowShot(monthly, "monthly_business_chart");
    // The bars' values stand above them in a dark colour, not in the theme's white.
    QStringList values;
    // Lightness runs from 0 to 255 and white is 255, so the limit of 128 keeps the dark half.
    // Hidden texts are left out because they would not be seen either.
    for (QGraphicsItem* item : child<QChartView>(monthly, "chartView")->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            if (text->isVisible() && text->defaultTextColor().lightness() < 128)
                values << text->toPlainText();
    EXPECT_TRUE(values.contains(QStringLiteral("123")) && values.contains(QStringLiteral("77"))) << values.join(u' ').toStdString();

    click(monthly, "chartPrintButton");
    const QDir prints(desk.output.pdfFolder());
    // The rest of the file name varies, hence the wildcard; one match shows that a single click
    // saved a single file.
    const QStringList saved = prints.entryList({QStringLiteral("月营业统计图-*.pdf")});
    ASSERT_EQ(saved.size(), 1) << messages.all.join(u'|').toStdString();
    EXPECT_TRUE(messages.all.last().contains(saved.front())) << "the operator is told where it went";
    const QString pdf = prints.filePath(saved.front());
    // The text read from the PDF is expected with single blanks, where the caption on the window
    // has two before 营业统计图 and three in front.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("2024-02 月 营业统计图 (单位:元)"))) << pdfText(pdf).toStdString();
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    images.waitForFinished(30000);
    // pdfimages -list prints two heading lines and then one line for each image, so 2 + 1 = 3. A
    // chart stored as several pictures, or as none, would change the count.
    EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(u'\n').size(), 3)
        << "the heading lines and the chart's one picture";

    // Closing the chart hides its group and leaves the window open; the return button is what
    // closes the window.
    click(monthly, "chartCloseButton");
    EXPECT_FALSE(child<QGroupBox>(monthly, "chartGroup")->isVisible());
    click(monthly, "returnButton");
    EXPECT_FALSE(isOpen(desk.host, QStringLiteral("MonthlyBusinessStatsWindow")));
}

// The captions as written.
TEST_F(BusinessStatsWindowTest, CaptionsAreAsWritten)
{
    // Each button is a pair of object name and expected caption. chartGroup is null for the day
    // window, which has no chart, and its check is then skipped.
    struct Case {
        const char* id;
        const char* caption;
        const char* prompt;
        std::vector<std::pair<const char*, const char*>> buttons;
        const char* chartGroup;
    };
    // Blanks count as part of the texts, as does the doubled colon in the day prompt. The windows
    // do not agree with each other: the year window's return button has no leading blanks, while
    // the other two have them, so do not unify the strings.
    const Case cases[] = {
        {"DailyBusinessStatsWindow", "日营业统计", "请输入统计日期:：       ",
         {{"runButton", "  统  计"}, {"printGridButton", "打印日营业明细"}, {"printReportButton", "打印日报表"},
          {"returnButton", "  返回主界面"}},
         nullptr},
        {"MonthlyBusinessStatsWindow", "月营业统计",
         "请输入统计年月(不用输入日  例如:2006-05)：                             ",
         {{"runButton", "  统  计"}, {"printGridButton", "打印月营业明细"}, {"printReportButton", "打印月报表"},
          {"returnButton", "  返回主界面"}, {"showChartButton", "  显示统计图"}, {"chartCloseButton", "  关  闭"},
          {"chartPrintButton", "  打  印"}},
         "月  营业统计图"},
        {"YearlyBusinessStatsWindow", "年营业统计图", "请输入统计年份(不用输入月日)：                              ",
         {{"runButton", "  统  计"}, {"printGridButton", "打印年营业明细"}, {"printReportButton", "打印年报表"},
          {"returnButton", "返回主界面"}, {"showChartButton", "显示统计图"}, {"chartCloseButton", " 关  闭"},
          {"chartPrintButton", "  打  印"}},
         "年  营业统计图"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(commands.run(QString::fromLatin1(c.id)), DeskCommands::Outcome::Opened);
        QWidget* shown = window(desk.host, QString::fromLatin1(c.id));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(c.caption));
        QStringList labels;
        // The prompt is searched for by its text among the window's labels, so it does not matter
        // which label carries it.
        for (const QLabel* label : shown->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.prompt)));
        for (const auto& [name, caption] : c.buttons) {
            // The pointer is tested first, so one missing button does not stop the checks of the
            // others.
            if (auto* button = child<QPushButton>(*shown, name)) {
                EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
            }
        }
        if (c.chartGroup) {
            EXPECT_EQ(child<QGroupBox>(*shown, "chartGroup")->title(), QString::fromUtf8(c.chartGroup));
        }
        desk.host.close(*desk.host.window(QString::fromLatin1(c.id)));
    }
}

// A failed read is told and leaves the window as it was; a failed scratch write is told after
// its rollback with the project's text, and shows nothing of the run either.
TEST_F(BusinessStatsWindowTest, FailuresLeaveTheWindowAsItWas)
{
    // Each row serves a window: 10 March feeds the day run and later the failing month run, and 10
    // February gives the successful month run its 20.
    audited(1, 10, "2024-03-10");
    audited(2, 20, "2024-02-10");
    auto& daily = open<DailyBusinessStatsWindow>("DailyBusinessStatsWindow");
    child<QDateEdit>(daily, "dayEdit")->setDate(QDate(2024, 3, 10));
    click(daily, "runButton");
    const QString shown = child<QLineEdit>(daily, "firstLine")->text();
    // With the table renamed, the statements that read it fail while the connection keeps working.
    // It gets its name back below because the month window reads it too.
    execOrFail(hotel.main(), QStringLiteral(R"(ALTER TABLE "ywk" RENAME TO "ywk_gone")"));
    click(daily, "runButton");
    EXPECT_TRUE(messages.infos.last().startsWith(QStringLiteral("数据库操作失败："))) << messages.infos.last().toStdString();
    EXPECT_EQ(child<QLineEdit>(daily, "firstLine")->text(), shown);
    EXPECT_EQ(daily.rows().rowCount(), 1) << "the day's rows stay";
    execOrFail(hotel.main(), QStringLiteral(R"(ALTER TABLE "ywk_gone" RENAME TO "ywk")"));

    auto& monthly = open<MonthlyBusinessStatsWindow>("MonthlyBusinessStatsWindow");
    child<QLineEdit>(monthly, "periodEdit")->setText(QStringLiteral("2024-02"));
    click(monthly, "runButton");
    // The trigger is created after February has run, since it stops each update of yyytj and would
    // have made that run fail as well.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "forced" BEFORE UPDATE ON "yyytj"
                                               BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // March has an audited row, so this run gets as far as the scratch write and meets the
    // trigger. A month without rows would end as NotFound and not reach it.
    child<QLineEdit>(monthly, "periodEdit")->setText(QStringLiteral("2024-03"));
    click(monthly, "runButton");
    EXPECT_EQ(messages.infos.last(), BusinessStats::Text::failed);
    EXPECT_EQ(child<QLineEdit>(monthly, "firstLine")->text(), QStringLiteral("2024-02月  客房营业总应收金额: 20 元      "));
    // A failure keeps the previous report as well, here that of February, while a run that merely
    // finds nothing replaces it with its own period.
    EXPECT_EQ(monthly.report().period, QStringLiteral("2024-02"));
    click(monthly, "showChartButton");
    EXPECT_EQ(child<QGroupBox>(monthly, "chartGroup")->title(), QStringLiteral("   2024-02 月  营业统计图 (单位:元)"));
}

}  // namespace
