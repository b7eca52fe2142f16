/*
 * Loads a keyed list whole into memory and keeps its current row across re-reads and sorts. Reads
 * go through run(), which adds the ORDER BY and fetches to the end, so that rowCount() and
 * locate() cover the complete list. The current row is held as a bare index, so reread() and
 * sortBy() note its key before run() replaces the rows and search for it afterwards. A sort or
 * filter values set ahead of a read are put back when the read fails.
 */
#include "platform/keyed_query_model.h"

#include "platform/text_format.h"
#include "schema/sql_run.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

KeyedQueryModel::KeyedQueryModel(QSqlDatabase db, KeyedQuery definition, QVariantList filterValues, QObject* parent)
    : QSqlQueryModel(parent), m_db(std::move(db)), m_definition(std::move(definition)), m_filterValues(std::move(filterValues))
{
}

QString KeyedQueryModel::run(const QString& orderBy)
{
    // rid last: rows that tie keep table order.
    const QString sql = QString::fromUtf8(m_definition.select) + QStringLiteral(" ORDER BY ")
        + (orderBy.isEmpty() ? QStringLiteral("\"rid\"") : orderBy + QStringLiteral(", \"rid\""));
    SqlResult result = runSql(m_db, sql, m_filterValues);
    if (!result.ok())
        return result.error;
    setQuery(std::move(result.query));
    // QSqlQueryModel loads a large result in batches when the driver cannot tell its size, so the
    // rest is pulled in here.
    while (canFetchMore())
        fetchMore();
    if (lastError().isValid())
        return lastError().text();
    return {};
}

QString KeyedQueryModel::reread()
{
    const QVariant key = currentKey();
    const int row = m_current;
    const QString sortBefore = m_sort;
    m_sort.clear();
    if (QString error = run(m_definition.order); !error.isEmpty()) {
        m_sort = sortBefore;
        return error;
    }
    int target = key.isValid() ? locate(m_definition.keyField, key) : -1;
    // With the last row of ten deleted, row 9 becomes min(9, 8) = 8; an empty list gives -1.
    if (target < 0)
        target = std::min(std::max(row, 0), rowCount() - 1);
    placeCurrent(target);
    return {};
}

QString KeyedQueryModel::refilter(const QVariantList& values)
{
    const QVariantList before = m_filterValues;
    m_filterValues = values;
    // A title-click sort still in force is applied to the new values too.
    if (QString error = run(m_sort.isEmpty() ? m_definition.order : m_sort); !error.isEmpty()) {
        m_filterValues = before;
        return error;
    }
    placeCurrent(rowCount() > 0 ? 0 : -1);
    return {};
}

QString KeyedQueryModel::rereadOn(const QVariantList& values)
{
    if (values == m_filterValues)
        return reread();
    const QString sortBefore = m_sort;
    // Cleared first, since refilter() would otherwise keep the title-click sort. On failure
    // refilter() restores the filter values itself, so the sort is all that is put back here.
    m_sort.clear();
    if (QString error = refilter(values); !error.isEmpty()) {
        m_sort = sortBefore;
        return error;
    }
    return {};
}

QString KeyedQueryModel::sortBy(const SortChoice& choice)
{
    const QVariant key = currentKey();
    const QString sortBefore = m_sort;
    m_sort = choice.orderBy();
    if (QString error = run(m_sort); !error.isEmpty()) {
        m_sort = sortBefore;
        return error;
    }
    const int found = key.isValid() ? locate(m_definition.keyField, key) : -1;
    placeCurrent(found >= 0 ? found : (rowCount() > 0 ? 0 : -1));
    return {};
}

// Signals even when the index is unchanged, because after a read another row may stand there;
// setCurrentRow() stays silent in that case.
void KeyedQueryModel::placeCurrent(int row)
{
    m_current = row;
    emit currentRowChanged(row);
}

void KeyedQueryModel::setCurrentRow(int row)
{
    if (row < -1 || row >= rowCount() || row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

QVariant KeyedQueryModel::currentKey() const
{
    return m_current >= 0 ? value(m_current, m_definition.keyField) : QVariant();
}

std::optional<qint64> KeyedQueryModel::currentNumber() const
{
    const QVariant key = currentKey();
    // toLongLong() would turn a NULL key into 0, which could pass for a real number.
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    return key.toLongLong();
}

int KeyedQueryModel::fieldIndex(const QString& field) const
{
    return record().indexOf(field);
}

QVariant KeyedQueryModel::value(int row, const QString& field) const
{
    const int column = fieldIndex(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    // Asks the base class for the edit value, so callers get the raw value and not the text that
    // data() makes of a number for display.
    return QSqlQueryModel::data(index(row, column), Qt::EditRole);
}

QVariant KeyedQueryModel::currentValue(const QString& field) const
{
    return value(m_current, field);
}

// Walks the rows in the order shown, so the first of several matches wins; a field the list does
// not have gives -1.
int KeyedQueryModel::locate(const QString& field, const QVariant& wanted) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        return -1;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        if (QSqlQueryModel::data(index(row, column), Qt::EditRole) == wanted)
            return row;
    return -1;
}

QVariant KeyedQueryModel::data(const QModelIndex& index, int role) const
{
    const QVariant raw = QSqlQueryModel::data(index, role);
    // A NULL shows empty on both engines (the server's driver types it, and it would read 0).
    if (role == Qt::DisplayRole && raw.isNull())
        return QVariant();
    if (role == Qt::DisplayRole && raw.typeId() == QMetaType::Double)
        return numberText(raw.toDouble());
    return raw;
}

QVariant KeyedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto title = m_definition.titles.find(record().fieldName(section));
        if (title != m_definition.titles.end())
            return title->second;
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}
