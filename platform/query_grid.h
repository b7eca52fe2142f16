#pragma once
// What the windows' grids of query models share: read-only, one whole row current, the
// program's row colours, the row key hidden by its field name, and (showGridQuery) every row
// fetched so that "the last row" and row look-ups see the whole table. A query over a table
// that keeps years of rows is shown on demand instead (OnDemandQueryModel).

#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QAbstractItemModel;
class QTableView;
class QWidget;

// The grid of a window over its model (a query model, or lines a window holds in memory), set
// up as above and named for the tests.
QTableView* queryGrid(QWidget* parent, const char* name, QAbstractItemModel& model);

// Shows the query's rows, all fetched; returns the error text (the driver's or the model's).
QString showGridQuery(QSqlQueryModel& model, SqlResult result);

// The value of a field in a row; invalid outside the rows.
QVariant gridValue(const QSqlQueryModel& model, int row, const QString& field);
// The first row whose field holds value; -1 when none.
int gridRowWith(const QSqlQueryModel& model, const QString& field, const QVariant& value);
// The current row of the view; -1 when none.
int currentGridRow(const QTableView& view);
// Makes the row current and visible (nothing for a row outside the grid).
void selectGridRow(QTableView& view, int row);
// Hides the grid's column of the field (a row key the operator never sees); nothing when the
// model has no such field. Call again after the model is reset.
void hideGridField(QTableView& view, const QString& field);

// The model of a grid over a ledger (a query over years of rows): showing it fetches only
// the first rows, and the view fetches more as it scrolls to them; the row count comes from
// COUNT(*) over the same query with the same bound values, never from walking the rows.
class OnDemandQueryModel : public QSqlQueryModel {
public:
    // select: a named constant of the rule that owns the data, SELECT … FROM … [WHERE … with ?],
    // without ORDER BY; order: its ORDER BY ("rid" follows, so that rows that tie keep table order).
    OnDemandQueryModel(QSqlDatabase db, const char* select, QString order, QObject* parent = nullptr);

    // Counts the rows of these values and shows the first of them. The driver's text on failure,
    // with the rows and the count left as they were.
    QString show(const QVariantList& values = {});
    // The same for another select and order (a filter the operator builds, a title-click
    // sort); they replace the model's own only when the rows are shown.
    QString show(const QString& select, const QString& order, const QVariantList& values);
    // The rows of the last show(), fetched or not.
    qint64 totalRows() const { return m_total; }

private:
    QSqlDatabase m_db;
    QString m_select;
    QString m_order;
    qint64 m_total = 0;
};
