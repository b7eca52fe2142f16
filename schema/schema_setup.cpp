/*
 * Compares the catalogued tables with what the databases hold and makes what is missing, one
 * transaction per table. If that pass ends without an error, the change-count rows and triggers
 * follow, then the seed rules, then the question whether the admin operator is there. Steps add
 * their mend lines to the shared SchemaReport after their commit, so it does not name work that
 * was rolled back. A server's catalogue is kept per connection in a cache that lives for one
 * ensureSchema run and is reached through a thread-local pointer.
 */
#include "schema/schema_setup.h"

#include "schema/admin_operator.h"
#include "schema/row_reader.h"
#include "schema/seed_rows.h"
#include "schema/server_change_count.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QScopeGuard>
#include <QSet>
#include <map>
#include <utility>

namespace {

// %1: the quoted table name.
constexpr auto kTableColumns = "PRAGMA table_info(%1)";
// %1: the quoted table, %2: one column's definition.
constexpr auto kAddColumn = "ALTER TABLE %1 ADD COLUMN %2";
constexpr auto kCountObjects = R"(SELECT COUNT(*) AS "objects" FROM sqlite_master WHERE type = ? AND name = ?)";
// The server's tables, indexes and triggers, and every table's columns, of the connection's
// schema, each read once per check: its catalogue answers slowly, one name at a time.
constexpr auto kServerObjects =
    R"(SELECT 'table' AS "type", tablename AS "name" FROM pg_tables WHERE schemaname = current_schema()
       UNION ALL SELECT 'index', indexname FROM pg_indexes WHERE schemaname = current_schema()
       UNION ALL SELECT 'trigger', t.tgname FROM pg_trigger AS t JOIN pg_class AS r ON r.oid = t.tgrelid
                 WHERE r.relnamespace = to_regnamespace(current_schema()) AND NOT t.tgisinternal)";
// format_type without a modifier leaves out lengths, so varchar(20) comes back as character
// varying. Sorting by attnum keeps a table's columns in their order of creation, which the prefix
// comparison in ensureTable relies on. Dropped columns keep an entry in pg_attribute and system
// columns have negative numbers, so both are filtered out.
constexpr auto kServerColumns =
    R"(SELECT r.relname AS "table", a.attname AS "name", format_type(a.atttypid, NULL) AS "type"
       FROM pg_attribute AS a JOIN pg_class AS r ON r.oid = a.attrelid
       WHERE r.relnamespace = to_regnamespace(current_schema()) AND r.relkind = 'r' AND a.attnum > 0
             AND NOT a.attisdropped
       ORDER BY r.relname, a.attnum)";
// %1: the quoted change-count table.
constexpr auto kCountRowsOfTable = R"(SELECT COUNT(*) AS "rows" FROM %1 WHERE "表名" = ?)";
// The body of the function a count's trigger runs, on the server.
constexpr auto kCountFunctionSource =
    R"(SELECT p."prosrc" AS "source" FROM "pg_trigger" t JOIN "pg_proc" p ON p."oid" = t."tgfoid"
       JOIN "pg_class" c ON c."oid" = t."tgrelid"
       WHERE t."tgname" = ? AND c."relnamespace" = current_schema()::regnamespace)";
// A row made again starts at a count of its own (48 random bits), so that a reader that kept the
// old row's count cannot find it again after as many writes.
constexpr auto kAddCountRow = R"(INSERT INTO %1 ("表名", "变动") VALUES (?, random() & 281474976710655))";
// random() is an integer in the file engine but a fraction below 1 on a server, so the range is
// made by multiplying: 281474976710656 is 2^48, and floor gives 0 to 281474976710655, the same
// range as the mask above.
constexpr auto kServerAddCountRow =
    R"(INSERT INTO %1 ("表名", "变动") VALUES (?, floor(random() * 281474976710656)::bigint))";

struct ActualColumn {
    QString name;
    QString type;
};

// What the server's schema of each connection holds, read at the first question.
struct ServerSchema {
    QSet<QString> objects;  // "type:name"
    std::map<QString, std::vector<ActualColumn>> columns;
};
// Per connection, for one ensureSchema run.
using ServerSchemas = std::map<QString, ServerSchema>;
// Points to a local of ensureSchema while that runs and is null otherwise. There is one pointer
// per thread, so runs on two threads do not share a cache.
thread_local ServerSchemas* serverSchemas = nullptr;

// Null with error set means a read failed; nothing is cached then, so the next question reads
// again. Null with error untouched means no ensureSchema run is active. The cache is a snapshot:
// what the run makes after the first question is not added, so ask about an object before making
// it.
const ServerSchema* serverSchema(const QSqlDatabase& db, QString& error)
{
    if (!serverSchemas)
        return nullptr;
    auto found = serverSchemas->find(db.connectionName());
    if (found != serverSchemas->end())
        return &found->second;
    ServerSchema schema;
    const auto objects = readRows(runSql(db, kServerObjects), [](RowReader& row) {
        return row.text("type") + QLatin1Char(':') + row.text("name");
    });
    if (!objects.ok()) {
        error = objects.error;
        return nullptr;
    }
    schema.objects = QSet<QString>(objects.value.begin(), objects.value.end());
    SqlResult columns = runSql(db, kServerColumns);
    if (!columns.ok()) {
        error = columns.error;
        return nullptr;
    }
    RowReader row(columns.query);
    while (row.next()) {
        const QString table = row.text("table");
        schema.columns[table].push_back({row.text("name"), row.text("type")});
    }
    // A read that broke off would leave a partial column list, which must not reach the cache:
    // columns that exist would look missing.
    if (!row.ok()) {
        error = row.error();
        return nullptr;
    }
    return &serverSchemas->emplace(db.connectionName(), std::move(schema)).first->second;
}

QString label(const TableDef& table)
{
    return dbFileName(table.file) + QLatin1Char(':') + QString::fromUtf8(table.name);
}

std::vector<ActualColumn> actualColumns(const QSqlDatabase& db, const QString& table, QString& error)
{
    std::vector<ActualColumn> columns;
    if (onServer(db)) {
        const ServerSchema* schema = serverSchema(db, error);
        if (!schema)
            return columns;
        const auto found = schema->columns.find(table);
        return found == schema->columns.end() ? columns : found->second;
    }
    SqlResult info = runSql(db, sqlText(kTableColumns, quoteIdentifier(table)));
    if (!info.ok()) {
        error = info.error;
        return columns;
    }
    RowReader row(info.query);
    // SQLite keeps a declared type as it was typed, so integer and INTEGER have to be made equal
    // before they are compared.
    while (row.next())
        columns.push_back({row.text("name"), row.text("type").toUpper()});
    if (!row.ok())
        error = row.error();
    return columns;
}

// The row key comes first, then the catalogued columns in their order, so entry i describes
// table.columns[i - 1]. ensureTable counts on that shift.
std::vector<ActualColumn> expectedColumns(const TableDef& table, DbEngine engine)
{
    std::vector<ActualColumn> columns{{rowKeyColumn(table), rowKeyType(engine)}};
    for (const ColumnDef& column : table.columns)
        columns.push_back({QString::fromUtf8(column.name), sqlType(column.kind, engine)});
    return columns;
}

QString describe(const std::vector<ActualColumn>& columns)
{
    QStringList parts;
    for (const ActualColumn& column : columns)
        parts << column.name + QLatin1Char(' ') + column.type;
    return parts.join(QStringLiteral(", "));
}

// The single ADD COLUMN clause of one catalogued column: its CREATE TABLE text.
QString addColumnSql(const TableDef& table, const ColumnDef& column, DbEngine engine)
{
    TableDef single{table.file, table.name, table.key, {}, {column}};
    const QString create = createTableSql(single, engine);
    // The one-column table gives a row key, a separator and the wanted clause. The cut runs from
    // the first comma, newline and two spaces to the last newline and parenthesis: an ending of
    // ,\n  "n" TEXT\n) yields "n" TEXT. It depends on the layout createTableSql writes, so the two
    // have to change together.
    const QString marker = QStringLiteral(",\n  ");
    const int start = create.indexOf(marker) + marker.size();
    const int end = create.lastIndexOf(QStringLiteral("\n)"));
    return sqlText(kAddColumn, quoteIdentifier(QString::fromUtf8(table.name)), create.mid(start, end - start));
}

// False can also mean that the question failed, and error is set then.
bool objectExists(const QSqlDatabase& db, const QString& type, const QString& name, QString& error)
{
    if (onServer(db)) {
        const ServerSchema* schema = serverSchema(db, error);
        return schema && schema->objects.contains(type + QLatin1Char(':') + serverIdentifier(name));
    }
    const Result<QVariant> found = queryScalar(db, kCountObjects, "objects", {type, name});
    if (!found.ok())
        error = found.error;
    return found.value.toInt() > 0;
}

// Creates a missing table, adds columns that a newer build appends, creates a missing index.
void ensureTable(const HotelDb& hotel, const TableDef& table, SchemaReport& report)
{
    const QSqlDatabase db = hotel.connection(table.file);
    const DbEngine engine = dbEngine(db);
    const QString name = QString::fromUtf8(table.name);
    QStringList mends;
    // Covers the table, its columns, indexes and trigger together. The early returns below leave
    // without a commit, so a table is not left half mended.
    TransactionGuard tx(db);
    if (!tx.begun()) {
        report.errors << label(table) + QStringLiteral(": ") + tx.error();
        return;
    }
    QString error;
    if (!objectExists(db, QStringLiteral("table"), name, error)) {
        if (!error.isEmpty()) {
            report.errors << label(table) + QStringLiteral(": ") + error;
            return;
        }
        SqlResult created = runSql(db, createTableSql(table, engine));
        if (!created.ok()) {
            report.errors << label(table) + QStringLiteral(": ") + created.error;
            return;
        }
        mends << label(table) + QStringLiteral(": table created");
    } else {
        const auto actual = actualColumns(db, name, error);
        const auto expected = expectedColumns(table, engine);
        // The found columns must be the leading part of the expected ones, alike in name, type and
        // order. With key, a, b expected, found key, a passes and b is added, while key, b is
        // refused, since ADD COLUMN appends at the end. An empty list does not pass.
        bool prefix = !actual.empty() && actual.size() <= expected.size();
        for (size_t i = 0; prefix && i < actual.size(); ++i)
            prefix = actual[i].name == expected[i].name && actual[i].type == expected[i].type;
        if (!error.isEmpty() || !prefix) {
            report.errors << label(table)
                    + QStringLiteral(": columns differ; found (%1), expected (%2)")
                          .arg(describe(actual), describe(expected));
            return;
        }
        // Starts after the last column found. With 3 found and 5 expected, i is 3 and 4 and takes
        // table.columns[2] and [3]. actual has at least one entry here, so i - 1 does not fall
        // below zero.
        for (size_t i = actual.size(); i < expected.size(); ++i) {
            const ColumnDef& column = table.columns[i - 1];
            SqlResult added = runSql(db, addColumnSql(table, column, engine));
            if (!added.ok()) {
                report.errors << label(table) + QStringLiteral(": ") + added.error;
                return;
            }
            mends << label(table) + QStringLiteral(": column %1 added").arg(expected[i].name);
        }
    }
    // Follows the columns, because an index may name one that was just added.
    for (const IndexDef& index : tableIndexes(table)) {
        if (objectExists(db, QStringLiteral("index"), index.name, error))
            continue;
        SqlResult indexed = runSql(db, index.sql);
        if (!indexed.ok()) {
            report.errors << label(table) + QStringLiteral(": ") + indexed.error;
            return;
        }
        mends << label(table) + QStringLiteral(": index %1 created").arg(index.name);
    }
    // The server's row trigger names the number columns: made again when the table changed.
    if (engine == DbEngine::Server) {
        const QString trigger = QString::fromLatin1(kServerRowTriggerPrefix) + name;
        const bool present = objectExists(db, QStringLiteral("trigger"), trigger, error);
        if (!error.isEmpty() || !present || !mends.isEmpty()) {
            for (const QString& statement : serverRowTriggerSql(table))
                if (SqlResult made = runSql(db, statement); !made.ok()) {
                    report.errors << label(table) + QStringLiteral(": ") + made.error;
                    return;
                }
            if (!present)
                mends << label(table) + QStringLiteral(": trigger %1 created").arg(trigger);
        }
    }
    if (!tx.commit()) {
        report.errors << label(table) + QStringLiteral(": ") + tx.error();
        return;
    }
    report.mends << mends;
}

// The change-count rows and their triggers, once the tables they count are in place.
// A count's row and its triggers (with the function they run, on a server), where missing.
QString ensureCount(const QSqlDatabase& db, const QString& counted, const std::vector<IndexDef>& triggers,
                    const QString& functionSql, const QString& where, QStringList& mends)
{
    const QString countTable = quoteIdentifier(QString::fromUtf8(kChangeCountTable));
    const Result<QVariant> rows = queryScalar(db, sqlText(kCountRowsOfTable, countTable), "rows", {counted});
    if (!rows.ok())
        return rows.error;
    if (rows.value.toInt() == 0) {
        const char* addRow = onServer(db) ? kServerAddCountRow : kAddCountRow;
        if (const SqlResult added = runSql(db, sqlText(addRow, countTable), {counted}); !added.ok())
            return added.error;
        mends << where + QStringLiteral(": row %1 added").arg(counted);
    }
    // Already true when functionSql is empty, as it is for a file database: then no function is
    // made below and no body is compared at the end.
    bool functionMade = functionSql.isEmpty();
    for (const IndexDef& trigger : triggers) {
        QString error;
        if (objectExists(db, QStringLiteral("trigger"), trigger.name, error))
            continue;
        if (!error.isEmpty())
            return error;
        // The function has to exist before a trigger can name it, and one serves them all. With
        // two triggers missing, the first finds functionMade false and runs functionSql; the
        // second finds it true and goes straight on.
        if (!std::exchange(functionMade, true))
            if (const SqlResult made = runSql(db, functionSql); !made.ok())
                return made.error;
        if (const SqlResult created = runSql(db, trigger.sql); !created.ok())
            return created.error;
        mends << where + QStringLiteral(": trigger %1 created").arg(trigger.name);
    }
    if (functionMade || triggers.empty())
        return QString();
    // A function of an older body (one that counted every row) is replaced by the current one.
    const Result<QVariant> source = queryScalar(db, kCountFunctionSource, "source", {triggers.front().name});
    if (!source.ok())
        return source.error;
    // section returns the text between the first and the second $$, which is the body that the
    // server keeps unchanged in prosrc. The comparison is exact, so a difference in spaces alone
    // also leads to a replacement.
    if (source.value.toString() == functionSql.section(QStringLiteral("$$"), 1, 1))
        return QString();
    if (const SqlResult replaced = runSql(db, functionSql); !replaced.ok())
        return replaced.error;
    mends << where + QStringLiteral(": function of trigger %1 replaced").arg(triggers.front().name);
    return QString();
}

// The change-count rows and their triggers, once the tables they count are in place.
void ensureChangeCounts(const HotelDb& hotel, SchemaReport& report)
{
    const QSqlDatabase db = hotel.main();
    const bool server = onServer(db);
    const QString where = dbFileName(DbFile::Main) + QLatin1Char(':') + QString::fromUtf8(kChangeCountTable);
    auto fail = [&](const QString& error) { report.errors << where + QStringLiteral(": ") + error; };
    QStringList mends;
    // One transaction for all counts: if one fails, the rows and triggers made for the others are
    // undone too, and no mend is reported.
    TransactionGuard tx(db);
    if (!tx.begun())
        return fail(tx.error());
    for (const char* counted : changeCountedTables()) {
        const QString table = QString::fromUtf8(counted);
        const QString error = ensureCount(db, table, changeCountTriggers(table, dbEngine(db)),
                                          server ? changeCountFunctionSql(table) : QString(), where, mends);
        if (!error.isEmpty())
            return fail(error);
    }
    if (server) {
        const QString error = ensureCount(db, QString::fromUtf8(kWholeFileCount), wholeFileCountTriggers(),
                                          wholeFileCountFunctionSql(), where, mends);
        if (!error.isEmpty())
            return fail(error);
    }
    if (!tx.commit())
        return fail(tx.error());
    report.mends << mends;
}

}  // namespace

// The connections in db have to be open. After the table pass an error is noted and the next step
// still runs, so one report can carry several.
SchemaReport ensureSchema(const HotelDb& db, const QDateTime& now)
{
    SchemaReport report;
    ServerSchemas schemas;
    serverSchemas = &schemas;
    // schemas lives in this stack frame, so the pointer is cleared on each way out, the early
    // return included.
    const auto forget = qScopeGuard([] { serverSchemas = nullptr; });
    for (const TableDef& table : tableCatalogue())
        ensureTable(db, table, report);
    if (!report.ok())
        return report;  // rows of a table that does not fit are not touched
    ensureChangeCounts(db, report);
    for (const SeedRule& rule : seedRules()) {
        const QString error = rule.ensure(db, now, report.mends);
        if (!error.isEmpty())
            report.errors << QString::fromUtf8(rule.what) + QStringLiteral(": ") + error;
    }
    QString error;
    // Asked after the seed rules, because ensureAdminOperator may have just refilled an empty
    // operator table. A finding leaves report.ok() true.
    if (const QString finding = missingAdminFinding(db.main(), db.folder(), error); !finding.isEmpty())
        report.findings << finding;
    if (!error.isEmpty())
        report.errors << QStringLiteral("operator admin: ") + error;
    return report;
}

namespace {

SchemaReport openedThen(const QString& openError, const HotelDb& db, const QDateTime& now)
{
    if (openError.isEmpty())
        return ensureSchema(db, now);
    SchemaReport report;
    report.errors << openError;
    return report;
}

}  // namespace

SchemaReport openHotelDatabases(HotelDb& db, const QDateTime& now)
{
    // The argument db.open() is finished before openedThen starts its body, and db goes in by
    // reference, so ensureSchema sees the opened connections. If opening fails, its text becomes
    // the report's one error and no table is looked at.
    return openedThen(db.open(), db, now);
}

SchemaReport createHotelDatabases(HotelDb& db, const QDateTime& now)
{
    return openedThen(db.create(), db, now);
}
