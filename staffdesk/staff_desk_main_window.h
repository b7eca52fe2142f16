#pragma once
// staffdesk's main window "员工权限设置": every operator in a grid, the fields of a new
// operator, its four levels and module rights; 添加 and 删除 over addOperator and
// deleteOperator, and the fine-rights editor for the grid's current operator.

#include "platform/keyed_query_model.h"
#include "roomdesk/access/module_main_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class StaffDeskMainWindow : public ModuleMainWindow {
    Q_OBJECT
public:
    explicit StaffDeskMainWindow(ModuleServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& operators() { return m_operators; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readOperators();
    void clearEntry();
    void add();
    void remove();
    void openFineRights();
    void fineRightsWritten(bool operatorGone);

    KeyedQueryModel m_operators;
    QTableView* m_grid;
    QLineEdit* m_userName;
    QLineEdit* m_name;
    QLineEdit* m_staffNumber;
    QComboBox* m_roomLevel;
    QComboBox* m_cateringLevel;
    QComboBox* m_entertainmentLevel;
    QComboBox* m_golfLevel;
    QCheckBox* m_memberRight;
    QCheckBox* m_stockRight;
    QCheckBox* m_serviceRight;
    QCheckBox* m_documentRight;
};
