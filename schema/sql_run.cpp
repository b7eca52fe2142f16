#include "schema/sql_run.h"

#include "schema/failure_cause.h"

#include "schema/rounding.h"
#include "schema/row_reader.h"

#include <QSqlError>
#include <QStringList>

SqlResult runSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    SqlResult result{QSqlQuery(db), QString()};
    if (!result.query.prepare(sql)) {
        result.error = result.query.lastError().text();
        if (result.error.isEmpty())
            result.error = QStringLiteral("cannot prepare: ") + sql;
        return result;
    }
    for (const QVariant& value : values)
        result.query.addBindValue(value);
    if (!result.query.exec()) {
        result.error = result.query.lastError().text();
        if (result.error.isEmpty())
            result.error = QStringLiteral("cannot execute: ") + sql;
    }
    return result;
}

SqlResult runSql(const QSqlDatabase& db, const char* sql, const QVariantList& values)
{
    return runSql(db, QString::fromUtf8(sql), values);
}

QString databaseFailureText(const QString& driverError)
{
    const QString cause = databaseFailureCause(driverError);
    return QStringLiteral("数据库操作失败：") + driverError + (cause.isEmpty() ? QString() : QLatin1Char('\n') + cause);
}

Result<QVariantList> columnBindings(DbFile file, const QString& table, const ColumnValues& values)
{
    const TableDef* def = findTable(file, table);
    if (!def)
        return Result<QVariantList>::failure(QStringLiteral("unknown table %1").arg(table));
    QVariantList bound;
    for (const auto& [name, value] : values) {
        const ColumnDef* column = nullptr;
        for (const ColumnDef& candidate : def->columns)
            if (name == QString::fromUtf8(candidate.name))
                column = &candidate;
        const bool isRowKey = name == rowKeyColumn(*def);
        if (!column && !isRowKey)
            return Result<QVariantList>::failure(QStringLiteral("unknown column %1.%2").arg(table, name));
        const bool integral = isRowKey || column->kind == ColumnKind::Integer;
        if (integral && value.isValid() && !value.isNull()
            && value.typeId() == QMetaType::Double)
            bound << integerValue(value.toDouble());
        else if (!integral && column->kind == ColumnKind::Text && value.typeId() == QMetaType::QString
                 && value.toString().isNull())
            bound << QStringLiteral("");  // a null QString binds as NULL, which "= ''" misses
        else
            bound << value;
    }
    return {bound, QString()};
}

SqlResult insertRow(const QSqlDatabase& db, DbFile file, const QString& table,
                    const ColumnValues& values)
{
    const Result<QVariantList> bound = columnBindings(file, table, values);
    if (!bound.ok())
        return {QSqlQuery(), bound.error};
    if (values.empty())
        return runSql(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table)));
    QStringList names;
    QStringList marks;
    for (const auto& value : values) {
        names << quoteIdentifier(value.first);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    return runSql(db, sql, bound.value);
}

Result<QVariant> queryScalar(const QSqlDatabase& db, const QString& sql, const char* column,
                             const QVariantList& values)
{
    const auto read = readFirstRow(runSql(db, sql, values), [column](RowReader& row) { return row.value(column); });
    return {read.value.value_or(QVariant()), read.error};
}

Result<QVariant> queryScalar(const QSqlDatabase& db, const char* sql, const char* column,
                             const QVariantList& values)
{
    return queryScalar(db, QString::fromUtf8(sql), column, values);
}
