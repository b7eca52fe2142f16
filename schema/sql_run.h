#pragma once
// The one way to run a statement: prepare, bind every value, execute, and hand back the
// driver's error text. Values are always bound; SQL text is never built from user input.

#include "schema/catalogue.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

struct SqlResult {
    QSqlQuery query;
    QString error;  // the driver's text; empty on success
    bool ok() const { return error.isEmpty(); }
};

SqlResult runSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// A named SQL constant (UTF-8), as the operations keep their statements.
SqlResult runSql(const QSqlDatabase& db, const char* sql, const QVariantList& values = {});

// A named statement template filled in: %1, %2 .. take quoted catalogued names or fragments
// of our own, never a user's text (values are bound).
template <typename... Parts>
QString sqlText(const char* sqlTemplate, const Parts&... parts)
{
    return QString::fromUtf8(sqlTemplate).arg(parts...);
}

// The driver's text of an error; on the server the primary message on one line with its
// SQLSTATE code ("(55P03)"), by which the failure causes tell a lock, a full disk or a lost
// connection.
QString driverErrorText(const QSqlError& error);
// The same for a failed statement; on the server tagged "(08006)" too when the connection's own
// state says its link broke.
QString driverErrorText(const QSqlQuery& failed);
// A value as the connection's engine takes it bound: the server has no truth value for a number.
QVariant boundValue(const QSqlDatabase& db, const QVariant& value);

// The text a window shows for a failed statement that has no text of its own.
QString databaseFailureText(const QString& driverError);

// A column and its value for the row writers.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// INSERT of the named columns into a catalogued table. A fractional value for an integer
// column is rounded half to even, an empty text for a text column is stored as '' (never
// NULL); the rest is bound as given. Unknown tables or columns
// are refused with a text, before anything is written.
SqlResult insertRow(const QSqlDatabase& db, DbFile file, const QString& table,
                    const ColumnValues& values);

// The values insertRow binds for the named columns, in their order: the one rule for every
// writer of a row's columns, so a row overwritten in place stores what a new row would.
// Unknown tables or columns give the text.
Result<QVariantList> columnBindings(DbFile file, const QString& table, const ColumnValues& values);

// The named column of the first row; an invalid QVariant when there is no row. A computed
// value (COUNT, MAX) needs an AS name in the statement.
Result<QVariant> queryScalar(const QSqlDatabase& db, const QString& sql, const char* column,
                             const QVariantList& values = {});
Result<QVariant> queryScalar(const QSqlDatabase& db, const char* sql, const char* column,
                             const QVariantList& values = {});
