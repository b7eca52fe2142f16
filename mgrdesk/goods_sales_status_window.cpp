/*
 * Shows the goods sales query in a grid filling the window, with buttons to print and to close.
 */
#include "mgrdesk/goods_sales_status_window.h"

#include "platform/form_widgets.h"
#include "roomdesk/access/module_services.h"

#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("商品售卖状况");
}

GoodsSalesStatusWindow::GoodsSalesStatusWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_grid(this, "goodsGrid", GoodsSalesSql::kRows, services)
{
    setWindowTitle(kTitle);
    resize(800, 560);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid.view(), 1);
    layout->addLayout(buttonRow(this, {{"printButton", QStringLiteral("   打印列表  &P"), [this] { m_grid.print(kTitle); }},
                                       {"returnButton", QStringLiteral("   返回主界面 &C"), [this] { close(); }}}));
}

// The rows are read here and not in the constructor, so a window that is shown again displays the
// sales as they stand at that moment.
void GoodsSalesStatusWindow::showLogic()
{
    m_grid.read();
}
