#pragma once
// "商品零售登记": goods sold at the desk from a store, paid in cash at once.

#include "roomdesk/inhouse/desk_sale_window.h"

class GoodsRetailWindow : public DeskSaleWindow {
    Q_OBJECT
public:
    explicit GoodsRetailWindow(DeskServices& services, QWidget* parent = nullptr);
};
