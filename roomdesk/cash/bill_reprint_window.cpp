/*
 * Configures the shared reprint window for bills: its texts, the two reasons offered and
 * reprintBill as the action.
 */
#include "roomdesk/cash/bill_reprint_window.h"

#include "platform/database_failure.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

BillReprintWindow::BillReprintWindow(DeskServices& services, QWidget* parent)
    : ReprintWindow(services,
                    {QStringLiteral("结账单补打印"),
                     QStringLiteral("请输入需补打印的结账单单号:      "),
                     {QStringLiteral("客人需要补打印"), QStringLiteral("内部需要补打印")},
                     false,
                     reprintBill},
                    parent)
{
}

BilledCallsReader BillReprintWindow::billedCalls()
{
    // The settings are read anew on each call. A failed read is reported, and the reader held in
    // the result is returned all the same.
    Result<BilledCallsReader> reader = billedCallsReaderOf(m_services.db.settings());
    if (!reader.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("billing settings"), reader.error);
    return std::move(reader.value);
}
