/*
 * Runs one COUNT query for each column of a fixed list and turns a count above zero into a line. A
 * failed query adds to errors and the loop goes on, so an empty result means no NULLs only if
 * errors gained nothing.
 */
#include "schema/null_texts.h"

#include "schema/sql_run.h"

namespace {

struct TextColumn {
    DbFile file;
    const char* table;
    const char* column;
};

const TextColumn kComparedWithEmpty[] = {
    {DbFile::Main, "tflsk", "备注"},
    {DbFile::Main, "tfzk", "备注"},
    {DbFile::Main, "djzk", "单据类别"},
};

}  // namespace

QStringList findNullTexts(const HotelDb& db, QStringList& errors)
{
    QStringList found;
    for (const TextColumn& text : kComparedWithEmpty) {
        const QString table = QString::fromUtf8(text.table);
        const QString column = QString::fromUtf8(text.column);
        // Names cannot be bound as values, so they go into the text quoted; the alias is the name
        // queryScalar reads by.
        const QString sql = QStringLiteral("SELECT COUNT(*) AS \"rows\" FROM %1 WHERE %2 IS NULL")
                                .arg(quoteIdentifier(table), quoteIdentifier(column));
        const Result<QVariant> rows = queryScalar(db.connection(text.file), sql, "rows");
        if (!rows.ok())
            errors << table + QLatin1Char('.') + column + QStringLiteral(": ") + rows.error;
        else if (const qint64 count = rows.value.toLongLong(); count > 0)
            found << table + QLatin1Char('.') + column
                         + (count == 1 ? QStringLiteral(": 1 row holds NULL") : QStringLiteral(": %1 rows hold NULL").arg(count));
    }
    return found;
}
