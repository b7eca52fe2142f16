/*
 * Holds the list of tables and turns it into the SQL text that creates tables, indexes and
 * triggers, for SQLite or for PostgreSQL. Nothing is run here: the functions return statements,
 * and the caller runs them, tables first, then the indexes and triggers that name them. On the
 * server a trigger's function has to be there before the trigger. The catalogue is built once and
 * the statement builders take their table definitions from it or from the caller, with names and
 * literals going through the same two quoting functions.
 */
#include "schema/catalogue.h"
#include "schema/server_change_count.h"

#include <QStringList>

QString dbFileName(DbFile file)
{
    switch (file) {
    case DbFile::Main: return QStringLiteral("roomdesk0615.db");
    case DbFile::Settings: return QStringLiteral("sj.db");
    case DbFile::Aux: return QStringLiteral("fk.db");
    case DbFile::Region: return QStringLiteral("sfz.db");
    case DbFile::Revenue: return QStringLiteral("rbb.db");
    case DbFile::Targets: return QStringLiteral("zbk.db");
    }
    return QString();
}

QString serverSchemaName(DbFile file)
{
    QString name = dbFileName(file);
    // Drops the ".db", so "sfz.db" gives "sfz". It counts characters and does not look at them: a
    // file name with a longer or shorter ending would come out wrong.
    name.chop(3);
    return name;
}

// The list is built by the first call and stays unchanged until the program ends, so references
// and pointers into it may be kept. The definitions hold bare char pointers, so the names put into
// them have to live as long, as string literals do.
const std::vector<TableDef>& tableCatalogue()
{
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> all;
        addRoomAndStayTables(all);
        // Its rows: the name of a counted table and a count that moves by one with each row written to it.
        all.push_back({DbFile::Main, kChangeCountTable, RowKey::HiddenRid, {"表名"}, {txt("表名"), integer("变动")}});
        addConfigurationTables(all);
        addCashBookTables(all);
        addLedgerTables(all);
        addMemberAndLogTables(all);
        addStatisticsAndStockTables(all);
        addOtherFileTables(all);
        return all;
    }();
    return tables;
}

// Matches file and name together, the name exactly and case-sensitively. The result points into
// the static catalogue, so the caller does not own it, and it is nullptr for a table that is not
// listed.
const TableDef* findTable(DbFile file, const QString& name)
{
    for (const TableDef& table : tableCatalogue())
        if (table.file == file && name == QString::fromUtf8(table.name))
            return &table;
    return nullptr;
}

QString rowKeyColumn(const TableDef& table)
{
    return table.key == RowKey::AutoId ? QStringLiteral("ID") : QStringLiteral("rid");
}

QString rowKeyColumn(DbFile file, const QString& table)
{
    const TableDef* def = findTable(file, table);
    return def ? rowKeyColumn(*def) : QStringLiteral("rid");
}

QString sqlType(ColumnKind kind, DbEngine engine)
{
    if (engine == DbEngine::Server) {
        switch (kind) {
        case ColumnKind::Text:
        case ColumnKind::DateTime: return QStringLiteral("text");
        case ColumnKind::Integer: return QStringLiteral("bigint");
        case ColumnKind::Number: return QStringLiteral("double precision");
        case ColumnKind::Picture: return QStringLiteral("bytea");
        }
    }
    // The tables are created STRICT, and SQLite accepts only a few type names there; these four
    // are among them. Date-times are TEXT because they are compared as text.
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::DateTime: return QStringLiteral("TEXT");
    case ColumnKind::Integer: return QStringLiteral("INTEGER");
    case ColumnKind::Number: return QStringLiteral("REAL");
    case ColumnKind::Picture: return QStringLiteral("BLOB");
    }
    return QString();
}

QString quoteIdentifier(const QString& name)
{
    QString escaped = name;
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString rowKeyType(DbEngine engine)
{
    return engine == DbEngine::Server ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
}

// For text that has to stand inside a statement, such as defaults and trigger bodies, where no
// parameter can be bound. A single quote is doubled: it's becomes 'it''s'.
QString quoteLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

namespace {

QString columnSql(const ColumnDef& column, DbEngine engine)
{
    const bool server = engine == DbEngine::Server;
    const QString name = quoteIdentifier(QString::fromUtf8(column.name));
    QString sql = name + QLatin1Char(' ') + sqlType(column.kind, engine);
    // Exact, binary comparison and order on both engines; date-time texts keep their time order.
    if (server && (column.kind == ColumnKind::Text || column.kind == ColumnKind::DateTime))
        sql += QStringLiteral(" COLLATE \"C\"");
    switch (column.kind) {
    // The plain default serves only an insert that leaves the column out; an explicit NULL needs
    // the conflict clause on SQLite. On the server the trigger runs before the NOT NULL test, so
    // the NULL is already 0 when the test comes.
    case ColumnKind::Integer:
    case ColumnKind::Number:
        // Writers leave amounts unset and readers sum them: an unset or NULL number reads 0
        // (on the server the row trigger writes the 0 that SQLite's conflict clause does).
        sql += server ? QStringLiteral(" NOT NULL DEFAULT 0") : QStringLiteral(" NOT NULL ON CONFLICT REPLACE DEFAULT 0");
        break;
    // Fixed widths with leading zeros make text order equal time order: "09:00:00" sorts before
    // "10:00:00", while "9:00:00" would sort after it. NULL stays allowed for an unset time. A
    // default is tested like any other value, so it has to fit the pattern as well.
    case ColumnKind::DateTime:
        if (column.textDefault)
            sql += QStringLiteral(" DEFAULT ") + quoteLiteral(QString::fromUtf8(column.textDefault));
        // A malformed date-time text would break the text-order comparisons: refuse it at once.
        if (server)
            sql += QStringLiteral(" CHECK (%1 IS NULL OR %1 ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$')")
                       .arg(name);
        else
            sql += QStringLiteral(" CHECK (%1 IS NULL OR %1 GLOB "
                                  "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                                  "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
                       .arg(name);
        break;
    case ColumnKind::Text:
        if (column.textDefault)
            sql += QStringLiteral(" DEFAULT ") + quoteLiteral(QString::fromUtf8(column.textDefault));
        break;
    case ColumnKind::Picture:
        break;
    }
    return sql;
}

}  // namespace

// An existing table is left as it is, so a column added to the catalogue does not reach it through
// this statement. The row key is written first and is not among table.columns. On SQLite the exact
// words INTEGER PRIMARY KEY make the key the table's rowid, and AUTOINCREMENT keeps the numbers of
// deleted rows from being given out again.
QString createTableSql(const TableDef& table, DbEngine engine)
{
    const bool server = engine == DbEngine::Server;
    QStringList parts;
    // By default, so that a copied hotel keeps its keys (the row trigger moves the counter on).
    if (server)
        parts << quoteIdentifier(rowKeyColumn(table)) + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    else if (table.key == RowKey::AutoId)
        parts << QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT");
    else
        parts << QStringLiteral("\"rid\" INTEGER PRIMARY KEY");
    for (const ColumnDef& column : table.columns)
        parts << columnSql(column, engine);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)%3")
        .arg(quoteIdentifier(QString::fromUtf8(table.name)), parts.join(QStringLiteral(",\n  ")),
             server ? QString() : QStringLiteral(" STRICT"));
}

std::vector<QString> serverRowTriggerSql(const TableDef& table)
{
    const QString tableName = QString::fromUtf8(table.name);
    const QString name = quoteIdentifier(QString::fromLatin1(kServerRowTriggerPrefix) + tableName);
    const QString key = quoteIdentifier(rowKeyColumn(table));
    // The identity's counter, as the server names it.
    const QString sequence = quoteLiteral(quoteIdentifier(serverIdentifier(tableName + QLatin1Char('_') + rowKeyColumn(table) + QStringLiteral("_seq"))));
    // One assignment for each number column. Text, date-time and picture columns are not touched
    // and may stay NULL.
    QStringList zeroes;
    for (const ColumnDef& column : table.columns)
        if (column.kind == ColumnKind::Integer || column.kind == ColumnKind::Number) {
            const QString col = quoteIdentifier(QString::fromUtf8(column.name));
            zeroes << QStringLiteral("  NEW.%1 := COALESCE(NEW.%1, 0);\n").arg(col);
        }
    // is_called tells whether last_value has been given out. On a fresh counter (1, not called) an
    // explicit key 1 sets it to called, so the next key is 2. With the counter at 12, key 40 moves
    // it on and the next is 41, while key 5 changes nothing. The counter is named twice: as an
    // identifier to read from, and as a literal with the quotes inside, because setval parses its
    // text as a name. The search path is saved when the function is made, so the table's schema
    // has to be current then.
    const QString function = QStringLiteral(
        "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $$\n"
        "DECLARE last bigint; called boolean;\n"
        "BEGIN\n%2"
        "  IF TG_OP = 'INSERT' THEN\n"
        "    SELECT last_value, is_called INTO last, called FROM %3;\n"
        "    IF NEW.%4 > last OR (NOT called AND NEW.%4 >= last) THEN\n"
        "      PERFORM setval(%5, NEW.%4);\n"
        "    END IF;\n"
        "  END IF;\n"
        "  RETURN NEW;\n"
        "END $$")
        .arg(name, zeroes.join(QString()), quoteIdentifier(serverIdentifier(tableName + QLatin1Char('_') + rowKeyColumn(table) + QStringLiteral("_seq"))), key, sequence);
    const QString trigger = QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 "
                                           "FOR EACH ROW EXECUTE FUNCTION %1()")
                                .arg(name, quoteIdentifier(tableName));
    // The function comes first because the trigger's statement refers to it.
    return {function, trigger};
}

QString serverIdentifier(const QString& name)
{
    constexpr int kMaxBytes = 63;
    QString cut = name;
    // The limit counts UTF-8 bytes while chop counts UTF-16 units, so the name is encoded again
    // after each cut. 22 Chinese characters of three bytes take 66 bytes; one cut leaves 21 with
    // 63. A surrogate pair goes as a whole, since half of it is no character.
    while (cut.toUtf8().size() > kMaxBytes)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

QString indexName(const TableDef& table)
{
    return QStringLiteral("ix_") + QString::fromUtf8(table.name) + QStringLiteral("_key");
}

// The index is not UNIQUE, so the database accepts duplicate keys. Its name does not contain the
// columns, and IF NOT EXISTS looks only at the name: a database that has this index keeps it when
// keyColumns changes.
QString createIndexSql(const TableDef& table)
{
    if (table.keyColumns.empty())
        return QString();
    QStringList columns;
    for (const char* column : table.keyColumns)
        columns << quoteIdentifier(QString::fromUtf8(column));
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quoteIdentifier(indexName(table)), quoteIdentifier(QString::fromUtf8(table.name)),
             columns.join(QStringLiteral(", ")));
}

std::vector<IndexDef> tableIndexes(const TableDef& table)
{
    std::vector<IndexDef> indexes;
    if (const QString key = createIndexSql(table); !key.isEmpty())
        indexes.push_back({indexName(table), key});
    const QString tableName = QString::fromUtf8(table.name);
    // Named by table and columns: a database made before an index was listed gets it at the next start.
    const auto add = [&](const std::vector<const char*>& columns) {
        QStringList names;
        QStringList quoted;
        for (const char* column : columns) {
            // The plain names go into the index name, which is quoted as a whole later; the quoted
            // ones go into the column list. Columns a and b of table t give "ix_t_a_b".
            names << QString::fromUtf8(column);
            quoted << quoteIdentifier(names.back());
        }
        const QString name = QStringLiteral("ix_") + tableName + QLatin1Char('_') + names.join(QLatin1Char('_'));
        indexes.push_back({name, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                     .arg(quoteIdentifier(name), quoteIdentifier(tableName),
                                          quoted.join(QStringLiteral(", ")))});
    };
    for (const char* column : table.singleColumnIndexes)
        add({column});
    for (const std::vector<const char*>& columns : table.compositeIndexes)
        add(columns);
    return indexes;
}

// The triggers only update a count, they do not insert one. A table added here also needs its row
// in the count table, or its writes change nothing there.
const std::vector<const char*>& changeCountedTables()
{
    // The tables the room board's views read.
    static const std::vector<const char*> tables{"kfztk", "ydfxk", "krrzk", "ydk", "zzkrk", "fjsyb"};
    return tables;
}

std::vector<IndexDef> changeCountTriggers(const QString& table, DbEngine engine)
{
    std::vector<IndexDef> triggers;
    if (engine == DbEngine::Server) {
        // The three triggers run the table's one counting function (changeCountFunctionSql).
        for (const char* event : {"insert", "update", "delete"}) {
            const QString name = QStringLiteral("bd_") + table + QLatin1Char('_') + QString::fromLatin1(event);
            triggers.push_back({name, QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW "
                                                     "EXECUTE FUNCTION %4()")
                                          .arg(quoteIdentifier(name), QString::fromLatin1(event).toUpper(),
                                               quoteIdentifier(table), quoteIdentifier(QStringLiteral("bd_") + table))});
        }
        return triggers;
    }
    // SQLite triggers run for each row, so an update of three rows moves the count by three. The
    // table's name is written into the body as a literal because a trigger cannot hold bound
    // parameters.
    for (const char* event : {"insert", "update", "delete"}) {
        const QString name = QStringLiteral("bd_") + table + QLatin1Char('_') + QString::fromLatin1(event);
        triggers.push_back({name, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN "
                                                 "UPDATE %4 SET \"变动\" = \"变动\" + 1 WHERE \"表名\" = %5; END")
                                      .arg(quoteIdentifier(name), QString::fromLatin1(event).toUpper(),
                                           quoteIdentifier(table), quoteIdentifier(QString::fromUtf8(kChangeCountTable)),
                                           quoteLiteral(table))});
    }
    return triggers;
}

// On the server a count moves once per transaction that writes its table: the stamp's readers
// only compare counts read outside transactions. Updating the one count row for every row
// written would leave a chain of its versions inside the transaction, each update walking it
// (a pass writing thousands of rows took seconds under the write lock).
constexpr auto kNotYetCountedHere = R"( AND "xmin" <> pg_current_xact_id()::xid)";

// xmin is the transaction that wrote the row's present version. The first written row moves the
// count, say from 7 to 8, and stamps it with this transaction; for the following rows the
// condition finds nothing to update. The count row stays locked until the transaction ends, so
// another one writing the same table waits here. NULL may be returned because the result of an
// AFTER row trigger is ignored.
QString changeCountFunctionSql(const QString& table)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                          "SET search_path FROM CURRENT AS $$ BEGIN "
                          "UPDATE %2 SET \"变动\" = \"变动\" + 1 WHERE \"表名\" = %3%4; RETURN NULL; END $$")
        .arg(quoteIdentifier(QStringLiteral("bd_") + table), quoteIdentifier(QString::fromUtf8(kChangeCountTable)),
             quoteLiteral(table), QString::fromUtf8(kNotYetCountedHere));
}

// One function serves all the tables, since the count row it moves does not depend on which table
// was written. The condition looks at that row alone, so this count and a table's own count move
// independently.
QString wholeFileCountFunctionSql()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION \"bd_file\"() RETURNS trigger LANGUAGE plpgsql "
                          "SET search_path FROM CURRENT AS $$ BEGIN "
                          "UPDATE %1 SET \"变动\" = \"变动\" + 1 WHERE \"表名\" = %2%3; RETURN NULL; END $$")
        .arg(quoteIdentifier(QString::fromUtf8(kChangeCountTable)), quoteLiteral(QString::fromUtf8(kWholeFileCount)),
             QString::fromUtf8(kNotYetCountedHere));
}

std::vector<IndexDef> wholeFileCountTriggers()
{
    std::vector<IndexDef> triggers;
    for (const TableDef& table : tableCatalogue()) {
        const QString name = QString::fromUtf8(table.name);
        // The count table is left out so that the counting's own updates do not fire the trigger
        // again. A table from changeCountedTables gets this trigger besides its own three.
        if (table.file != DbFile::Main || name == QString::fromUtf8(kChangeCountTable))
            continue;
        const QString trigger = QStringLiteral("bd_file_") + name;
        triggers.push_back({trigger, QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 "
                                                    "FOR EACH ROW EXECUTE FUNCTION \"bd_file\"()")
                                         .arg(quoteIdentifier(trigger), quoteIdentifier(name))});
    }
    return triggers;
}
