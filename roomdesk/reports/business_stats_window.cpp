/*
 * Shows one period's business statistics: a grid, two summary lines, a printable report and, for a
 * month or year, a bar chart. The period fixed at construction decides the parts: a day has a date
 * edit and the ledger model, the others a text edit, the scratch model and the chart, and m_rows
 * points at whichever model exists. showLogic resets the fields and locks the print and chart
 * buttons; runStatistics hands the period text to BusinessStats::run and unlocks them when rows
 * are found. Printing works from what the last run left in m_report, the grid and the chart, not
 * from the text now in the edit.
 */
#include "roomdesk/reports/business_stats_window.h"

#include "platform/banded_report.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/page_model.h"
#include "platform/page_renderer.h"
#include "platform/print_output.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/statistics_print.h"
#include "schema/database.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

using BusinessStats::Period;

struct PeriodTexts {
    const char* caption;
    const char* prompt;
    const char* printGrid;
    const char* printReport;
    const char* gridTitle;
    const char* close;
    const char* chartGroup;
    const char* chartClose;
};

// Year is handled after the switch, so that every path returns a value. The chart texts of Day are
// empty because the constructor builds no chart group for it.
PeriodTexts textsOf(Period period)
{
    switch (period) {
    case Period::Day:
        return {"日营业统计", "请输入统计日期:：       ", "打印日营业明细", "打印日报表", "日营业统计", "  返回主界面",
                "", ""};
    case Period::Month:
        return {"月营业统计", "请输入统计年月(不用输入日  例如:2006-05)：                             ",
                "打印月营业明细", "打印月报表", "月营业查询", "  返回主界面", "月  营业统计图", "  关  闭"};
    case Period::Year:
        break;
    }
    return {"年营业统计图", "请输入统计年份(不用输入月日)：                              ", "打印年营业明细",
            "打印年报表", "年营业统计图", "返回主界面", "年  营业统计图", " 关  闭"};
}

// The one-page report, A4 portrait. The title band: the title, the income block beside the
// kinds, the open balances and the fee block; the summary band: the signature line.
PrintJob reportJob(const BusinessStats::ReportFields& r)
{
    // Positions are millimetres inside the margins: 210 mm of paper less 10 mm on each side gives
    // the 190 of kWidth.
    const PrintFont title{QStringLiteral("宋体"), 16, true};
    const PrintFont body{QStringLiteral("宋体"), 10};
    constexpr double kWidth = 190;
    constexpr double kLeft = 10, kLeftValue = 50;
    constexpr double kRight = 100, kRightValue = 130;
    constexpr double kStep = 8;
    // Puts a caption and its value on one height. addText takes the distance from the top first
    // and the distance from the left second.
    auto line = [&body](PageContent& band, double y, double left, const QString& caption, double valueLeft,
                        const QString& value) {
        band.addText(y, left, caption, body);
        band.addText(y, valueLeft, value, body);
    };

    BandedReport report;
    report.page = {QSizeF(210, 297), QMarginsF(10, 10, 10, 10)};
    Band head;
    PageContent& c = head.content;
    // Centred by measuring the text in the font it is printed in: a title 90 mm wide starts at
    // (190 - 90) / 2 = 50.
    c.addText(5, (kWidth - textWidthMm(title, r.title)) / 2, r.title, title);
    c.addText(20, kLeft, QStringLiteral("报：  经理  财务 "), body);
    line(c, 20, kRight, r.periodCaption, kRightValue, r.period);
    c.addHorizontalRule(28, 0, kWidth);
    c.addText(32, kLeft, QStringLiteral("收入项目："), body);
    c.addText(32, kRight, r.classCaption, body);
    line(c, 32 + kStep, kLeft, r.roomCaption, kLeftValue, r.roomTotal);
    line(c, 32 + 2 * kStep, kLeft, QStringLiteral("前台商品销售额"), kLeftValue, r.deskRetail);
    line(c, 32 + 3 * kStep, kLeft, QStringLiteral("合计营业收入："), kLeftValue, r.total);
    // Starts again at 32, so the kinds run down the right half beside the income block. Five kinds
    // land on 40 to 72 and the rule below them on 80. From here on each block is placed from the
    // running y, so one more kind moves everything beneath it down.
    double y = 32;
    for (const BusinessStats::ReportLine& kind : r.kinds)
        line(c, y += kStep, kRight + 5, kind.caption, kRightValue, kind.value);
    c.addHorizontalRule(y += kStep, 0, kWidth);
    line(c, y += 4, kLeft, QStringLiteral("累计未结账款额："), kLeftValue, r.outstanding);
    c.addHorizontalRule(y += kStep, 0, kWidth);
    c.addText(y += 4, kLeft, r.dynamicCaption, body);
    // Remembers the table's top for the rules drawn after the rows. With five kinds it is 104; the
    // heading row, five fees and the subtotal then fill seven rows of 8 mm, and y ends at 160.
    const double table = y += kStep;
    line(c, y + 1.5, kLeft + 10, QStringLiteral("项目内容"), kRight, QStringLiteral("金  额"));
    for (const BusinessStats::ReportLine& fee : r.fees)
        line(c, (y += kStep) + 1.5, kLeft + 10, fee.caption, kRight, fee.value);
    line(c, (y += kStep) + 1.5, kLeft + 10, QStringLiteral("小计："), kRight, r.subtotal);
    y += kStep;
    // One rule above each row and one below the last: 104, 112 and so on to 160, eight in all. The
    // 0.01 keeps the last rule from being lost to rounding when fractions add up.
    for (double rule = table; rule <= y + 0.01; rule += kStep)
        c.addHorizontalRule(rule, kLeft, kWidth - kLeft);
    for (double x : {kLeft, kRight - 5, kWidth - kLeft})
        c.addVerticalRule(x, table, y);
    // The height is known only once all rows are placed. The band is copied into the report on the
    // next line, so anything added to c after that would not be printed.
    head.height = y + 6;
    report.title = head;

    Band summary{14, {}};
    summary.content.addHorizontalRule(0, 0, kWidth);
    line(summary.content, 4, kLeft, QStringLiteral("操作员："), kLeft + 17, r.operatorName);
    line(summary.content, 4, 70, QStringLiteral("打印时间："), 90, r.printTime);
    summary.content.addText(4, 135, QStringLiteral("审核人员（签字）："), body);
    report.summary = summary;

    PrintJob job;
    job.name = r.title;
    job.title = r.title;
    job.page = report.page;
    job.zoom = PreviewZoom::WholePage;
    job.pages = layOutBands(report);
    return job;
}

// The chart as printed: the group's caption over the chart's picture, across an A4 page.
PrintJob chartJob(const QString& name, const QString& caption, const QImage& chart)
{
    constexpr double kWidth = 190;
    PageContent page;
    page.addText(12, 10, caption, {QStringLiteral("宋体"), 12, true});
    // A null image has no width to divide by. Otherwise the height follows the picture's
    // proportions: 3000 by 1200 pixels give 190 by 76 mm.
    if (!chart.isNull())
        page.addPicture(QRectF(10, 22, kWidth, kWidth * chart.height() / chart.width()), chart);
    PrintJob job;
    job.name = name;
    job.title = name;
    job.page = {QSizeF(210, 297), QMarginsF(10, 10, 10, 10)};
    job.pages.push_back(page);
    return job;
}

}  // namespace

// Exactly one of m_ledger and m_scratch is created, and likewise one of m_day and m_text; the
// other stays null. The methods test these pointers to tell a day from a month or year.
BusinessStatsWindow::BusinessStatsWindow(DeskServices& services, Period period, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_period(period),
      m_report(BusinessStats::designReport(period))
{
    const PeriodTexts texts = textsOf(period);
    setWindowTitle(QString::fromUtf8(texts.caption));
    if (period == Period::Day) {
        m_ledger = new KeyedLedgerModel(services.db.main(), BusinessStats::ledgerView(), {}, this);
        m_rows = m_ledger;
    } else {
        m_scratch = new KeyedQueryModel(services.db.main(), BusinessStats::scratchView(period), {}, this);
        m_rows = m_scratch;
    }
    m_grid = queryGrid(this, "statsGrid", *m_rows);
    // A title click on the ledger goes through showLedger with the day now shown, so sorting keeps
    // the filter and the new order is remembered. The scratch model sorts by itself.
    installTitleClickSort(*m_grid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (m_ledger) {
            showLedger(m_ledgerDay, choice);
        } else {
            showRows(m_scratch->sortBy(choice));
        }
    });

    auto* input = new QHBoxLayout;
    auto* prompt = new QLabel(QString::fromUtf8(texts.prompt), this);
    input->addWidget(prompt);
    if (period == Period::Day) {
        m_day = dateEdit(this, "dayEdit");
        input->addWidget(m_day);
        prompt->setBuddy(m_day);
    } else {
        m_text = lineEdit(this, "periodEdit");
        m_text->setMaximumWidth(160);
        input->addWidget(m_text);
        prompt->setBuddy(m_text);
    }
    input->addStretch(1);

    m_firstLine = lineEdit(this, "firstLine");
    m_firstLine->setReadOnly(true);
    m_firstLine->setStyleSheet(QStringLiteral("color: red;"));
    m_secondLine = lineEdit(this, "secondLine");
    m_secondLine->setReadOnly(true);
    m_waiting = named(new QLabel(BusinessStats::Text::waiting, this), "waitingLabel");
    m_waiting->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(input);
    layout->addWidget(m_firstLine);
    layout->addWidget(m_secondLine);
    layout->addWidget(m_waiting);
    layout->addWidget(m_grid, 1);
    if (period != Period::Day) {
        m_chart = named(new QGroupBox(QString::fromUtf8(texts.chartGroup), this), "chartGroup");
        auto* chartLayout = new QVBoxLayout(m_chart);
        m_chartView = named(new QChartView(new QChart, m_chart), "chartView");
        // There is a single series and the group's title names it, so a legend would add nothing.
        m_chartView->chart()->legend()->hide();
        m_chartView->setMinimumHeight(260);
        chartLayout->addWidget(m_chartView);
        auto* chartButtons = buttonRow(m_chart, {{"chartPrintButton", QStringLiteral("  打  印"), [this] { printChart(); }},
                                                 {"chartCloseButton", QString::fromUtf8(texts.chartClose),
                                                  [this] { m_chart->hide(); }}});
        chartLayout->addLayout(chartButtons);
        layout->addWidget(m_chart, 2);
        m_chart->hide();
    }
    auto* buttons = buttonRow(this, {{"runButton", QStringLiteral("  统  计"), [this] { runStatistics(); }},
                                     {"printGridButton", QString::fromUtf8(texts.printGrid), [this] { printGrid(); }},
                                     {"printReportButton", QString::fromUtf8(texts.printReport),
                                      [this] { previewReport(); }},
                                     {"returnButton", QString::fromUtf8(texts.close), [this] { host().close(*this); }}});
    layout->addLayout(buttons);
    // Found by the names given in the button row above. The names must stay the same in both
    // places, as showLogic uses the pointers without a null check.
    m_printGrid = findChild<QPushButton*>(QStringLiteral("printGridButton"));
    m_printReport = findChild<QPushButton*>(QStringLiteral("printReportButton"));
    if (period != Period::Day) {
        m_showChart = rowButton(this, {"showChartButton", period == Period::Month ? QStringLiteral("  显示统计图")
                                                                                  : QStringLiteral("显示统计图"),
                                       [this] { showChart(); }});
        // Inserted by position instead of appended, so that it stands among the other buttons and
        // not after the return button.
        buttons->insertWidget(2, m_showChart);
    }
    resize(1000, period == Period::Day ? 620 : 700);
}

// Typed text is returned as it stands, without trimming; BusinessStats::run decides whether it is
// a valid month or year.
QString BusinessStatsWindow::periodText() const
{
    return m_day ? m_day->date().toString(QStringLiteral("yyyy-MM-dd")) : m_text->text();
}

// On 1 May 2024 a day window opens with 30 April, a month window with "2024-05" and a year window
// with "2024".
void BusinessStatsWindow::showLogic()
{
    // The defaults come from the program's clock, as in every other window.
    const QDate today = m_services.clock.now().date();
    if (m_day)
        m_day->setDate(today.addDays(-1));
    else if (m_period == Period::Month)
        m_text->setText(BusinessStats::monthText(today));
    else
        m_text->setText(QString::number(today.year()));
    m_firstLine->clear();
    m_secondLine->clear();
    // Stays locked until a run finds rows.
    m_printGrid->setEnabled(false);
    m_printReport->setEnabled(false);
    if (m_showChart)
        m_showChart->setEnabled(false);
    if (m_chart)
        m_chart->hide();
    if (m_ledger) {
        // An empty day lists the whole ledger. The order is the default one, so a sort chosen at
        // an earlier showing is dropped.
        showLedger(QString(), BusinessStats::ledgerView().order);
        m_day->setFocus();
    } else {
        // Shows the figures that the last successful run left in the scratch table, whichever
        // period they belong to.
        showRows(m_scratch->reread());
        m_text->setFocus();
        m_text->selectAll();
    }
}

void BusinessStatsWindow::runStatistics()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_period == Period::Month) {
        // Painted now: the run holds the event loop until it ends.
        m_waiting->show();
        // A label that has just been shown gets its place only when the layout is activated.
        // repaint then draws at once, where update would wait for the event loop.
        layout()->activate();
        m_waiting->repaint();
    }
    const QString text = periodText();
    const BusinessStats::Outcome out = BusinessStats::run(m_services.db, m_period, text, m_services.clock.now(),
                                                          m_services.session.operatorCaption());
    m_waiting->hide();
    // Undoes the one setOverrideCursor above, ahead of the switch, so that each outcome is
    // reported with the normal cursor.
    QApplication::restoreOverrideCursor();
    switch (out.status) {
    case BusinessStats::Status::Invalid:
        m_services.messages.info(out.message);
        return;
    case BusinessStats::Status::Failed:
        // An empty message means that a read failed. A message is set when the scratch rows could
        // not be written and were rolled back.
        if (out.message.isEmpty())
            reportDatabaseFailure(m_services.messages, "business statistics", out.error);
        else
            reportDatabaseFailure(m_services.messages, "business statistics", out.error, out.message);
        return;
    case BusinessStats::Status::NotFound:
        m_services.messages.info(out.message);
        // The report still carries desk retail and open credit, so it replaces the old one. The
        // summary lines and the buttons keep their state from before, and the scratch grid needs
        // no reread because nothing was written.
        m_report = out.report;
        if (m_ledger)
            showLedger(QString(), m_ledgerOrder);
        return;
    case BusinessStats::Status::Found:
        break;
    }
    m_report = out.report;
    m_firstLine->setText(out.firstLine);
    m_secondLine->setText(out.secondLine);
    m_printGrid->setEnabled(true);
    m_printReport->setEnabled(true);
    if (m_ledger) {
        showLedger(text, m_ledgerOrder);
    } else {
        // Kept apart from the edit, whose text may change after the run while the bars still
        // belong to this period.
        m_chartPeriod = text;
        // Drawn from the rows in memory; the grid below rereads the table that the run has just
        // rewritten.
        drawChart(out.scratch);
        m_showChart->setEnabled(true);
        showRows(m_scratch->reread());
    }
}

// Relists the ledger for one audited day, or in full when day is empty. The two queries differ in
// their placeholders, so each call passes a matching list of bound values.
void BusinessStatsWindow::showLedger(const QString& day, const std::optional<SortChoice>& order)
{
    const QString error = day.isEmpty()
                              ? m_ledger->relist(QString::fromUtf8(BusinessStats::ledgerView().select), order, {})
                              : m_ledger->relist(BusinessStats::dayLedgerGrid(), order, {day});
    // A failed read keeps the rows shown, and with them their day and order.
    if (error.isEmpty()) {
        m_ledgerDay = day;
        m_ledgerOrder = order;
    }
    showRows(error);
}

// The common end of each read, failed or not. Hiding and fitting are repeated here because a read
// may rebuild the columns.
void BusinessStatsWindow::showRows(const QString& error)
{
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "business statistics rows", error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    // The ledger's times and names read whole; the scratch rows keep the house's widths.
    if (m_ledger)
        fitGridColumns(*m_grid);
}

void BusinessStatsWindow::printGrid()
{
    auto columns = printedColumns(*m_rows, {QStringLiteral("rid")});
    // Sums of the amounts and counts; not of the keys, names and times.
    static const QStringList unsummed{QStringLiteral("业务单编号"), QStringLiteral("房间号"), QStringLiteral("客人姓名"),
                                      QStringLiteral("入住时间"),   QStringLiteral("退房时间"), QStringLiteral("付款方式"),
                                      QStringLiteral("审核日期"),   QStringLiteral("日"),      QStringLiteral("月")};
    // Decided by field name and not by position, so one list serves both kinds of grid: 房费 and
    // 总出租房间 get a sum, 审核日期 and 日 do not. A new column is summed unless its name is added to the
    // list.
    for (GridPrintColumn& column : columns)
        column.sum = !unsummed.contains(gridFieldName(*m_rows, column.column));
    GridPrintSettings settings = statisticsPrintSettings(QString::fromUtf8(textsOf(m_period).gridTitle));
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}

// Prints the report of the last run that found rows or found none; an invalid or failed run leaves
// m_report unchanged.
void BusinessStatsWindow::previewReport()
{
    if (const QString error = m_services.printOutput.preview(reportJob(m_report)); !error.isEmpty())
        m_services.messages.info(error);
}

void BusinessStatsWindow::printChart()
{
    // The picture at three times the screen's size, so that the bars and labels print sharp.
    const QSize shown = m_chartView->viewport()->size();
    QImage picture(shown * 3, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is handed on. Source and target have
        // the same proportions, so a view of 900 by 260 fills 2700 by 780 without distortion.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        m_chartView->render(&painter, QRectF(picture.rect()), m_chartView->viewport()->rect());
    }
    const QString name = m_period == Period::Month ? QStringLiteral("月营业统计图") : QStringLiteral("年营业统计图");
    const QString error = m_services.printOutput.print(chartJob(name, m_chart->title(), picture));
    if (!error.isEmpty()) {
        qWarning() << "business chart print:" << error;
        m_services.messages.info(kSlipPrintFailureText);
    }
    m_services.printOutput.reportSavedPdfs();
}

void BusinessStatsWindow::drawChart(const std::vector<BusinessStats::ScratchRow>& scratch)
{
    QChart* chart = m_chartView->chart();
    // The chart object is reused by each run, so the old bars and axes have to go first or the new
    // ones would be added beside them.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    auto* bars = new QBarSet(QStringLiteral("营业额"));
    bars->setColor(Qt::red);
    // The theme writes bar values in white, for inside the bars; ours stand above them.
    bars->setLabelColor(Qt::black);
    QStringList keys;
    // Stays 0 when no row has turnover, and the scale then runs from 0 to 1 instead of having no
    // height. A highest bar of 8000 gives a scale up to 10000 before rounding to even steps.
    double top = 0;
    for (const BusinessStats::ScratchRow& row : scratch) {
        *bars << row.turnover;
        keys << QString::number(row.key);
        top = std::max(top, row.turnover);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    // The series and both axes must belong to the chart before attachAxis can join them, so the
    // attaching comes after all three are added.
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(keys);
    auto* y = new QValueAxis;
    // Room above the highest bar for its value; whole numbers on the scale.
    y->setRange(0, top > 0 ? top * 1.25 : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // 31 values side by side only fit upright.
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // A month's 31 rows turn the labels upright; a year's 12 stay level.
    series->setLabelsAngle(scratch.size() > 12 ? -90 : 0);
    series->setLabelsVisible(true);
}

void BusinessStatsWindow::showChart()
{
    // A day window has no chart group.
    if (!m_chart)
        return;
    // The title names the period the bars were drawn for; the edit's text stands in when no run
    // has set one.
    m_chart->setTitle(BusinessStats::chartCaption(m_period, m_chartPeriod.isEmpty() ? periodText() : m_chartPeriod));
    m_chart->show();
}

void BusinessStatsWindow::keyPressEvent(QKeyEvent* event)
{
    // Closes the same way as the return button. The early return keeps the base class from
    // handling the key a second time.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
