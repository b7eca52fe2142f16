/*
 * Shows average rent statistics for a day, a month or a year, with the period fixed at
 * construction. A run calculates through the rent statistics functions, and the grid then rereads
 * its view from the database, so the figures reach the screen by way of stored rows. Those rows
 * are cleared when the window closes. Sorting, showing and running all end in showRows, which
 * reports a read error and keeps rid hidden.
 */
#include "roomdesk/reports/average_rent_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/rent_statistics.h"
#include "roomdesk/reports/statistics_print.h"
#include "schema/database.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Both pointers refer to string literals, so the struct can be copied and returned freely; the
// texts are decoded as UTF-8 where they are used.
struct PeriodTexts {
    const char* caption;
    const char* prompt;
};

PeriodTexts textsOf(AverageRentWindow::Period period)
{
    switch (period) {
    case AverageRentWindow::Period::Day:
        return {"每日出租均价统计", "请输入统计日期：       "};
    case AverageRentWindow::Period::Month:
        return {"每月出租均价统计", "请输入统计月份:：       "};
    // Year leaves the switch and takes the final return, which also gives the function a value on
    // every path.
    case AverageRentWindow::Period::Year:
        break;
    }
    return {"年出租均价统计", "请输入统计年份:：       "};
}

}  // namespace

AverageRentWindow::AverageRentWindow(DeskServices& services, Period period, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_period(period)
{
    const PeriodTexts texts = textsOf(period);
    setWindowTitle(QString::fromUtf8(texts.caption));
    m_rows = new KeyedQueryModel(services.db.main(), rentStatisticsView(), {}, this);
    m_grid = queryGrid(this, "rentGrid", *m_rows);
    // Only the day's grid paints its rows.
    if (period != Period::Day)
        m_grid->setItemDelegate(new QStyledItemDelegate(m_grid));
    installTitleClickSort(*m_grid, services.session.sortAscending,
                          [this](int, const SortChoice& choice) { showRows(m_rows->sortBy(choice)); });

    auto* input = new QHBoxLayout;
    input->addWidget(new QLabel(QString::fromUtf8(texts.prompt), this));
    // Only one input is created: a date field for the day, a free text field for month and year.
    // Code that reads the input must follow the same split.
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(input);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(this, {{"runButton", QStringLiteral("  统  计"), [this] { runStatistics(); }},
                                       {"printButton", QStringLiteral("  打  印"), [this] { printGrid(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    resize(900, 560);
}

// Presets the period from the service clock. On 5 March 2024 the day field gets that date, the
// month field "2024-03" and the year field "2024". No calculation starts here; the grid shows
// whatever rows the view already holds.
void AverageRentWindow::showLogic()
{
    const QDate today = m_services.clock.now().date();
    if (m_day)
        m_day->setDate(today);
    else if (m_period == Period::Month)
        m_text->setText(today.toString(QStringLiteral("yyyy-MM")));
    else
        m_text->setText(QString::number(today.year()));
    showRows(m_rows->reread());
}

// A failed clear is reported but does not hold up the close.
void AverageRentWindow::closeLogic()
{
    if (const SqlResult cleared = clearRentStatistics(m_services.db.main()); !cleared.ok())
        reportDatabaseFailure(m_services.messages, "average rent clear", cleared.error);
}

void AverageRentWindow::runStatistics()
{
    const QSqlDatabase main = m_services.db.main();
    RentStatisticsRun run;
    // The day comes from a date field and is turned into a period here. Month and year are passed
    // on as typed, so bad input has to come back as an outcome of the run.
    switch (m_period) {
    case Period::Day:
        run = averageRent(main, RentPeriods::day(m_day->date()));
        break;
    case Period::Month:
        run = averageRentOfMonth(main, m_text->text());
        break;
    case Period::Year:
        run = averageRentOfYear(main, m_text->text());
        break;
    }
    // A failure goes through the database report with its error, while a refusal only shows its
    // text. The reread follows in every case, so the grid matches the stored rows even after a run
    // that did not succeed.
    if (run.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, "average rent", run.error, run.text);
    else if (run.outcome == OperationOutcome::Refused)
        m_services.messages.info(run.text);
    showRows(m_rows->reread());
}

// Takes the error text of a sort or reread, where an empty string means success.
void AverageRentWindow::showRows(const QString& error)
{
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "average rent rows", error);
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void AverageRentWindow::printGrid()
{
    // The rid column is left out of the printed columns by name, as hiding it in the grid does not
    // remove it from the model. The window title goes into the print settings, so the printout
    // follows the chosen period.
    const auto columns = printedColumns(*m_rows, {QStringLiteral("rid")});
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, statisticsPrintSettings(windowTitle()));
        !error.isEmpty())
        m_services.messages.info(error);
}

void AverageRentWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window and is not passed on; other keys keep their base handling.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
