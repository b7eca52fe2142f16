/*
 * Runs the dish count on demand and shows the stored result in a grid. Each showing starts with
 * grid and bar hidden; the count button shows the bar, lets countDishSales drive it through two
 * callbacks, then reads the grid again and reveals it.
 */
#include "mgrdesk/dish_sales_stats_window.h"

#include "mgrdesk/dish_sales.h"
#include "platform/form_widgets.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"

#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("菜品售卖统计");
}

DishSalesStatsWindow::DishSalesStatsWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_grid(this, "dishGrid", DishSalesStatsSql::kRows, services),
      m_bar(named(new QProgressBar(this), "progressBar"))
{
    setWindowTitle(kTitle);
    resize(800, 560);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid.view(), 1);
    layout->addWidget(m_bar);
    layout->addLayout(buttonRow(this, {{"countButton", QStringLiteral("   统  计  &E"), [this] { count(); }},
                                       {"printButton", QStringLiteral("   打印列表  &P"), [this] { m_grid.print(kTitle); }},
                                       {"returnButton", QStringLiteral("   返回主界面 &C"), [this] { close(); }}}));
}

void DishSalesStatsWindow::showLogic()
{
    m_grid.view()->hide();
    m_bar->hide();
}

void DishSalesStatsWindow::count()
{
    m_bar->reset();
    m_bar->show();
    // The returned bool is not used, because countDishSales tells the user of a failure itself;
    // the grid then shows the counts as they are stored.
    countDishSales(m_services.db.main(), m_services.clock.now().date(), m_services.messages,
                   {[this](int dishes) {
                        // The range must be set before the first step, since the step callback
                        // only adds 1 to the current value.
                        m_bar->setRange(0, dishes);
                        m_bar->setValue(0);
                    },
                    [this] { m_bar->setValue(m_bar->value() + 1); }});
    m_grid.read();
    m_grid.view()->show();
}
