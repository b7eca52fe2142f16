#pragma once
// "服务现金消费登记": a service sold at the desk, paid in cash at once.

#include "roomdesk/inhouse/desk_sale_window.h"

class CashServiceSaleWindow : public DeskSaleWindow {
    Q_OBJECT
public:
    explicit CashServiceSaleWindow(DeskServices& services, QWidget* parent = nullptr);
};
