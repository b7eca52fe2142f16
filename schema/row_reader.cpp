/*
 * Finds columns by name with a cursor over the list m_columns, which grows as names are first
 * asked for. next() sets the cursor back for each row, so getters called in the same order match
 * step by step, and others fall back to resolve().
 */
#include "schema/row_reader.h"

#include "schema/date_time_text.h"

bool RowReader::next()
{
    m_cursor = 0;
    return ok() && m_query.next();
}

std::optional<QDateTime> RowReader::dateTime(const char* column)
{
    return DateTimeText::parse(text(column));
}

QVariant RowReader::value(const char* column)
{
    const int index = indexOf(column);
    return index < 0 ? QVariant() : m_query.value(index);
}

int RowReader::indexOf(const char* column)
{
    // The same name asked for in the same order on every row: the common case, and cheap.
    if (m_cursor < m_columns.size() && m_columns[m_cursor].name == column)
        return m_columns[m_cursor++].index;
    return resolve(column);
}

int RowReader::resolve(const char* column)
{
    // Reached when a row skips or reorders columns. With A, B, C remembered and B skipped, C is
    // found at 2 and the cursor moves to 3, ready for what follows.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == column) {
            m_cursor = i + 1;
            return m_columns[i].index;
        }
    }
    if (m_record.isEmpty())
        m_record = m_query.record();
    const QString name = QString::fromUtf8(column);
    const int index = m_record.indexOf(name);
    if (index < 0) {
        // The first missing name is kept, since a row's remaining getters still run after it.
        if (m_error.isEmpty())
            m_error = QStringLiteral("the result has no column \"%1\"").arg(name);
        return -1;
    }
    m_columns.push_back({column, index});
    m_cursor = m_columns.size();
    return index;
}

Result<QStringList> readTexts(SqlResult read, const char* column)
{
    if (!read.ok())
        return Result<QStringList>::failure(read.error);
    QStringList texts;
    RowReader row(read.query);
    while (row.next())
        texts << row.text(column);
    // next() is false both at the end and after a missing column; this tells them apart.
    if (!row.ok())
        return Result<QStringList>::failure(row.error());
    return {texts, QString()};
}
