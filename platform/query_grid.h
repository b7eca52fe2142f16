#pragma once
// What the windows' grids of query models share: read-only, one whole row current, the
// program's row colours, the row key hidden by its field name, and (showGridQuery) every row
// fetched so that "the last row" and row look-ups see the whole table and no statement stays
// open on the connection. A list over a table that keeps years of rows is a KeyedLedgerModel
// (platform/keyed_ledger_model.h) instead.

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
// Fits the columns to their titles and the first page of rows: a grid over a ledger is sized
// without reading the ledger through.
void fitGridColumns(QTableView& view);
