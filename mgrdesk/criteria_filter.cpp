/*
 * Collects SQL conditions with their values and turns the checked ones into a WHERE clause and a
 * list to bind. where() and values() walk the same parts in the order they were added, so each ?
 * meets its own value; a query must take both from the same state of the filter.
 */
#include "mgrdesk/criteria_filter.h"

#include "schema/date_time_text.h"

#include <QDateTime>
#include <QStringList>

CriteriaFilter& CriteriaFilter::add(bool on, const char* fragment, const QVariantList& values)
{
    m_parts.push_back({on, QString::fromUtf8(fragment), values});
    return *this;
}

CriteriaFilter& CriteriaFilter::add(const std::optional<QString>& text, const char* fragment)
{
    // The fallback value is never bound: an unset text makes the part off, and where() and
    // values() both skip it.
    return add(text.has_value(), fragment, {text.value_or(QString())});
}

CriteriaFilter& CriteriaFilter::add(const std::optional<qint64>& number, const char* fragment)
{
    return add(number.has_value(), fragment, {number.value_or(0)});
}

CriteriaFilter& CriteriaFilter::add(const std::optional<CriteriaPeriod>& period, const char* fragment)
{
    return add(period.has_value(), fragment, {period ? period->first : QString(), period ? period->second : QString()});
}

QString CriteriaFilter::where() const
{
    QStringList parts;
    for (const Part& part : m_parts)
        if (part.on)
            parts << part.fragment;
    // Parts "(a = ?)" and "(b = ?)" give " WHERE (a = ?) AND (b = ?)". The leading blank lets
    // applyTo append the clause directly.
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QVariantList CriteriaFilter::values() const
{
    QVariantList values;
    for (const Part& part : m_parts)
        if (part.on)
            values << part.values;
    return values;
}

QString CriteriaFilter::applyTo(const char* select) const { return QString::fromUtf8(select) + where(); }

bool CriteriaFilter::empty() const
{
    for (const Part& part : m_parts)
        if (part.on)
            return false;
    return true;
}

QString queryCountText(qint64 rows)
{
    return QStringLiteral("查询完成！   共找到符合条件的记录  ") + QString::number(rows) +
           QStringLiteral("  条！  \n\r\n\r");
}

QString criteriaMoment(const QDate& date, const QTime& time) { return DateTimeText::format(QDateTime(date, time)); }
