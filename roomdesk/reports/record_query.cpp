/*
 * Turns a query definition and the operator's entries into a WHERE text with a matching list of
 * bound values, then into the SELECT that uses them. buildFilter() and fixedFilter() differ only
 * in which criteria they let through; both go through joined(), which calls piece() for each
 * condition. The resulting Filter has to stay whole, because the nth "?" in its text belongs to
 * the nth value. columnSum() wraps the same SELECT, so a total covers the rows the filter selects.
 */
#include "roomdesk/reports/record_query.h"

#include "roomdesk/core/signing_units.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"

#include <functional>

namespace RecordQuery {

namespace {

// Statement templates; %1.. take catalogued names only, values are bound.
// %3: the table's quoted row key.
const char kSelectRows[] = "SELECT %3 AS \"rid\", %1 FROM %2";
const char kColumnSum[] = "SELECT COALESCE(SUM(%1), 0) AS \"total\" FROM (%2) AS \"rows\"";
const char kListItems[] = "SELECT %1 AS \"item\" FROM %2 ORDER BY %3";

// Returns one condition and appends its values in the same step, which keeps placeholders and
// values aligned. A date range adds two of each and includes both ends; the other kinds add one.
QString piece(const Criterion& criterion, const Entry& entry, QVariantList& values)
{
    const QString column = quoteIdentifier(criterion.column);
    switch (criterion.piece) {
    case Piece::DateRange:
        values << entry.lower << entry.upper;
        return QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(column);
    case Piece::Number:
        values << entry.number;
        return column + QStringLiteral(" = ?");
    case Piece::Text:
        // A text with no entry in compareAs is bound as typed, since the lookup falls back to the
        // text itself.
        values << criterion.compareAs.value(entry.text, entry.text);
        return column + QStringLiteral(" = ?");
    case Piece::Fixed:
        values << criterion.fixedValue;
        return column + QStringLiteral(" = ?");
    }
    return {};
}

// Walks the definition and not the list of pieces, so the order of the captions in an action does
// not matter. A criterion is skipped when its caption is not named or when take() returns null.
Filter joined(const QueryDef& def, const QStringList& pieces, const std::function<const Entry*(const Criterion&)>& take)
{
    Filter filter;
    QStringList parts;
    for (const Criterion& criterion : def.criteria) {
        if (!pieces.contains(criterion.caption))
            continue;
        if (const Entry* entry = take(criterion))
            parts << piece(criterion, *entry, filter.values);
    }
    filter.where = parts.join(QStringLiteral(" AND "));
    return filter;
}

}  // namespace

const Criterion* QueryDef::criterion(const QString& caption) const
{
    for (const Criterion& c : criteria)
        if (c.caption == caption)
            return &c;
    return nullptr;
}

Filter buildFilter(const QueryDef& def, const Entries& entries, const QStringList& pieces)
{
    // Stands in when an Always criterion has no entry: it still joins the filter, with empty texts
    // or the number 0. Static because the lambda returns its address.
    static const Entry kNone;
    return joined(def, pieces, [&entries](const Criterion& criterion) -> const Entry* {
        if (criterion.gate == Gate::Always)
            return entries.count(criterion.caption) ? &entries.at(criterion.caption) : &kNone;
        const auto it = entries.find(criterion.caption);
        return it != entries.end() && it->second.on ? &it->second : nullptr;
    });
}

Filter fixedFilter(const QueryDef& def)
{
    // A Fixed piece takes its value from the definition and ignores the entry, so one blank entry
    // serves them all.
    static const Entry kNone;
    QStringList fixed;
    for (const Criterion& criterion : def.criteria)
        if (criterion.piece == Piece::Fixed)
            fixed << criterion.caption;
    return joined(def, fixed, [](const Criterion&) { return &kNone; });
}

QString selectText(const QueryDef& def, const Filter& filter)
{
    QStringList columns;
    for (const Column& column : def.columns)
        columns << quoteIdentifier(column.field) + QStringLiteral(" AS ") + quoteIdentifier(column.title);
    QString select = sqlText(kSelectRows, columns.join(QStringLiteral(", ")), quoteIdentifier(def.table),
                             quoteIdentifier(rowKeyColumn(DbFile::Main, def.table)));
    if (!filter.where.isEmpty())
        select += QStringLiteral(" WHERE ") + filter.where;
    return select;
}

QString resultMessage(const QString& prefix, qint64 count)
{
    return prefix + QString::number(count) + QStringLiteral("  条！  ") + QStringLiteral("\n\r\n\r");
}

QString totalText(double sum)
{
    // Format 'g' drops trailing zeros: 120.50 prints as 120.5. From 1e15 upwards it switches to
    // exponent form.
    return QStringLiteral("合计金额：  ") + QString::number(sum, 'g', 15) + QStringLiteral("   元");
}

Result<double> columnSum(const QSqlDatabase& db, const QueryDef& def, const Filter& filter, const QString& field)
{
    // The outer SUM sees only the aliases of the inner SELECT, so field must be the title of a
    // column in the definition. COALESCE makes the sum 0 when no row matches.
    const Result<QVariant> sum =
        queryScalar(db, sqlText(kColumnSum, quoteIdentifier(field), selectText(def, filter)), "total", filter.values);
    if (!sum.ok())
        return Result<double>::failure(sum.error);
    return {sum.value.toDouble(), {}};
}

Result<QStringList> listItems(const QSqlDatabase& db, const ListSource& source)
{
    // The signing units win over a table name, and the fixed items are used only when neither is
    // set.
    if (source.signingUnits)
        return readSigningUnitNames(db);
    if (source.table.isEmpty())
        return {source.fixed, {}};
    SqlResult rows = runSql(db, sqlText(kListItems, quoteIdentifier(source.column), quoteIdentifier(source.table),
                                        quoteIdentifier(rowKeyColumn(DbFile::Main, source.table))));
    if (!rows.ok())
        return Result<QStringList>::failure(rows.error);
    QStringList items;
    while (rows.query.next())
        items << rows.query.value(0).toString();
    return {items, {}};
}

// Takes one bound value, the 业务单编号 of the stay. The extern declaration in the header gives this
// const array external linkage.
const char kStayCheckInRows[] =
    "SELECT \"rid\", \"业务单编号\", \"所开房间号\", \"房间类型\", \"开房价\", \"计费方式\", \"开房日期\", "
    "\"开房时间\", \"退房时间\" FROM \"rzjl\" WHERE \"业务单编号\" = ?";

QString bound(const QDate& date, const QTime& time)
{
    return DateTimeText::format(QDateTime(date, time));
}

}  // namespace RecordQuery
