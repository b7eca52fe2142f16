#pragma once
// 库存盘点: the entry of one goods row's count (store, goods, booked stock, count), the
// recorded counts with their criteria, and their print; every rule is in stock_taking.h.

#include "mgrdesk/query_panel_widget.h"
#include "mgrdesk/stock_taking.h"
#include "platform/desk_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class StockTakingWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit StockTakingWindow(ModuleServices& services, QWidget* parent = nullptr);

    FilteredGrid& counts() { return m_counts; }

protected:
    void showLogic() override;

private:
    void chooseStore();
    void showGoods();
    void showFigures(const std::optional<StockGoods>& goods);
    void record();
    void query();

    ModuleServices& m_services;
    FilteredGrid m_counts;
    std::optional<QString> m_store;  // the entry's store once chosen
    QComboBox* m_entryStore;
    QComboBox* m_entryGoods;
    QSpinBox* m_booked;
    QSpinBox* m_count;
    QComboBox* m_queryGoods;
    QLineEdit* m_code;
    QComboBox* m_queryStore;
    PeriodInputs m_period;
    QCheckBox* m_byName;
    QCheckBox* m_byCode;
    QCheckBox* m_byStore;
    QCheckBox* m_differing;
    QCheckBox* m_byPeriod;
};
