#include "tools/hoteldb/hotel_copy.h"

#include "schema/amounts.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

// %1: the quoted columns, %2: the quoted table, %3: the quoted row key.
constexpr auto kReadRows = "SELECT %1 FROM %2 ORDER BY %3";
constexpr auto kDeleteRows = "DELETE FROM %1";
// %1: the quoted table, %2: the quoted columns, %3: the marks.
constexpr auto kAddRow = "INSERT INTO %1 (%2) VALUES (%3)";
// SQLite's AUTOINCREMENT remembers the largest key ever given, also of rows deleted since.
constexpr auto kLargestKeyGiven = R"(SELECT "seq" FROM "sqlite_sequence" WHERE "name" = ?)";
constexpr auto kKeyGivenOnServer = R"(SELECT setval(pg_get_serial_sequence(?, 'ID'), ?) AS "key")";
// %1: the row count and each money column's sum, %2: the quoted table.
constexpr auto kFigures = "SELECT %1 FROM %2";
// The server's change-count triggers on the schema's tables (every name made by the catalogue
// begins "bd_"; the row key's triggers do not).
constexpr auto kCountingTriggers =
    R"(SELECT c."relname" AS "table", t."tgname" AS "trigger" FROM "pg_trigger" t
       JOIN "pg_class" c ON c."oid" = t."tgrelid"
       WHERE c."relnamespace" = current_schema()::regnamespace AND NOT t."tgisinternal" AND t."tgname" LIKE 'bd\_%')";
// %1: the quoted table, %2: ENABLE or DISABLE, %3: the quoted trigger.
constexpr auto kSwitchTrigger = "ALTER TABLE %1 %2 TRIGGER %3";

QString label(const TableDef& table)
{
    return dbFileName(table.file) + QLatin1Char(':') + QString::fromUtf8(table.name);
}

QStringList quotedColumns(const TableDef& table)
{
    QStringList columns{quoteIdentifier(rowKeyColumn(table))};
    for (const ColumnDef& column : table.columns)
        columns << quoteIdentifier(QString::fromUtf8(column.name));
    return columns;
}

// The change counts go last: the triggers count the copied rows of the counted tables, and
// the source's own counts then replace those.
std::vector<const TableDef*> tablesOf(DbFile file)
{
    std::vector<const TableDef*> tables;
    for (const TableDef& table : tableCatalogue())
        if (table.file == file)
            tables.push_back(&table);
    std::stable_partition(tables.begin(), tables.end(), [](const TableDef* table) {
        return QString::fromUtf8(table->name) != QString::fromUtf8(kChangeCountTable);
    });
    return tables;
}

QString copyTable(const QSqlDatabase& from, const QSqlDatabase& to, const TableDef& table)
{
    const QString name = quoteIdentifier(QString::fromUtf8(table.name));
    const QStringList columns = quotedColumns(table);
    if (const SqlResult cleared = runSql(to, sqlText(kDeleteRows, name)); !cleared.ok())
        return cleared.error;
    SqlResult rows = runSql(from, sqlText(kReadRows, columns.join(QStringLiteral(", ")), name,
                                          quoteIdentifier(rowKeyColumn(table))));
    if (!rows.ok())
        return rows.error;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    PreparedStatement add(to, sqlText(kAddRow, name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    QVariantList values;
    while (rows.query.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values << rows.query.value(i);
        if (const Result<int> added = add.run(values); !added.ok())
            return added.error;
    }
    // The copied keys have moved the server's counter on (its row trigger); a key given to a
    // row deleted since moves it further, so that no key is ever given twice.
    if (table.key == RowKey::AutoId) {
        const Result<QVariant> given = queryScalar(from, kLargestKeyGiven, "seq", {QString::fromUtf8(table.name)});
        if (given.ok() && given.value.toLongLong() > 0) {
            const Result<QVariant> set = queryScalar(to, kKeyGivenOnServer, "key", {name, given.value.toLongLong()});
            if (!set.ok())
                return set.error;
        }
    }
    return QString();
}

struct Figures {
    qint64 rows = 0;
    std::vector<double> sums;
};

Result<Figures> figures(const QSqlDatabase& db, const TableDef& table, const QStringList& money)
{
    QStringList parts{QStringLiteral(R"(COUNT(*) AS "rows")")};
    for (qsizetype i = 0; i < money.size(); ++i)
        parts << QStringLiteral(R"(COALESCE(SUM(%1), 0) AS "s%2")").arg(quoteIdentifier(money[i])).arg(i);
    const auto read = readFirstRow(
        runSql(db, sqlText(kFigures, parts.join(QStringLiteral(", ")), quoteIdentifier(QString::fromUtf8(table.name)))),
        [&](RowReader& row) {
            Figures figures{row.integer("rows"), {}};
            for (qsizetype i = 0; i < money.size(); ++i)
                figures.sums.push_back(row.number(QStringLiteral("s%1").arg(i).toUtf8().constData()));
            return figures;
        });
    if (!read.ok())
        return Result<Figures>::failure(read.error);
    return {read.value.value_or(Figures{}), QString()};
}

// Rows and money sums of each table alike on both sides; one line per table.
void compare(const QSqlDatabase& from, const QSqlDatabase& to, const TableDef& table, CopyReport& report)
{
    QStringList money;
    for (const ColumnDef& column : table.columns)
        if (column.kind == ColumnKind::Number)
            money << QString::fromUtf8(column.name);
    const Result<Figures> source = figures(from, table, money);
    const Result<Figures> copy = figures(to, table, money);
    if (!source.ok() || !copy.ok()) {
        report.errors << label(table) + QStringLiteral(": ") + source.error + copy.error;
        return;
    }
    QStringList differing;
    for (qsizetype i = 0; i < money.size(); ++i)
        if (!sameAmount(source.value.sums[size_t(i)], copy.value.sums[size_t(i)]))
            differing << money[i];
    if (source.value.rows != copy.value.rows || !differing.isEmpty()) {
        report.errors << label(table) + QStringLiteral(": %1 rows copied of %2; sums differ in (%3)")
                                            .arg(copy.value.rows).arg(source.value.rows)
                                            .arg(differing.join(QStringLiteral(", ")));
        return;
    }
    report.lines << label(table) + QStringLiteral(": %1 rows, %2 money columns' sums equal")
                                       .arg(source.value.rows).arg(money.size());
}

// Switches the change-count triggers of the target's schema off for the copy's transaction and
// on again before its commit. Counting each copied row updates one count row again and again
// in one transaction, each update slower than the one before: days for a hotel of years. The
// copy replaces the counts with the source's own at its end anyway. On files: nothing.
QString switchCountingTriggers(const QSqlDatabase& db, bool on)
{
    if (!onServer(db))
        return QString();
    const auto triggers = readRows(runSql(db, kCountingTriggers), [](RowReader& row) {
        return std::make_pair(row.text("table"), row.text("trigger"));
    });
    if (!triggers.ok())
        return triggers.error;
    for (const auto& [table, trigger] : triggers.value) {
        const SqlResult switched = runSql(db, sqlText(kSwitchTrigger, quoteIdentifier(table),
                                                      on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"),
                                                      quoteIdentifier(trigger)));
        if (!switched.ok())
            return switched.error;
    }
    return QString();
}

}  // namespace

CopyReport copyHotel(const HotelDb& from, const HotelDb& to)
{
    CopyReport report;
    for (DbFile file : kAllDbFiles) {
        if (!isServerFile(to.engine(), file))
            continue;  // the workstation's own settings stay in its folder
        const QSqlDatabase source = from.connection(file);
        const QSqlDatabase target = to.connection(file);
        TransactionGuard tx(target);
        if (!tx.begun()) {
            report.errors << dbFileName(file) + QStringLiteral(": ") + tx.error();
            return report;
        }
        if (const QString error = switchCountingTriggers(target, false); !error.isEmpty()) {
            report.errors << dbFileName(file) + QStringLiteral(": ") + error;
            return report;
        }
        for (const TableDef* table : tablesOf(file))
            if (const QString error = copyTable(source, target, *table); !error.isEmpty()) {
                report.errors << label(*table) + QStringLiteral(": ") + error;
                return report;  // the guard rolls this database back
            }
        if (const QString error = switchCountingTriggers(target, true); !error.isEmpty()) {
            report.errors << dbFileName(file) + QStringLiteral(": ") + error;
            return report;
        }
        if (!tx.commit()) {
            report.errors << dbFileName(file) + QStringLiteral(": ") + tx.error();
            return report;
        }
        for (const TableDef* table : tablesOf(file))
            compare(source, target, *table, report);
    }
    return report;
}
