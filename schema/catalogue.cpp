#include "schema/catalogue.h"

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

QString sqlType(ColumnKind kind)
{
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
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

namespace {

QString quoteLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString columnSql(const ColumnDef& column)
{
    const QString name = quoteIdentifier(QString::fromUtf8(column.name));
    QString sql = name + QLatin1Char(' ') + sqlType(column.kind);
    switch (column.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Number:
        // Writers leave amounts unset and readers sum them: an unset or NULL number reads 0.
        sql += QStringLiteral(" NOT NULL ON CONFLICT REPLACE DEFAULT 0");
        break;
    case ColumnKind::DateTime:
        if (column.textDefault)
            sql += QStringLiteral(" DEFAULT ") + quoteLiteral(QString::fromUtf8(column.textDefault));
        // A malformed date-time text would break the text-order comparisons: refuse it at once.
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

QString createTableSql(const TableDef& table)
{
    QStringList parts;
    if (table.key == RowKey::AutoId)
        parts << QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT");
    else
        parts << QStringLiteral("\"rid\" INTEGER PRIMARY KEY");
    for (const ColumnDef& column : table.columns)
        parts << columnSql(column);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n) STRICT")
        .arg(quoteIdentifier(QString::fromUtf8(table.name)), parts.join(QStringLiteral(",\n  ")));
}

QString indexName(const TableDef& table)
{
    return QStringLiteral("ix_") + QString::fromUtf8(table.name) + QStringLiteral("_key");
}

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

const std::vector<const char*>& changeCountedTables()
{
    // The tables the room board's views read.
    static const std::vector<const char*> tables{"kfztk", "ydfxk", "krrzk", "ydk", "zzkrk", "fjsyb"};
    return tables;
}

std::vector<IndexDef> changeCountTriggers(const QString& table)
{
    std::vector<IndexDef> triggers;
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
