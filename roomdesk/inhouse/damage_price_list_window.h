#pragma once
// "赔偿设置": the damage price list, with a kind added from the fields or edited in the list.
// An edit in the list goes through the add's checks; a refused edit is taken back.

#include "roomdesk/inhouse/list_edit_window.h"

#include <QVariant>

class QLineEdit;
class QSpinBox;
class DamageKindModel;

class DamagePriceListWindow : public ListEditWindow {
    Q_OBJECT
public:
    explicit DamagePriceListWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void addKind();
    void deleteSelectedKind();
    // An edit of one cell in the list: the row saved with the new value, or taken back.
    void saveCellEdit(int row, int column, const QVariant& value);

protected:
    void showLogic() override;
    SqlResult readList(const SortChoice& sort) override;

private:
    void buildLayout();

    QLineEdit* m_name = nullptr;
    QSpinBox* m_amount = nullptr;
    DamageKindModel* m_kinds = nullptr;
    QTableView* m_grid = nullptr;
};
