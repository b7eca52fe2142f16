#pragma once
// "签单单位设置": the signing units, in code order at each show, with units added and deleted.

#include "roomdesk/inhouse/list_edit_window.h"

class QDoubleSpinBox;
class QLineEdit;

class SigningUnitsWindow : public ListEditWindow {
    Q_OBJECT
public:
    explicit SigningUnitsWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void addUnit();
    void deleteSelectedUnit();

protected:
    void showLogic() override;
    SqlResult readList(const SortChoice& sort) override;

private:
    void buildLayout();
    void clearEntry();

    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QDoubleSpinBox* m_discount = nullptr;
    QLineEdit* m_parent = nullptr;
    QSqlQueryModel* m_units = nullptr;
    QTableView* m_grid = nullptr;
};
