/*
 * Turns a click on a column title into a sort. The handler set by installTitleClickSort finds the
 * column's field with gridFieldName, takes the direction with titleClickSort, and passes both to
 * the caller's function or, without one, sorts the view's model.
 */
#include "platform/grid_sort.h"

#include "platform/keyed_ledger_model.h"
#include "schema/catalogue.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

QString SortChoice::text() const
{
    return field + (ascending ? QStringLiteral("   ASC") : QStringLiteral("   DESC"));
}

QString SortChoice::orderBy() const
{
    return quoteIdentifier(field) + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

SortChoice titleClickSort(const QString& field, bool& sortAscending)
{
    const SortChoice choice{field, sortAscending};
    sortAscending = !sortAscending;
    return choice;
}

QString gridFieldName(const QAbstractItemModel& model, int column)
{
    const QAbstractItemModel* source = &model;
    int sourceColumn = column;
    // Goes down through stacked proxies to the model that knows the field names, translating the
    // column at each level through the cell in row 0.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source)) {
        if (!proxy->sourceModel())
            break;
        // An empty grid has no cell to map through: its columns are taken as the source's.
        const QModelIndex mapped = proxy->mapToSource(proxy->index(0, sourceColumn));
        if (mapped.isValid())
            sourceColumn = mapped.column();
        source = proxy->sourceModel();
    }
    if (const auto* query = qobject_cast<const QSqlQueryModel*>(source)) {
        const QString name = query->record().fieldName(sourceColumn);
        if (!name.isEmpty())
            return name;
    }
    if (const auto* ledger = qobject_cast<const KeyedLedgerModel*>(source)) {
        const QString name = ledger->fieldName(sourceColumn);
        if (!name.isEmpty())
            return name;
    }
    // Asks the outermost model with the original column, since the header is what the view shows.
    return model.headerData(column, Qt::Horizontal).toString();
}

void installTitleClickSort(QTableView& view, bool& sortAscending, ApplySort apply)
{
    // The flag is captured by reference and must outlive the view; the connection ends with the
    // view.
    QObject::connect(view.horizontalHeader(), &QHeaderView::sectionClicked, &view,
                     [&view, &sortAscending, apply](int column) {
                         // Looked up at each click, so the view may be given another model after
                         // the installation.
                         QAbstractItemModel* model = view.model();
                         if (!model)
                             return;
                         const SortChoice choice = titleClickSort(gridFieldName(*model, column), sortAscending);
                         if (apply) {
                             apply(column, choice);
                             return;
                         }
                         model->sort(column, choice.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
                     });
}
