/*
 * Declares the window whose three slots are called by its buttons and whose overrides supply the
 * list query and the reset on showing.
 */
#pragma once
// "前台商品设置": the desk goods list with goods added, stock taken in and goods deleted.

#include "roomdesk/inhouse/list_edit_window.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

class DeskGoodsListWindow : public ListEditWindow {
    Q_OBJECT
public:
    explicit DeskGoodsListWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void addGoods();
    void stockIn();
    void deleteSelectedGoods();

protected:
    void showLogic() override;
    SqlResult readList(const SortChoice& sort) override;

private:
    void buildLayout();

    // These stay null until buildLayout(), called by the constructor, has created the widgets and
    // the model.
    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QSpinBox* m_quantity = nullptr;
    QComboBox* m_department = nullptr;
    QSqlQueryModel* m_goods = nullptr;
    QTableView* m_grid = nullptr;
};
