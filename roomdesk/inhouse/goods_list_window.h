#pragma once
// "商品管理": the goods list with goods added or replaced, stock taken in, goods deleted and
// the stock list printed.

#include "roomdesk/inhouse/list_edit_window.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
struct GridPrintSettings;

class GoodsListWindow : public ListEditWindow {
    Q_OBJECT
public:
    explicit GoodsListWindow(DeskServices& services, QWidget* parent = nullptr);

    // The list's own even-row colour (a Delphi colour value).
    static constexpr quint32 evenRowColour = 11665135;
    static GridPrintSettings printSettings();

public slots:
    void addGoods();
    void stockIn();
    void deleteSelectedGoods();
    void printStockList();

protected:
    void showLogic() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    SqlResult readList(const SortChoice& sort) override;
    void reload() override;

private:
    void buildLayout();

    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QDoubleSpinBox* m_threshold = nullptr;
    QComboBox* m_category = nullptr;
    QDoubleSpinBox* m_quantity = nullptr;
    QDoubleSpinBox* m_cost = nullptr;
    QSqlQueryModel* m_goods = nullptr;
    QTableView* m_grid = nullptr;
};
