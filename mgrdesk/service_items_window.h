#pragma once
// "服务项目设置": adds, replaces, deletes, queries and prints the service items of fwxm. The
// per-use and timed inputs share one place; the charging kind switches them.

#include "platform/desk_window.h"
#include "platform/keyed_query_model.h"
#include "roomdesk/access/module_services.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QStackedWidget;
class QTableView;
struct ServiceItemInput;

class ServiceItemsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit ServiceItemsWindow(ModuleServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& items() { return m_items; }
    // The print preview of the list (every column but the key).
    void print();

protected:
    void showLogic() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readItems(const QVariantList& filter);
    void chargingKindChanged();
    ServiceItemInput input() const;
    void save();
    void remove();
    void query();
    void fail(const QString& step, const QString& error);

    ModuleServices& m_services;
    KeyedQueryModel m_items;
    QTableView* m_grid;
    QLineEdit* m_name;
    QLineEdit* m_code;
    QComboBox* m_class;
    QComboBox* m_chargingKind;
    QStackedWidget* m_kindPanels;
    QDoubleSpinBox* m_price;
    QDoubleSpinBox* m_minutes;
    QDoubleSpinBox* m_timedPrice;
    QDoubleSpinBox* m_rounding;
    QDoubleSpinBox* m_commission1;
    QDoubleSpinBox* m_commission2;
    QDoubleSpinBox* m_commission3;
    QCheckBox* m_byName;
    QLineEdit* m_queryName;
    QCheckBox* m_byCode;
    QLineEdit* m_queryCode;
    QCheckBox* m_byClass;
    QComboBox* m_queryClass;
    std::vector<QDoubleSpinBox*> m_numbers;
};
