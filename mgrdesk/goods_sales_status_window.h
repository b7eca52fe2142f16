#pragma once
// "商品售卖状况": every goods row with its sales, read-only, sortable by a title click, printable.

#include "mgrdesk/sales_grid_widget.h"
#include "platform/desk_window.h"

namespace GoodsSalesSql {
inline constexpr auto kRows = R"(SELECT "ID" AS "rid", "代码", "商品名称", "商品类别", "所属部门", "平均售价", "总销售额",
       "总销售数量", "数量" FROM "kfspk")";
}  // namespace GoodsSalesSql

class GoodsSalesStatusWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit GoodsSalesStatusWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    void showLogic() override;

private:
    SalesGrid m_grid;
};
