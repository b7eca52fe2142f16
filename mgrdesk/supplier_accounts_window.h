#pragma once
// 往来账务: the purchase and return documents with the current one's lines, the suppliers'
// balances, the documents' criteria and later payments against the current document; every
// rule is in supplier_accounts.h.

#include "mgrdesk/query_panel_widget.h"
#include "platform/desk_window.h"

#include <QSqlQueryModel>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTableView;

class SupplierAccountsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit SupplierAccountsWindow(ModuleServices& services, QWidget* parent = nullptr);

    FilteredGrid& documents() { return m_documents; }
    const QSqlQueryModel& lines() const { return m_lines; }
    const QSqlQueryModel& suppliers() const { return m_suppliers; }

protected:
    void showLogic() override;

private:
    void query();
    void pay();
    void showLines();
    void showSuppliers();
    void lookUpHandler();

    ModuleServices& m_services;
    FilteredGrid m_documents;
    QSqlQueryModel m_lines;
    QSqlQueryModel m_suppliers;
    QTableView* m_linesGrid;
    QTableView* m_suppliersGrid;
    QDoubleSpinBox* m_amount;
    QComboBox* m_kind;
    QSpinBox* m_number;
    QComboBox* m_supplier;
    QComboBox* m_store;
    QLineEdit* m_handler;
    PeriodInputs m_period;
    QCheckBox* m_byKind;
    QCheckBox* m_byNumber;
    QCheckBox* m_bySupplier;
    QCheckBox* m_byStore;
    QCheckBox* m_byHandler;
    QCheckBox* m_byPeriod;
};
