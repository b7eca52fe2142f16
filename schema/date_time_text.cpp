#include "schema/date_time_text.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace DateTimeText {

const QString kOpenEndTime = QStringLiteral("2049-12-31 23:59:59");

namespace {

// Naive value: the stored fields taken as UTC, so arithmetic never crosses a DST gap.
std::optional<QDateTime> parseNaive(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), QLatin1String(kDateFormat));
    const QTime time = QTime::fromString(text.mid(11), QLatin1String(kTimeFormat));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

QString formatFields(const QDate& date, const QTime& time)
{
    return date.toString(QLatin1String(kDateFormat)) + QLatin1Char(' ')
        + QTime(time.hour(), time.minute(), time.second()).toString(QLatin1String(kTimeFormat));
}

}  // namespace

QString format(const QDateTime& value)
{
    return formatFields(value.date(), value.time());
}

QString timeOfDay(const QTime& value)
{
    return formatFields(QDate(1899, 12, 30), value);
}

QString dateOnly(const QDate& value)
{
    return formatFields(value, QTime(0, 0, 0));
}

std::optional<QDateTime> parse(const QString& text)
{
    auto naive = parseNaive(text);
    if (!naive)
        return std::nullopt;
    return QDateTime(naive->date(), naive->time());
}

bool isWellFormed(const QString& text)
{
    return parseNaive(text).has_value();
}

QString addSeconds(const QString& text, qint64 seconds)
{
    auto naive = parseNaive(text);
    if (!naive)
        return QString();
    const QDateTime moved = naive->addSecs(seconds);
    return formatFields(moved.date(), moved.time());
}

QString addDays(const QString& text, qint64 days)
{
    auto naive = parseNaive(text);
    if (!naive)
        return QString();
    const QDateTime moved = naive->addDays(days);
    return formatFields(moved.date(), moved.time());
}

std::optional<qint64> secondsBetween(const QString& a, const QString& b)
{
    auto from = parseNaive(a);
    auto to = parseNaive(b);
    if (!from || !to)
        return std::nullopt;
    return from->secsTo(*to);
}

}  // namespace DateTimeText
