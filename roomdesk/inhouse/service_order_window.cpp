/*
 * Sets up the shared room order window for service orders, with its title.
 */
#include "roomdesk/inhouse/service_order_window.h"

ServiceOrderWindow::ServiceOrderWindow(DeskServices& services, QWidget* parent) : RoomOrderWindow(services, OrderKind::Services, parent)
{
    setWindowTitle(QStringLiteral("房间服务消费点单"));
}
