/*
 * Builds the manager's main window from two tables: the stock menu's items and the six opener
 * buttons. Menu items open windows by id through the host, and refreshMenu enables them by asking
 * the host whether that id is registered. That check runs at construction, at each showing and
 * each time the menu is about to open.
 */
#include "mgrdesk/mgr_desk_main_window.h"

#include "mgrdesk/combined_business_stats_window.h"
#include "mgrdesk/mgrdesk_windows.h"
#include "mgrdesk/target_completion_window.h"
#include "mgrdesk/target_settings_window.h"
#include "platform/form_widgets.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stock windows in the 库房 menu; an empty id is a separator.
struct StockItem {
    const char* caption;
    // A reference, so the id must name a string that outlives the table; a temporary would leave
    // it dangling.
    const QString& windowId;
};

// A named object, because StockItem refers to its id instead of copying it.
const QString kSeparator;

const std::vector<StockItem>& stockItems()
{
    // The order here is the order in the menu, separators included.
    static const std::vector<StockItem> items{
        {"服务项目设置", MgrWindowId::serviceItems},     {"商品类型设置", MgrWindowId::goodsTypes},
        {"", kSeparator},
        {"商品采购单", MgrWindowId::purchaseDocument},   {"采购退货", MgrWindowId::purchaseReturn},
        {"报损报溢", MgrWindowId::stockLossOverflow},    {"库存调拨", MgrWindowId::stockTransfer},
        {"领料出货", MgrWindowId::stockIssue},
        {"", kSeparator},
        {"往来账务", MgrWindowId::supplierAccounts},     {"库存查询", MgrWindowId::stockQuery},
        {"成本分析", MgrWindowId::costAnalysis},         {"商品销售查询", MgrWindowId::goodsSalesQuery},
        {"库存非销售变动查询", MgrWindowId::stockMovementQuery}, {"库存盘点", MgrWindowId::stockTaking},
    };
    return items;
}

}  // namespace

MgrDeskMainWindow::MgrDeskMainWindow(ModuleServices& services, QWidget* parent)
    : ModuleMainWindow(services, parent), m_menuBar(named(new QMenuBar(this), "menuBar"))
{
    setWindowTitle(QStringLiteral("经理查询"));

    QMenu* stock = m_menuBar->addMenu(QStringLiteral("库房"));
    stock->setObjectName(QStringLiteral("stockMenu"));
    for (const StockItem& item : stockItems()) {
        if (item.windowId.isEmpty()) {
            stock->addSeparator();
            continue;
        }
        QAction* action = stock->addAction(QString::fromUtf8(item.caption));
        // The lambda runs long after the loop has ended, so it captures its own copy of the id.
        // Inside the constructor the parameter hides the services() method, hence this-> in the
        // lambda.
        const QString id = item.windowId;
        connect(action, &QAction::triggered, this, [this, id] { this->services().host.open(id); });
        // Separators never get here, so refreshMenu sees only items with a window id.
        m_stockItems.emplace_back(action, id);
    }
    // Checked again just before the menu appears, so a window registered while the main window is
    // already open can be chosen.
    connect(stock, &QMenu::aboutToShow, this, [this] { refreshMenu(); });
    refreshMenu();
    followMainWindow(m_menuBar);

    // Two columns of three, in the table's order down each column.
    const WindowOpener openers[] = {
        {"targetSettingsButton", QStringLiteral("    营业指标设置    "), windowId<TargetSettingsWindow>()},
        {"combinedStatsButton", QStringLiteral("    综合营业统计    "), windowId<CombinedBusinessStatsWindow>()},
        {"targetCompletionButton", QStringLiteral("    指标完成情况    "), windowId<TargetCompletionWindow>()},
        {"roomStatusButton", QStringLiteral("    客房房间状态    "), MgrWindowId::roomStatusOverview},
        {"dishSalesButton", QStringLiteral("    菜品售卖状况    "), MgrWindowId::dishSalesStats},
        {"goodsSalesButton", QStringLiteral("    商品售卖状况    "), MgrWindowId::goodsSalesStatus},
    };
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    // Row i % 3 and column i / 3 fill the first column before the second: the fifth opener, i = 4,
    // lands in row 1, column 1. A seventh opener needs a higher loop limit and would start a third
    // column.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(openerButton(openers[i]), i % 3, i / 3);

    QPushButton* closeButton =
        rowButton(this, {"closeButton", QStringLiteral("        关  闭    &C"), [this] { close(); }});
    followMainWindow(closeButton);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(box);
    layout->addLayout(closeRow);
}

// Both kinds of opener are brought up to date here: refreshControls comes from the base class,
// while refreshMenu covers the stock menu's actions.
void MgrDeskMainWindow::showEvent(QShowEvent* event)
{
    ModuleMainWindow::showEvent(event);
    refreshControls();
    refreshMenu();
}

void MgrDeskMainWindow::refreshMenu()
{
    for (const auto& [action, id] : m_stockItems)
        action->setEnabled(services().host.isRegistered(id));
}
