#pragma once
// "菜品售卖统计": "统计" counts today's, the month's and the year's sales of every dish, with a
// bar that steps once per dish; the grid and the bar stay hidden at a showing until a count.

#include "mgrdesk/sales_grid_widget.h"
#include "platform/desk_window.h"

class QProgressBar;

namespace DishSalesStatsSql {
inline constexpr auto kRows = R"(SELECT "rid", "编号", "名称", "类别", "日销售量", "月销售量", "年销售量" FROM "cycp")";
}  // namespace DishSalesStatsSql

class DishSalesStatsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DishSalesStatsWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    void showLogic() override;

private:
    void count();

    ModuleServices& m_services;
    SalesGrid m_grid;
    QProgressBar* m_bar;
};
