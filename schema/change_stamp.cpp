#include "schema/change_stamp.h"

#include "schema/catalogue.h"
#include "schema/database.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

namespace {

// SQLite's own counters: the file's data version and the connection's total of changed rows.
constexpr auto kChangeStamp = R"(SELECT "data_version", total_changes() AS "changes" FROM pragma_data_version())";

// A table's count, only while its three triggers (catalogue.cpp names them) are in place.
constexpr auto kTableChangeCounts =
    R"(SELECT (SELECT "schema_version" FROM pragma_schema_version()) AS "schema", c."表名" AS "table",
              SUM(c."变动") AS "changes"
       FROM %1 AS c
       WHERE (SELECT COUNT(*) FROM sqlite_master AS m
              WHERE m.type = 'trigger' AND m.tbl_name = c."表名"
                    AND m.name IN ('bd_' || c."表名" || '_insert', 'bd_' || c."表名" || '_update',
                                   'bd_' || c."表名" || '_delete')) = 3
       GROUP BY c."表名")";

// The server has no counter of a database's commits: there the stamp is the change counts
// themselves (with the row that counts every table's rows, server_change_count.h), all read
// in one statement (a reader sees them as of one moment).
constexpr auto kServerChangeStamp =
    R"(SELECT COALESCE(string_agg("表名" || ':' || "变动", ',' ORDER BY "表名"), '') AS "counts" FROM %1)";

// The counts with their three triggers in place, on the server. It keeps no schema version: the
// sum of the schema's trigger ids stands in, as rows written while a table's trigger was missing
// went uncounted. Dropping a trigger lowers the sum; one made again gets a new, higher id.
constexpr auto kServerTableChangeCounts =
    R"(SELECT (SELECT COALESCE(SUM(t.oid::bigint), 0) FROM pg_trigger AS t JOIN pg_class AS r ON r.oid = t.tgrelid
               WHERE r.relnamespace = to_regnamespace(current_schema())) AS "schema",
              c."表名" AS "table", SUM(c."变动") AS "changes"
       FROM %1 AS c
       WHERE (SELECT COUNT(*) FROM pg_trigger AS t JOIN pg_class AS r ON r.oid = t.tgrelid
              WHERE r.relnamespace = to_regnamespace(current_schema()) AND r.relname = c."表名"
                    AND t.tgname IN ('bd_' || c."表名" || '_insert', 'bd_' || c."表名" || '_update',
                                     'bd_' || c."表名" || '_delete')) = 3
       GROUP BY c."表名")";

QString countTable()
{
    return quoteIdentifier(QString::fromUtf8(kChangeCountTable));
}

Result<ChangeStamp> readServerChangeStamp(const QSqlDatabase& db)
{
    const Result<QVariant> counts = queryScalar(db, sqlText(kServerChangeStamp, countTable()), "counts");
    if (!counts.ok())
        return Result<ChangeStamp>::failure(counts.error);
    return {ChangeStamp{qint64(qHash(counts.value.toString().toUtf8(), 0)), 0}, QString()};
}

}  // namespace

Result<ChangeStamp> readChangeStamp(const QSqlDatabase& db)
{
    // Rows written inside an open transaction may yet be rolled back, which no counter undoes.
    if (TransactionGuard::isOpen(db))
        return Result<ChangeStamp>::failure(QStringLiteral("a transaction is open"));
    return readChangeStampBeforeWriting(db);
}

Result<ChangeStamp> readChangeStampBeforeWriting(const QSqlDatabase& db)
{
    if (onServer(db))
        return readServerChangeStamp(db);
    const auto read = readFirstRow(runSql(db, kChangeStamp), [](RowReader& row) {
        return ChangeStamp{row.integer("data_version"), row.integer("changes")};
    });
    if (!read.ok())
        return Result<ChangeStamp>::failure(read.error);
    if (!read.value)
        return Result<ChangeStamp>::failure(QStringLiteral("no change stamp"));
    return {*read.value, QString()};
}

bool TableChangeCounts::unchangedSince(const TableChangeCounts& earlier, const QString& table) const
{
    const auto now = counts.constFind(table);
    const auto then = earlier.counts.constFind(table);
    return schemaVersion == earlier.schemaVersion && now != counts.constEnd() && then != earlier.counts.constEnd() &&
           *now == *then;
}

Result<TableChangeCounts> readTableChangeCounts(const QSqlDatabase& db)
{
    if (TransactionGuard::isOpen(db))
        return Result<TableChangeCounts>::failure(QStringLiteral("a transaction is open"));
    SqlResult read = runSql(db, sqlText(onServer(db) ? kServerTableChangeCounts : kTableChangeCounts, countTable()));
    if (!read.ok())
        return Result<TableChangeCounts>::failure(read.error);
    TableChangeCounts counts;
    RowReader row(read.query);
    while (row.next()) {
        counts.schemaVersion = row.integer("schema");
        const QString table = row.text("table");
        counts.counts.insert(table, row.integer("changes"));
    }
    if (!row.ok())
        return Result<TableChangeCounts>::failure(row.error());
    return {counts, QString()};
}
