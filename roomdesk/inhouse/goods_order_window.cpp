/*
 * Runs the shared room order window for goods, under its own title.
 */
#include "roomdesk/inhouse/goods_order_window.h"

GoodsOrderWindow::GoodsOrderWindow(DeskServices& services, QWidget* parent) : RoomOrderWindow(services, OrderKind::Goods, parent)
{
    setWindowTitle(QStringLiteral("房间消费商品登记查看"));
}
