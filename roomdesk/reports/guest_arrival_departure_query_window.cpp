/*
 * Adds a second grid under the record query's own, filled from the document number of the current
 * guest row. It is read again when the current row changes, when the shell reports its rows shown,
 * and when one of its titles is clicked. All three go through showStay, which uses the sort last
 * chosen for the lower grid.
 */
#include "roomdesk/reports/guest_arrival_departure_query_window.h"

#include "platform/database_failure.h"
#include "platform/keyed_ledger_model.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/record_query_defs.h"
#include "schema/database.h"
#include "schema/sql_run.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

GuestArrivalDepartureQueryWindow::GuestArrivalDepartureQueryWindow(DeskServices& services, QWidget* parent)
    : RecordQueryWindow(services, RecordQuery::guestArrivalDepartureQuery(), parent)
{
    m_stay = new QSqlQueryModel(this);
    m_stayGrid = queryGrid(this, "stayGrid", *m_stay);
    m_stayGrid->setItemDelegate(new QStyledItemDelegate(m_stayGrid));
    installTitleClickSort(*m_stayGrid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_staySort = choice;
        showStay();
    });
    extraArea().addWidget(new QLabel(QStringLiteral("选中客人相关入住房间信息："), this));
    extraArea().addWidget(m_stayGrid);
    // The connection belongs to the selection model the grid has now. Qt gives a view a new one
    // when its model is replaced, and the lower grid would then stop following the selection.
    connect(grid().selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showStay(); });
}

void GuestArrivalDepartureQueryWindow::rowsShown()
{
    showStay();
}

void GuestArrivalDepartureQueryWindow::showStay()
{
    const int row = currentGridRow(grid());
    // Without a current row a null document is bound and the query still runs, so the lower grid
    // is refreshed instead of being skipped.
    const QVariant document = row < 0 ? QVariant() : rows().value(row, QStringLiteral("业务单编号"));
    // The row key closes the order, so check-in rows with equal values in the sorted column keep a
    // steady sequence.
    const QString select = QString::fromUtf8(RecordQuery::kStayCheckInRows) + QStringLiteral(" ORDER BY ")
                           + m_staySort.orderBy() + QStringLiteral(", \"rid\"");
    if (const QString error = showGridQuery(*m_stay, runSql(services().db.main(), select, {document}));
        !error.isEmpty())
        reportDatabaseFailure(services().messages, "stay check-in rows", error);
    hideGridField(*m_stayGrid, QStringLiteral("rid"));
}
