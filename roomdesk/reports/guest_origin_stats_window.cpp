/*
 * Shows and prints the place of origin totals held in a scratch table. Showing the window empties
 * that table and rereads it, so totals appear only after the run button is pressed. A run writes
 * the table first and the grid then rereads it; the rows returned by the run are not displayed
 * directly. Showing, running and sorting all end in showRows, which takes the error text of the
 * read.
 */
#include "roomdesk/reports/guest_origin_stats_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/guest_statistics.h"
#include "roomdesk/reports/statistics_print.h"
#include "schema/database.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("入住籍贯统计");

}  // namespace

GuestOriginStatsWindow::GuestOriginStatsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(kCaption);
    m_rows = new KeyedQueryModel(services.db.main(), guestOriginView(), {}, this);
    m_grid = queryGrid(this, "originGrid", *m_rows);
    m_grid->setItemDelegate(new QStyledItemDelegate(m_grid));
    // A title click sorts through the model, whose error text goes to showRows like that of a
    // plain reread.
    installTitleClickSort(*m_grid, services.session.sortAscending,
                          [this](int, const SortChoice& choice) { showRows(m_rows->sortBy(choice)); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(this, {{"runButton", QStringLiteral("  统  计"), [this] { runStatistics(); }},
                                       {"printButton", QStringLiteral("  打  印"), [this] { printGrid(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    resize(720, 520);
}

void GuestOriginStatsWindow::showLogic()
{
    // A failed clear is reported but does not stop the showing; the grid then lists whatever the
    // table still holds.
    if (const SqlResult cleared = clearGuestOrigins(m_services.db.main()); !cleared.ok())
        reportDatabaseFailure(m_services.messages, "guest origins clear", cleared.error);
    showRows(m_rows->reread());
}

void GuestOriginStatsWindow::runStatistics()
{
    const OriginRun run = guestOriginStats(m_services.db.main());
    if (run.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, "guest origins", run.error, run.text);
    // Reread after a failed run too, so the grid follows the table and not the counts of a run
    // that was not stored.
    showRows(m_rows->reread());
}

void GuestOriginStatsWindow::showRows(const QString& error)
{
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guest origin rows", error);
    // Applied after each read, including a failed one, so the row key stays out of the operator's
    // sight.
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void GuestOriginStatsWindow::printGrid()
{
    // Hiding a column in the grid does not affect printing, which works from the model, so the key
    // is left out here again.
    const auto columns = printedColumns(*m_rows, {QStringLiteral("rid")});
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, statisticsPrintSettings(kCaption));
        !error.isEmpty())
        m_services.messages.info(error);
}

void GuestOriginStatsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes through the host exactly as the return button does, and the event goes no
    // further.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
