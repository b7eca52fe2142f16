/*
 * Runs the shared desk sale window for goods, under its own title.
 */
#include "roomdesk/inhouse/goods_retail_window.h"

GoodsRetailWindow::GoodsRetailWindow(DeskServices& services, QWidget* parent)
    : DeskSaleWindow(services, OrderKind::Goods, parent)
{
    setWindowTitle(QStringLiteral("商品零售登记"));
}
