/*
 * Extends the shared record query window with one label holding the sum of a money column, which
 * the rowsShown() hook computes through a database query using the window's own definition and
 * filter.
 */
#include "roomdesk/reports/desk_collected_charges_query_window.h"

#include "platform/database_failure.h"
#include "platform/named_widget.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/record_query_defs.h"
#include "schema/database.h"

#include <QLabel>
#include <QVBoxLayout>

DeskCollectedChargesQueryWindow::DeskCollectedChargesQueryWindow(DeskServices& services, QWidget* parent)
    : RecordQueryWindow(services, RecordQuery::deskCollectedChargesQuery(), parent)
{
    m_total = named(new QLabel(this), "totalLabel");
    extraArea().addWidget(m_total);
}

QString DeskCollectedChargesQueryWindow::totalText() const
{
    return m_total->text();
}

void DeskCollectedChargesQueryWindow::rowsShown()
{
    const Result<double> sum =
        RecordQuery::columnSum(services().db.main(), definition(), filter(), QStringLiteral("消费金额"));
    // A failed sum is reported and the label keeps its previous text.
    if (!sum.ok()) {
        reportDatabaseFailure(services().messages, "desk collected charges total", sum.error);
        return;
    }
    m_total->setText(RecordQuery::totalText(sum.value));
}
