#pragma once
// What the windows that keep one list at the desk share (goods, desk goods, damage prices): the
// list's grid, re-sorted by a title click and back in the list's own order at each show, the
// current row kept by its key over a reload, and Escape to close.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "schema/sql_run.h"

#include <initializer_list>
#include <optional>
#include <utility>

class QHBoxLayout;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class ListEditWindow : public DeskWindow {
    Q_OBJECT
protected:
    struct ListShape {
        SortChoice ownOrder;  // the order each show starts in
        QString keyField;     // the row key, the grid's first (hidden) column
        const char* step;     // names the list in a database failure
    };
    ListEditWindow(DeskServices& services, const QString& title, ListShape shape, QWidget* parent);

    // The list's grid over its model; called once, while the window is built.
    QTableView* listGrid(const char* name, QSqlQueryModel& model);
    // The captioned fields in a column left of the list, the buttons below both.
    void layOutBesideList(std::initializer_list<std::pair<const char*, QWidget*>> fields, QHBoxLayout* buttons);
    // The list's rows in this order, the key first.
    virtual SqlResult readList(const SortChoice& sort) = 0;
    // Reads the rows again; the row that was current stays current.
    virtual void reload();
    // The list's own order, the first row current.
    void showList();
    // The key of the current row; none for an empty list.
    std::optional<qint64> currentKey() const;

    void keyPressEvent(QKeyEvent* event) override;

    DeskServices& m_services;

private:
    ListShape m_shape;
    SortChoice m_sort;
    QSqlQueryModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
};
