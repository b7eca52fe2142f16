/*
 * Fixes the shared desk sale window to service orders, under its title.
 */
#include "roomdesk/inhouse/cash_service_sale_window.h"

CashServiceSaleWindow::CashServiceSaleWindow(DeskServices& services, QWidget* parent)
    : DeskSaleWindow(services, OrderKind::Services, parent)
{
    setWindowTitle(QStringLiteral("服务现金消费登记"));
}
