#include "roomdesk/reports/business_stats_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/page_model.h"
#include "platform/print_output.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/statistics_print.h"
#include "schema/database.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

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

// The one-page report, A4 portrait: the title, the income block, the kinds, the open balances,
// the fee block and the signature lines.
PrintJob reportJob(const BusinessStats::ReportFields& r)
{
    const PrintFont title{QStringLiteral("宋体"), 16, true};
    const PrintFont body{QStringLiteral("宋体"), 10};
    constexpr double kLeft = 20;
    constexpr double kRight = 110;
    constexpr double kStep = 8;
    PageContent page;
    page.addText(15, 45, r.title, title);
    page.addText(30, kLeft, QStringLiteral("报：  经理  财务 "), body);
    page.addText(30, kRight, r.periodCaption + r.period, body);
    page.addHorizontalRule(38, kLeft, 190);
    page.addText(42, kLeft, QStringLiteral("收入项目："), body);
    page.addText(42 + kStep, kLeft, r.roomCaption + QStringLiteral("  ") + r.roomTotal, body);
    page.addText(42 + 2 * kStep, kLeft, QStringLiteral("前台商品销售额  ") + r.deskRetail, body);
    page.addText(42 + 3 * kStep, kLeft, QStringLiteral("合计营业收入：  ") + r.total, body);
    page.addText(42, kRight, r.classCaption, body);
    for (size_t i = 0; i < r.kinds.size(); ++i)
        page.addText(42 + (i + 1) * kStep, kRight, r.kinds[i].caption + QStringLiteral("  ") + r.kinds[i].value, body);
    double y = 42 + 7 * kStep;
    page.addHorizontalRule(y - 2, kLeft, 190);
    page.addText(y, kLeft, QStringLiteral("累计未结账款额：") + r.outstanding, body);
    y += 1.5 * kStep;
    page.addText(y, kLeft, r.dynamicCaption, body);
    y += kStep;
    page.addText(y, kLeft, QStringLiteral("项目内容"), body);
    page.addText(y, kRight, QStringLiteral("金  额"), body);
    for (const BusinessStats::ReportLine& fee : r.fees) {
        y += kStep;
        page.addText(y, kLeft, fee.caption, body);
        page.addText(y, kRight, fee.value, body);
    }
    y += kStep;
    page.addText(y, kLeft, QStringLiteral("小计："), body);
    page.addText(y, kRight, r.subtotal, body);
    y += 2 * kStep;
    page.addHorizontalRule(y - 2, kLeft, 190);
    page.addText(y, kLeft, QStringLiteral("操作员：") + r.operatorName, body);
    page.addText(y, 80, QStringLiteral("打印时间：") + r.printTime, body);
    page.addText(y, 140, QStringLiteral("审核人员（签字）："), body);
    PrintJob job;
    job.name = r.title;
    job.title = r.title;
    job.page = {QSizeF(210, 297), QMarginsF(10, 10, 10, 10)};
    job.zoom = PreviewZoom::WholePage;
    job.pages.push_back(page);
    return job;
}

}  // namespace

BusinessStatsWindow::BusinessStatsWindow(DeskServices& services, Period period, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_period(period),
      m_report(BusinessStats::designReport(period))
{
    const PeriodTexts texts = textsOf(period);
    setWindowTitle(QString::fromUtf8(texts.caption));
    m_rows = new KeyedQueryModel(services.db.main(),
                                 period == Period::Day ? BusinessStats::ledgerView() : BusinessStats::scratchView(period),
                                 period == Period::Day ? QVariantList{QString(), QString()} : QVariantList{}, this);
    m_grid = queryGrid(this, "statsGrid", *m_rows);
    installTitleClickSort(*m_grid, services.session.sortAscending,
                          [this](int, const SortChoice& choice) { showRows(m_rows->sortBy(choice)); });

    auto* input = new QHBoxLayout;
    input->addWidget(new QLabel(QString::fromUtf8(texts.prompt), this));
    if (period == Period::Day) {
        m_day = named(new QDateEdit(this), "dayEdit");
        m_day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_day->setCalendarPopup(true);
        input->addWidget(m_day);
    } else {
        m_text = lineEdit(this, "periodEdit");
        input->addWidget(m_text);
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
        m_chartView->chart()->legend()->hide();
        m_chartView->setMinimumHeight(260);
        chartLayout->addWidget(m_chartView);
        chartLayout->addLayout(buttonRow(m_chart, {{"chartCloseButton", QString::fromUtf8(texts.chartClose),
                                                    [this] { m_chart->hide(); }}}));
        layout->addWidget(m_chart);
        m_chart->hide();
    }
    auto* buttons = buttonRow(this, {{"runButton", QStringLiteral("  统  计"), [this] { runStatistics(); }},
                                     {"printGridButton", QString::fromUtf8(texts.printGrid), [this] { printGrid(); }},
                                     {"printReportButton", QString::fromUtf8(texts.printReport),
                                      [this] { previewReport(); }},
                                     {"returnButton", QString::fromUtf8(texts.close), [this] { host().close(*this); }}});
    layout->addLayout(buttons);
    m_printGrid = findChild<QPushButton*>(QStringLiteral("printGridButton"));
    m_printReport = findChild<QPushButton*>(QStringLiteral("printReportButton"));
    if (period != Period::Day) {
        m_showChart = rowButton(this, {"showChartButton", period == Period::Month ? QStringLiteral("  显示统计图")
                                                                                  : QStringLiteral("显示统计图"),
                                       [this] { showChart(); }});
        buttons->insertWidget(1, m_showChart);
    }
    resize(1000, 620);
}

QString BusinessStatsWindow::periodText() const
{
    return m_day ? m_day->date().toString(QStringLiteral("yyyy-MM-dd")) : m_text->text();
}

void BusinessStatsWindow::showLogic()
{
    // The defaults come from the computer's clock.
    const QDate today = QDate::currentDate();
    if (m_day)
        m_day->setDate(today.addDays(-1));
    else if (m_period == Period::Month)
        m_text->setText(BusinessStats::monthText(today));
    else
        m_text->setText(QString::number(today.year()));
    m_firstLine->clear();
    m_secondLine->clear();
    m_printGrid->setEnabled(false);
    m_printReport->setEnabled(false);
    if (m_showChart)
        m_showChart->setEnabled(false);
    if (m_chart)
        m_chart->hide();
    showRows(m_period == Period::Day ? m_rows->refilter({QString(), QString()}) : m_rows->reread());
}

void BusinessStatsWindow::runStatistics()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_waiting && m_period == Period::Month)
        m_waiting->show();
    const QString text = periodText();
    const BusinessStats::Outcome out = BusinessStats::run(m_services.db, m_period, text, QDateTime::currentDateTime(),
                                                          m_services.session.operatorCaption());
    m_waiting->hide();
    QApplication::restoreOverrideCursor();
    switch (out.status) {
    case BusinessStats::Status::Invalid:
        m_services.messages.info(out.message);
        return;
    case BusinessStats::Status::Failed:
        if (out.message.isEmpty())
            reportDatabaseFailure(m_services.messages, "business statistics", out.error);
        else
            reportDatabaseFailure(m_services.messages, "business statistics", out.error, out.message);
        return;
    case BusinessStats::Status::NotFound:
        m_services.messages.info(out.message);
        m_report = out.report;
        if (m_period == Period::Day)
            showRows(m_rows->refilter({QString(), QString()}));
        return;
    case BusinessStats::Status::Found:
        break;
    }
    m_report = out.report;
    m_firstLine->setText(out.firstLine);
    m_secondLine->setText(out.secondLine);
    m_printGrid->setEnabled(true);
    m_printReport->setEnabled(true);
    if (m_period == Period::Day) {
        showRows(m_rows->refilter({text, text}));
    } else {
        m_chartPeriod = text;
        drawChart(out.scratch);
        m_showChart->setEnabled(true);
        showRows(m_rows->reread());
    }
}

void BusinessStatsWindow::showRows(const QString& error)
{
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "business statistics rows", error);
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void BusinessStatsWindow::printGrid()
{
    auto columns = printedColumns(*m_rows, {QStringLiteral("rid")});
    // Sums of the amounts and counts; not of the keys, names and times.
    static const QStringList unsummed{QStringLiteral("业务单编号"), QStringLiteral("房间号"), QStringLiteral("客人姓名"),
                                      QStringLiteral("入住时间"),   QStringLiteral("退房时间"), QStringLiteral("付款方式"),
                                      QStringLiteral("审核日期"),   QStringLiteral("日"),      QStringLiteral("月")};
    for (GridPrintColumn& column : columns)
        column.sum = !unsummed.contains(m_rows->record().fieldName(column.column));
    GridPrintSettings settings = statisticsPrintSettings(QString::fromUtf8(textsOf(m_period).gridTitle));
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}

void BusinessStatsWindow::previewReport()
{
    if (const QString error = m_services.printOutput.preview(reportJob(m_report)); !error.isEmpty())
        m_services.messages.info(error);
}

void BusinessStatsWindow::drawChart(const std::vector<BusinessStats::ScratchRow>& scratch)
{
    QChart* chart = m_chartView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    auto* bars = new QBarSet(QStringLiteral("营业额"));
    bars->setColor(Qt::red);
    QStringList keys;
    double top = 0;
    for (const BusinessStats::ScratchRow& row : scratch) {
        *bars << row.turnover;
        keys << QString::number(row.key);
        top = std::max(top, row.turnover);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(keys);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void BusinessStatsWindow::showChart()
{
    if (!m_chart)
        return;
    m_chart->setTitle(BusinessStats::chartCaption(m_period, m_chartPeriod.isEmpty() ? periodText() : m_chartPeriod));
    m_chart->show();
}

void BusinessStatsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
