#pragma once
// The tables of every database file: the one description from which the DDL is made,
// the check compares, and the row writer learns which columns are integers.

#include <QString>
#include <QStringList>
#include <vector>

enum class DbFile { Main, Settings, Aux, Region, Revenue, Targets };
inline constexpr DbFile kAllDbFiles[] = {DbFile::Main,    DbFile::Settings, DbFile::Aux,
                                         DbFile::Region,  DbFile::Revenue,  DbFile::Targets};

QString dbFileName(DbFile file);
// The schema that holds a file's tables on a server: the file's name without ".db".
QString serverSchemaName(DbFile file);

// Where the databases live: the SQLite files of the data folder, or a PostgreSQL server (one
// database, a schema per file; the workstation's sj.db stays a local file).
enum class DbEngine { Sqlite, Server };
inline bool isServerFile(DbEngine engine, DbFile file) { return engine == DbEngine::Server && file != DbFile::Settings; }

enum class ColumnKind { Text, Integer, Number, DateTime, Picture };

struct ColumnDef {
    const char* name;
    ColumnKind kind;
    const char* textDefault = nullptr;  // text and date-time columns; nullptr: no default
};

enum class RowKey {
    HiddenRid,  // "rid" INTEGER PRIMARY KEY: table order
    AutoId,     // "ID" INTEGER PRIMARY KEY AUTOINCREMENT: never reused, other tables store it
};

struct TableDef {
    DbFile file;
    const char* name;
    RowKey key;
    std::vector<const char*> keyColumns;  // indexed; uniqueness is left to the writers
    std::vector<ColumnDef> columns;       // without the row key
    // Further indexes of one column each, for lookups by a column that is not first among
    // the key columns (a composite index does not serve WHERE on its second column).
    std::vector<const char*> singleColumnIndexes = {};
    // Further indexes over several columns, for a range on the last under equal leading ones.
    std::vector<std::vector<const char*>> compositeIndexes = {};
};

const std::vector<TableDef>& tableCatalogue();
const TableDef* findTable(DbFile file, const QString& name);

QString rowKeyColumn(const TableDef& table);
// The row key of a catalogued table of the file ("rid" for a table not listed): what SQLite's
// "rowid" names, said so that a server understands it.
QString rowKeyColumn(DbFile file, const QString& table);
QString sqlType(ColumnKind kind, DbEngine engine = DbEngine::Sqlite);
// The row key's type as the engine names it.
QString rowKeyType(DbEngine engine);
QString quoteIdentifier(const QString& name);
QString quoteLiteral(const QString& text);
QString createTableSql(const TableDef& table, DbEngine engine = DbEngine::Sqlite);
QString createIndexSql(const TableDef& table);  // empty when the table has no key columns
QString indexName(const TableDef& table);

// Every index of a table by its name: the key index, the single-column ones, the composite ones.
struct IndexDef {
    QString name;
    QString sql;
};
std::vector<IndexDef> tableIndexes(const TableDef& table);

// Tables of the main file whose written rows are counted, by triggers, in the change-count table
// (one row per table): a reader that keeps rows of them between reads (the room board) tells by
// the count whether to read them again, where the file's change stamp moves with a write to any
// table. Its triggers are named "bd_<table>_insert", "…_update" and "…_delete".
inline constexpr const char* kChangeCountTable = "bdjs";
const std::vector<const char*>& changeCountedTables();
// The triggers that count a table's inserted, updated and deleted rows (name and statement).
std::vector<IndexDef> changeCountTriggers(const QString& table, DbEngine engine = DbEngine::Sqlite);
// On the server the triggers run a function per table, made (or replaced) before them.
QString changeCountFunctionSql(const QString& table);

// The server's stand-in for SQLite's "NOT NULL ON CONFLICT REPLACE DEFAULT 0" and its row keys: a
// trigger before each insert and update that writes 0 for a NULL number, and moves the key's
// counter past a key written explicitly (SQLite's next key is one past the largest). The
// function's statement, then the trigger's; both replace what is there.
inline constexpr const char* kServerRowTriggerPrefix = "nz_";
std::vector<QString> serverRowTriggerSql(const TableDef& table);

// A name as the server keeps it: cut to its 63 bytes, on a character's boundary.
QString serverIdentifier(const QString& name);

// Column shorthands for the table lists.
constexpr ColumnDef txt(const char* name, const char* textDefault = nullptr)
{
    return {name, ColumnKind::Text, textDefault};
}
constexpr ColumnDef integer(const char* name) { return {name, ColumnKind::Integer}; }
constexpr ColumnDef num(const char* name) { return {name, ColumnKind::Number}; }
constexpr ColumnDef dt(const char* name, const char* textDefault = nullptr)
{
    return {name, ColumnKind::DateTime, textDefault};
}
constexpr ColumnDef pic(const char* name) { return {name, ColumnKind::Picture}; }

// Each table list appends its tables; catalogue.cpp joins them in file order.
void addRoomAndStayTables(std::vector<TableDef>& out);
void addConfigurationTables(std::vector<TableDef>& out);
void addCashBookTables(std::vector<TableDef>& out);
void addLedgerTables(std::vector<TableDef>& out);
void addMemberAndLogTables(std::vector<TableDef>& out);
void addStatisticsAndStockTables(std::vector<TableDef>& out);
void addOtherFileTables(std::vector<TableDef>& out);
