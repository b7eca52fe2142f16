#pragma once
// "前台商品设置": the desk goods list with goods added, stock taken in and goods deleted.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class DeskGoodsListWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DeskGoodsListWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void addGoods();
    void stockIn();
    void deleteSelectedGoods();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void reload();
    std::optional<qint64> currentGoods() const;

    DeskServices& m_services;
    SortChoice m_sort;
    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QSpinBox* m_quantity = nullptr;
    QComboBox* m_department = nullptr;
    QSqlQueryModel* m_goods = nullptr;
    QTableView* m_grid = nullptr;
};
