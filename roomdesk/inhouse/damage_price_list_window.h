#pragma once
// "赔偿设置": the damage price list, with a kind added from the fields or edited in the list.
// An edit in the list goes through the add's checks; a refused edit is taken back.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"

#include <QVariant>
#include <optional>

class QLineEdit;
class QSpinBox;
class QTableView;
class DamageKindModel;
struct DeskServices;

class DamagePriceListWindow : public DeskWindow {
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void reload();
    std::optional<qint64> currentKind() const;

    DeskServices& m_services;
    SortChoice m_sort;
    QLineEdit* m_name = nullptr;
    QSpinBox* m_amount = nullptr;
    DamageKindModel* m_kinds = nullptr;
    QTableView* m_grid = nullptr;
};
