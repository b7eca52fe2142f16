/*
 * Sets up read-only, row-selecting table views and fills, searches and adjusts them by field name
 * and row number. A window makes its view with queryGrid() and loads rows with showGridQuery();
 * the look-ups then work on the rows the model has fetched. Column hiding depends on the model's
 * current columns, so it follows loading.
 */
#include "platform/query_grid.h"

#include "platform/grid_sort.h"
#include "platform/keyed_ledger_model.h"
#include "platform/named_widget.h"
#include "platform/row_colour_delegate.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

QTableView* queryGrid(QWidget* parent, const char* name, QAbstractItemModel& model)
{
    auto* view = named(new QTableView(parent), name);
    view->setModel(&model);
    view->setItemDelegate(new RowColourDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setDefaultSectionSize(84);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QString showGridQuery(QSqlQueryModel& model, SqlResult result)
{
    if (!result.ok()) {
        // Empties the grid, so that rows of an earlier query do not stand beside the error.
        model.clear();
        return result.error;
    }
    model.setQuery(std::move(result.query));
    if (model.lastError().isValid())
        return model.lastError().text();
    // The model fetches rows in batches, and rowCount() covers only those fetched so far. Without
    // this loop gridRowWith() could miss a row further down.
    while (model.canFetchMore())
        model.fetchMore();
    return QString();
}

QVariant gridValue(const QSqlQueryModel& model, int row, const QString& field)
{
    // An unknown field gives -1, which yields an invalid value just as a row out of range does.
    const int column = model.record().indexOf(field);
    if (row < 0 || row >= model.rowCount() || column < 0)
        return {};
    return model.record(row).value(column);
}

int gridRowWith(const QSqlQueryModel& model, const QString& field, const QVariant& value)
{
    // Scans from the top, so of several equal values the first wins. If the field is unknown, each
    // row compares an invalid value with the one sought.
    for (int row = 0; row < model.rowCount(); ++row)
        if (gridValue(model, row, field) == value)
            return row;
    return -1;
}

int currentGridRow(const QTableView& view)
{
    const QModelIndex current = view.currentIndex();
    return current.isValid() ? current.row() : -1;
}

void selectGridRow(QTableView& view, int row)
{
    if (!view.model() || row < 0 || row >= view.model()->rowCount())
        return;
    // The first shown column: the key column is hidden.
    int column = 0;
    while (column < view.model()->columnCount() && view.isColumnHidden(column))
        ++column;
    const QModelIndex index = view.model()->index(row, column);
    view.setCurrentIndex(index);
    view.selectRow(row);
    view.scrollTo(index);
}

void hideGridField(QTableView& view, const QString& field)
{
    if (!view.model())
        return;
    // Runs through all columns without stopping at a match, so a field name that occurs twice is
    // hidden in both places.
    for (int column = 0; column < view.model()->columnCount(); ++column)
        if (gridFieldName(*view.model(), column) == field)
            view.setColumnHidden(column, true);
}

void fitGridColumns(QTableView& view)
{
    // Has to come before the resize, which reads this limit to decide how many rows to measure.
    view.horizontalHeader()->setResizeContentsPrecision(KeyedLedgerModel::kPageRows);
    view.resizeColumnsToContents();
}
