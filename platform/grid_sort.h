#pragma once
// Sorting a grid by a click on a column title. The direction comes from one flag shared by
// every grid of the program (true when the main window is made): each click takes the
// direction from it and flips it, so a click on one grid decides the direction of the next
// click on any grid.

#include <QString>
#include <functional>

class QAbstractItemModel;
class QTableView;

struct SortChoice {
    QString field;
    bool ascending = true;
    // field + "   ASC" or "   DESC" (three blanks)
    QString text() const;
    // "field" ASC, for an ORDER BY of a query-backed grid
    QString orderBy() const;
    bool operator==(const SortChoice&) const = default;
};

// Takes the direction of a title click on field and flips sortAscending.
SortChoice titleClickSort(const QString& field, bool& sortAscending);

// The column's field: the SQL field name for a query model or a keyed ledger model, else the
// header text.
QString gridFieldName(const QAbstractItemModel& model, int column);

// Applies the rule to the view's title clicks. apply gets the column and the choice; by
// default the view's model is sorted on the column (models that sort themselves).
using ApplySort = std::function<void(int column, const SortChoice& choice)>;
void installTitleClickSort(QTableView& view, bool& sortAscending, ApplySort apply = {});
