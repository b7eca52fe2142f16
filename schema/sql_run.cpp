#include "schema/sql_run.h"

#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/server_link.h"
#include "schema/transaction_guard.h"

#include "schema/rounding.h"
#include "schema/row_reader.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

// The server's error on one line, as SQLite's is shown: libpq's primary message without its
// severity (not the CONTEXT and DETAIL lines after it), then the SQLSTATE code. A statement that
// met a broken link is tagged with the connection-failure code as well, whatever words libpq
// chose for it, so that the causes tell a lost link by the code.
QString serverErrorText(const QSqlError& error, bool linkBroken)
{
    static const QRegularExpression severity(QStringLiteral(R"(^(ERROR|FATAL|PANIC):\s+)"));
    static const QRegularExpression trailingCode(QStringLiteral(R"(\s*\([0-9A-Z]{0,5}\)$)"));
    QString primary = error.databaseText().section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty).trimmed();
    primary.remove(severity).remove(trailingCode);
    if (primary.isEmpty())
        primary = error.text().trimmed();
    if (primary.isEmpty() && !linkBroken)
        return QString();
    const QString code = error.nativeErrorCode();
    if (!code.isEmpty())
        primary += QStringLiteral(" (%1)").arg(code);
    if (linkBroken && !code.startsWith(QLatin1String("08")))
        primary += QStringLiteral(" (%1)").arg(QLatin1String(kLinkBrokenCode));
    return primary.trimmed();
}

}  // namespace

QString driverErrorText(const QSqlError& error)
{
    // The server's driver prefixes its own part of the text.
    if (error.driverText().startsWith(QLatin1String("QPSQL:")))
        return serverErrorText(error, false);
    const QString text = error.text();
    const QString code = error.nativeErrorCode();
    // The server's codes are five characters; SQLite's driver gives its numeric result code.
    const QString tag = QLatin1Char('(') + code + QLatin1Char(')');
    if (code.size() == 5 && !text.isEmpty() && !text.contains(tag))
        return text + QLatin1Char(' ') + tag;
    return text;
}

QString driverErrorText(const QSqlQuery& failed)
{
    const QSqlDriver* driver = failed.driver();
    if (driver && driver->dbmsType() == QSqlDriver::PostgreSQL)
        return serverErrorText(failed.lastError(), serverLinkBroken(driver));
    return driverErrorText(failed.lastError());
}

QVariant boundValue(const QSqlDatabase& db, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool && onServer(db))
        return QVariant(qint64(value.toBool() ? 1 : 0));
    return value;
}

namespace {

// The value as the server's driver writes it into a statement, quoted: a quoted literal takes
// its type from where it stands, as a parameter of a prepared statement does.
// A null text, bytes or date is NULL, as the driver binds it, not an empty literal.
bool nullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().isNull();
    case QMetaType::QByteArray: return value.toByteArray().isNull();
    case QMetaType::QDate: return value.toDate().isNull();
    case QMetaType::QTime: return value.toTime().isNull();
    case QMetaType::QDateTime: return value.toDateTime().isNull();
    default: return false;
    }
}

// Why a value cannot be carried exactly into a statement, alike on both engines; empty when it
// can. A NUL would cut the server's statement text (and SQLite would keep the text silently);
// the drivers write a date, time or date-time in forms of their own (a 'T', milliseconds, the
// server a time zone), where the house binds its date-time texts; a NaN the server would keep
// and SQLite store as NULL (an infinity both keep); any other type may lose its value on the
// way. Bytes go to the pictures as they are.
QString unwritableValue(const QVariant& value)
{
    if (nullValue(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().contains(QChar(u'\0')) ? QStringLiteral("a text holding a NUL character") : QString();
    case QMetaType::Double:
        return std::isnan(value.toDouble()) ? QStringLiteral("a figure that is no number") : QString();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:  // the server's driver reads some keys so
    case QMetaType::QByteArray:
        return QString();
    default:
        return QStringLiteral("a value of type %1").arg(QString::fromLatin1(value.metaType().name()));
    }
}

// The first value the statement cannot carry, as the failure text; empty when every one fits.
// Checked before anything runs, so a refused value leaves the transaction as it was.
QString unwritableValuesText(const QString& sql, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (const QString what = unwritableValue(values[i]); !what.isEmpty())
            return QStringLiteral("cannot write value %1, %2, into: ").arg(i + 1).arg(what) + sql;
    }
    return QString();
}

QString serverLiteral(const QSqlDatabase& db, const QVariant& value)
{
    if (nullValue(value))
        return QStringLiteral("NULL");
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    const QString text = db.driver()->formatValue(field);
    if (text.startsWith(QLatin1Char('\'')))
        return text;
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The statement with each "?" outside quotes replaced by its value's literal. The server's
// driver would prepare the statement, run it and free it, three round trips; written in, it
// is one. The driver escapes the values as it does for its own prepared statements.
Result<QString> withValuesWrittenIn(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QString out;
    out.reserve(sql.size() + 16 * values.size());
    qsizetype next = 0;
    bool tooMany = false;  // placeholders than values
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            tooMany = tooMany || next == values.size();
            if (!tooMany)
                out += serverLiteral(db, boundValue(db, values[next++]));
            continue;
        }
        out += c;
    }
    if (tooMany || next != values.size())
        return Result<QString>::failure(QStringLiteral("cannot bind %1 values to: ").arg(values.size()) + sql);
    return {out, QString()};
}

SqlResult runOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    SqlResult result{QSqlQuery(db), unwritableValuesText(sql, values)};
    if (!result.ok())
        return result;
    // On the server a statement runs as one text, in one round trip; the DDL is never prepared.
    if (onServer(db)) {
        const Result<QString> text = values.isEmpty() ? Result<QString>{sql, QString()} : withValuesWrittenIn(db, sql, values);
        if (!text.ok()) {
            result.error = text.error;
            return result;
        }
        if (!result.query.exec(text.value)) {
            result.error = driverErrorText(result.query);
            if (result.error.isEmpty())
                result.error = QStringLiteral("cannot execute: ") + sql;
        }
        return result;
    }
    if (!result.query.prepare(sql)) {
        result.error = driverErrorText(result.query);
        if (result.error.isEmpty())
            result.error = QStringLiteral("cannot prepare: ") + sql;
        return result;
    }
    for (const QVariant& value : values)
        result.query.addBindValue(boundValue(db, value));
    if (!result.query.exec()) {
        result.error = driverErrorText(result.query);
        if (result.error.isEmpty())
            result.error = QStringLiteral("cannot execute: ") + sql;
    }
    return result;
}

// A read outside a transaction may run again on a link opened anew: it changed nothing.
bool repeatableRead(const QSqlDatabase& db, const QString& sql)
{
    const QString head = sql.trimmed().left(6);
    return !TransactionGuard::isOpen(db)
        && (head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
            || head.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive));
}

}  // namespace

SqlResult runSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (!onServer(db))
        return runOnce(db, sql, values);
    if (!reopenIfLost(db))
        return SqlResult{QSqlQuery(db), QString::fromLatin1(kNoServerConnection)};
    SqlResult result = runOnce(db, sql, values);
    // A link that broke while the program stood idle shows only at its next statement.
    if (!result.error.isEmpty() && isLostConnection(result.error) && repeatableRead(db, sql) && reopenIfLost(db))
        result = runOnce(db, sql, values);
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
