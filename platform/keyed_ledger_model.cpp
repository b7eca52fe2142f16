/*
 * Serves a table view from a list that is not loaded whole: the rows are counted, then read in
 * pages of 128 as positions are asked for. The calls that change or repeat the listing prepare
 * count, columns and first page in read() before show() swaps them in, so a failed read() leaves
 * the old list standing; placeCurrent() then picks the current row and signals it. find() turns a
 * value into a position by counting the rows ahead of it, and shares readRows() and the page cache
 * with row(). The cache is mutable because the view's const calls fill it.
 */
#include "platform/keyed_ledger_model.h"

#include "platform/text_format.h"
#include "schema/catalogue.h"
#include "schema/sql_run.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <climits>

namespace {

// With 128 rows a page, the cache holds at most 24 * 128 = 3072 rows however far the view scrolls.
constexpr std::size_t kPagesKept = 24;
// Anchors are taken from rows already read, so a listing's select has to bring this column. It
// also breaks ties, and the conditions in ahead() count on it differing from row to row.
const QString kRid = QStringLiteral("rid");

// One of the disjoint conditions that together pick the rows on one side of a row.
struct Part {
    QString sql;
    QVariantList values;
};

// As a subquery the select can take a further WHERE, ORDER BY or COUNT whatever its own text
// holds. Its ? marks then come first in the statement, which is why the filter values are bound
// ahead of a part's values.
QString from(const QString& select)
{
    return QStringLiteral("(") + select + QStringLiteral(") AS \"ledger\"");
}

// The ORDER BY of the list, or of the list read from its end. NULL is the smallest value on
// every engine, as the conditions below take it.
QString orderBy(const std::optional<SortChoice>& order, bool reversed)
{
    QString text;
    if (order) {
        // Field, place of NULL and rid have to turn together, or a read from the end would not
        // mirror the list: an ascending field read backwards becomes DESC NULLS LAST, then rid
        // DESC.
        const bool up = order->ascending != reversed;
        text = quoteIdentifier(order->field) + (up ? QStringLiteral(" ASC NULLS FIRST, ") : QStringLiteral(" DESC NULLS LAST, "));
    }
    return text + (reversed ? QStringLiteral("\"rid\" DESC") : QStringLiteral("\"rid\" ASC"));
}

// The rows ahead of the anchor (its value of the order's field, and its rid) as a read meets
// them: after it in the order shown (with it when inclusive), or before it when the read goes
// against the order. Each condition is one index range where the field has an index, in the
// order the read meets them: the rows that tie with the anchor, those beyond its value, and
// NULL (the smallest value) on its own, first or last.
std::vector<Part> ahead(const std::optional<SortChoice>& order, const QVariant& value, const QVariant& rid,
                        bool reversed, bool inclusive)
{
    const QString ridTest = QStringLiteral("\"rid\" ")
        + (reversed ? QStringLiteral("< ?") : inclusive ? QStringLiteral(">= ?") : QStringLiteral("> ?"));
    if (!order)
        return {Part{ridTest, {rid}}};
    const QString field = quoteIdentifier(order->field);
    const bool rising = order->ascending != reversed;  // the field's values as the read goes on
    // In SQL "= ?" matches nothing for NULL, so an anchor without a value finds its ties through
    // IS NULL. Going up, the rows with a value follow; going down, NULL comes last and the ties
    // are all that is left.
    if (value.isNull()) {
        std::vector<Part> parts{{field + QStringLiteral(" IS NULL AND ") + ridTest, {rid}}};
        if (rising)
            parts.push_back({field + QStringLiteral(" IS NOT NULL"), {}});
        return parts;
    }
    // With an ascending order and an anchor of value 5 and rid 12, a forward read gets = 5 with
    // rid > 12, then > 5. Reversed, it gets = 5 with rid < 12, then < 5, then IS NULL.
    std::vector<Part> parts{{field + QStringLiteral(" = ? AND ") + ridTest, {value, rid}},
                            {field + (rising ? QStringLiteral(" > ?") : QStringLiteral(" < ?")), {value}}};
    if (!rising)
        parts.push_back({field + QStringLiteral(" IS NULL"), {}});
    return parts;
}

}  // namespace

// Reads nothing yet: the list has no rows or columns until a call such as reread(). m_select and
// m_order are filled from m_definition, so that member has to stay declared before them.
KeyedLedgerModel::KeyedLedgerModel(QSqlDatabase db, LedgerQuery definition, QVariantList filterValues, QObject* parent)
    : QAbstractTableModel(parent),
      m_db(std::move(db)),
      m_definition(std::move(definition)),
      m_select(QString::fromUtf8(m_definition.select)),
      m_filterValues(std::move(filterValues)),
      m_order(m_definition.order)
{
}

// Queries the parts in reading order and stops once limit rows are in hand, so a later part is
// queried just when the earlier ones run short. Without an anchor the single empty part reads from
// an end of the list, the last row first when reversed.
Result<std::vector<KeyedLedgerModel::Row>> KeyedLedgerModel::readRows(const Listing& listing, const Row* anchor,
                                                                     bool reversed, bool inclusive, int offset,
                                                                     int limit, QStringList* fields) const
{
    std::vector<Part> parts{Part{}};
    if (anchor)
        parts = ahead(listing.order, listing.order ? field(*anchor, listing.order->field) : QVariant(),
                      field(*anchor, kRid), reversed, inclusive);
    const QString rowsFrom = QStringLiteral("SELECT * FROM ") + from(listing.select);
    const QString orderText = QStringLiteral(" ORDER BY ") + orderBy(listing.order, reversed);
    std::vector<Row> rows;
    for (std::size_t p = 0; p < parts.size() && int(rows.size()) < limit; ++p) {
        const QString where = parts[p].sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts[p].sql;
        SqlResult result = runSql(m_db, rowsFrom + where + orderText + QStringLiteral(" LIMIT ? OFFSET ?"),
                                  listing.filterValues + parts[p].values + QVariantList{limit - int(rows.size()), offset});
        if (!result.ok())
            return Result<std::vector<Row>>::failure(result.error);
        const QSqlRecord record = result.query.record();
        // Taken from the record and not from a row, so an empty list still has its columns.
        if (fields && p == 0) {
            fields->clear();
            for (int c = 0; c < record.count(); ++c)
                *fields << record.fieldName(c);
        }
        const std::size_t before = rows.size();
        while (result.query.next()) {
            Row row;
            row.reserve(record.count());
            for (int c = 0; c < record.count(); ++c)
                row << result.query.value(c);
            rows.push_back(std::move(row));
        }
        // next() also returns false when the driver fails midway; without this test a cut-off page
        // would pass for a short one.
        if (result.query.lastError().isValid())
            return Result<std::vector<Row>>::failure(result.query.lastError().text());
        // The rows of this part stepped over: the next part skips only the rest.
        if (rows.size() == before && offset > 0 && p + 1 < parts.size()) {
            // An empty result does not tell how many rows the offset passed over, so they are
            // counted. With offset 100 and 30 rows in this part, the next part starts at offset
            // 70.
            const Result<QVariant> spanned =
                queryScalar(m_db, QStringLiteral("SELECT COUNT(*) AS \"rows\" FROM ") + from(listing.select) + where,
                            "rows", listing.filterValues + parts[p].values);
            if (!spanned.ok())
                return Result<std::vector<Row>>::failure(spanned.error);
            offset = int(std::max<qint64>(offset - spanned.value.toLongLong(), 0));
        } else {
            offset = 0;
        }
    }
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    return {std::move(rows), QString()};
}

Result<KeyedLedgerModel::Shown> KeyedLedgerModel::read(const Listing& listing) const
{
    const Result<QVariant> count = queryScalar(
        m_db, QStringLiteral("SELECT COUNT(*) AS \"rows\" FROM ") + from(listing.select), "rows", listing.filterValues);
    if (!count.ok())
        return Result<Shown>::failure(count.error);
    Shown shown{listing, int(std::min<qint64>(count.value.toLongLong(), INT_MAX)), {}, {}};
    Result<std::vector<Row>> first = readRows(listing, nullptr, false, false, 0, kPageRows, &shown.fields);
    if (!first.ok())
        return Result<Shown>::failure(first.error);
    shown.firstPage = {0, std::move(first.value)};
    return {std::move(shown), QString()};
}

// Drops the current row along with the old pages, so callers that want to keep it take its key
// beforehand and call placeCurrent() afterwards.
void KeyedLedgerModel::show(Shown shown, bool sorted)
{
    beginResetModel();
    m_select = shown.listing.select;
    m_filterValues = shown.listing.filterValues;
    m_order = shown.listing.order;
    m_sorted = sorted;
    m_total = shown.total;
    m_fields = shown.fields;
    m_pages.clear();
    m_pageUse.clear();
    if (!shown.firstPage.rows.empty())
        keep(std::move(shown.firstPage));
    m_failureShown = false;
    m_current = -1;
    m_currentRow.clear();
    endResetModel();
}

// Key and position are noted before show() clears them. The select and filter values stay as the
// last call set them; the order goes back to the definition's.
QString KeyedLedgerModel::reread()
{
    const QVariant key = currentKey();
    const int row = m_current;
    Result<Shown> shown = read({m_select, m_definition.order, m_filterValues});
    if (!shown.ok())
        return shown.error;
    show(std::move(shown.value), false);
    const Result<int> found = key.isValid() ? find(m_definition.keyField, key) : Result<int>{-1, QString()};
    // With the last row of ten gone, row 9 becomes min(9, 8) = 8. An empty list gives -1, so there
    // is no current row.
    const int target = found.value >= 0 ? found.value : std::min(std::max(row, 0), m_total - 1);
    placeCurrent(target);
    return found.error;
}

QString KeyedLedgerModel::refilter(const QVariantList& values)
{
    Result<Shown> shown = read({m_select, m_order, values});
    if (!shown.ok())
        return shown.error;
    show(std::move(shown.value), m_sorted);
    placeCurrent(m_total > 0 ? 0 : -1);
    return {};
}

QString KeyedLedgerModel::relist(const QString& select, const std::optional<SortChoice>& order, const QVariantList& values)
{
    Result<Shown> shown = read({select, order, values});
    if (!shown.ok())
        return shown.error;
    show(std::move(shown.value), order != m_definition.order);
    placeCurrent(m_total > 0 ? 0 : -1);
    return {};
}

QString KeyedLedgerModel::rereadOn(const QVariantList& values)
{
    if (values == m_filterValues)
        return reread();
    Result<Shown> shown = read({m_select, m_definition.order, values});
    if (!shown.ok())
        return shown.error;
    show(std::move(shown.value), false);
    placeCurrent(m_total > 0 ? 0 : -1);
    return {};
}

// A key that is not found sends the current row to the top and not to its old position, which
// means nothing in the new order.
QString KeyedLedgerModel::sortBy(const SortChoice& choice)
{
    const QVariant key = currentKey();
    Result<Shown> shown = read({m_select, choice, m_filterValues});
    if (!shown.ok())
        return shown.error;
    show(std::move(shown.value), true);
    const Result<int> found = key.isValid() ? find(m_definition.keyField, key) : Result<int>{-1, QString()};
    placeCurrent(found.value >= 0 ? found.value : (m_total > 0 ? 0 : -1));
    return found.error;
}

// A field the list does not have gives -1 here, before find() would put its name into a statement.
// The same holds before the first read, when no fields are known.
Result<int> KeyedLedgerModel::locate(const QString& fieldName, const QVariant& wanted)
{
    if (fieldIndex(fieldName) < 0)
        return {-1, QString()};
    return find(fieldName, wanted);
}

// Fetches the first match, counts the rows that sort before it, then reads the page around it into
// the cache, so that row() for the returned position needs no query.
Result<int> KeyedLedgerModel::find(const QString& fieldName, const QVariant& wanted)
{
    const Listing listing = this->listing();
    // The first match in the order shown.
    SqlResult match = runSql(m_db,
                             QStringLiteral("SELECT * FROM ") + from(m_select) + QStringLiteral(" WHERE ")
                                 + quoteIdentifier(fieldName) + QStringLiteral(" = ? ORDER BY ")
                                 + orderBy(m_order, false) + QStringLiteral(" LIMIT 1"),
                             m_filterValues + QVariantList{wanted});
    if (!match.ok())
        return Result<int>::failure(match.error);
    if (!match.query.next())
        return {-1, match.query.lastError().isValid() ? match.query.lastError().text() : QString()};
    Row found;
    for (int c = 0; c < match.query.record().count(); ++c)
        found << match.query.value(c);
    match.query.finish();

    // Its position: the rows before it, counted part by part (each an index range where the
    // order's field has one).
    QString sql = QStringLiteral("SELECT 0");
    QVariantList values;
    const QVariant value = m_order ? field(found, m_order->field) : QVariant();
    for (const Part& part : ahead(m_order, value, field(found, kRid), true, false)) {
        // Each subquery repeats the select with its own ? marks, so the filter values are added
        // again for each part.
        sql += QStringLiteral(" + (SELECT COUNT(*) FROM ") + from(m_select) + QStringLiteral(" WHERE ")
            + part.sql + QStringLiteral(")");
        values += m_filterValues + part.values;
    }
    const Result<QVariant> before = queryScalar(m_db, sql + QStringLiteral(" AS \"rows\""), "rows", values);
    if (!before.ok())
        return Result<int>::failure(before.error);
    const int position = int(before.value.toLongLong());
    if (position >= m_total)
        return {-1, QString()};  // added since the count: not in the list shown

    // Its page, read from the row found: the rows before it against the order, then it and
    // the rows after it.
    const int first = position / kPageRows * kPageRows;
    // In a long list position 300 lies in the page from 256 up to 384: 44 rows are read backwards
    // from the match, then 84 forwards beginning with it.
    const int end = std::min(first + kPageRows, m_total);
    Result<std::vector<Row>> earlier = position > first ? readRows(listing, &found, true, false, 0, position - first)
                                                        : Result<std::vector<Row>>{};
    Result<std::vector<Row>> later = readRows(listing, &found, false, true, 0, end - position);
    if (!earlier.ok() || !later.ok())
        return Result<int>::failure(earlier.ok() ? later.error : earlier.error);
    Page page{first, std::move(earlier.value)};
    page.rows.insert(page.rows.end(), std::make_move_iterator(later.value.begin()), std::make_move_iterator(later.value.end()));
    keep(std::move(page));
    return {position, QString()};
}

// The pointer leads into the page cache and holds until that page is dropped or replaced, so use
// or copy the row before asking for another.
const KeyedLedgerModel::Row* KeyedLedgerModel::row(int position) const
{
    if (position < 0 || position >= m_total)
        return nullptr;
    const int number = position / kPageRows;
    auto kept = m_pages.find(number);
    if (kept == m_pages.end()) {
        // The nearest row already read, or an end of the list: the fewest rows to step over.
        const int first = number * kPageRows;
        const int end = std::min(first + kPageRows, m_total);
        const Row* anchor = nullptr;
        bool reversed = false;
        int skip = first;
        if (m_total - end < skip) {
            reversed = true;
            skip = m_total - end;
        }
        // For the page from 896 up to 1024, a kept page whose last row is 767 leaves 896 - 767 - 1
        // = 128 rows to step over, against 896 from the start of the list.
        for (const auto& [n, page] : m_pages) {
            if (page.rows.empty())
                continue;
            const int last = page.first + int(page.rows.size()) - 1;
            if (last < first && first - last - 1 < skip) {
                anchor = &page.rows.back();
                reversed = false;
                skip = first - last - 1;
            } else if (page.first >= end && page.first - end < skip) {
                anchor = &page.rows.front();
                reversed = true;
                skip = page.first - end;
            }
        }
        // The limit is end - first and not a full page: the last page may be short, and a reversed
        // read would run on into the page before it.
        Result<std::vector<Row>> rows = readRows(listing(), anchor, reversed, false, skip, end - first);
        if (!rows.ok()) {
            // A repaint asks for many cells of one page, and a failed page is not kept, so each
            // cell may query and fail again. The flag lets one signal out until show() clears it.
            if (!m_failureShown) {
                m_failureShown = true;
                // Not from inside the view's painting: the window reports it afterwards.
                auto* model = const_cast<KeyedLedgerModel*>(this);
                QMetaObject::invokeMethod(
                    model, [model, error = rows.error] { emit model->readFailed(error); }, Qt::QueuedConnection);
            }
            return nullptr;
        }
        keep({first, std::move(rows.value)});
        kept = m_pages.find(number);
    } else {
        std::erase(m_pageUse, number);
        m_pageUse.push_back(number);
    }
    const Page& page = kept->second;
    const int index = position - page.first;
    return index < int(page.rows.size()) ? &page.rows[std::size_t(index)] : nullptr;
}

// m_pages and m_pageUse hold the same page numbers, each once; erasing before pushing keeps it so.
// The newest number stands at the back and is not the one dropped, which row() relies on when it
// looks its page up right after.
void KeyedLedgerModel::keep(Page page) const
{
    const int number = page.first / kPageRows;
    std::erase(m_pageUse, number);
    m_pageUse.push_back(number);
    m_pages[number] = std::move(page);
    while (m_pageUse.size() > kPagesKept) {
        m_pages.erase(m_pageUse.front());
        m_pageUse.pop_front();
    }
}

// Copies the row, so the current key and values outlast the dropping of its page. It signals even
// for an unchanged position, as the data there may be new.
void KeyedLedgerModel::placeCurrent(int row)
{
    m_current = row;
    const Row* values = row >= 0 ? this->row(row) : nullptr;
    m_currentRow = values ? *values : Row();
    emit currentRowChanged(row);
}

void KeyedLedgerModel::setCurrentRow(int row)
{
    if (row < -1 || row >= m_total || row == m_current)
        return;
    placeCurrent(row);
}

QVariant KeyedLedgerModel::field(const Row& row, const QString& name) const
{
    const int column = fieldIndex(name);
    return column >= 0 && column < row.size() ? row[column] : QVariant();
}

QVariant KeyedLedgerModel::currentKey() const
{
    return m_current >= 0 ? field(m_currentRow, m_definition.keyField) : QVariant();
}

std::optional<qint64> KeyedLedgerModel::currentNumber() const
{
    const QVariant key = currentKey();
    // A NULL key counts as none, since toLongLong() would turn it into 0.
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    return key.toLongLong();
}

QVariant KeyedLedgerModel::currentValue(const QString& name) const
{
    return m_current >= 0 ? field(m_currentRow, name) : QVariant();
}

QVariant KeyedLedgerModel::value(int row, const QString& name) const
{
    const Row* values = this->row(row);
    return values ? field(*values, name) : QVariant();
}

int KeyedLedgerModel::rowsHeld() const
{
    int rows = 0;
    for (const auto& [number, page] : m_pages)
        rows += int(page.rows.size());
    return rows;
}

int KeyedLedgerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_total;
}

int KeyedLedgerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

// Painting reaches the database here, through row(), when a cell's page is not held. Roles other
// than display and edit return first and so cost no query.
QVariant KeyedLedgerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row* values = row(index.row());
    if (!values || index.column() >= values->size())
        return {};
    const QVariant raw = (*values)[index.column()];
    if (role == Qt::DisplayRole && raw.typeId() == QMetaType::Double)
        return numberText(raw.toDouble());
    return raw;
}

QVariant KeyedLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString name = fieldName(section);
        const auto title = m_definition.titles.find(name);
        return title != m_definition.titles.end() ? title->second : name;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
