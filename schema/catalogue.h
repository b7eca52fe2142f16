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
QString sqlType(ColumnKind kind);
QString quoteIdentifier(const QString& name);
QString createTableSql(const TableDef& table);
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
std::vector<IndexDef> changeCountTriggers(const QString& table);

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
