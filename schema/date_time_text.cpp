/*
 * Validates fixed-width date-time texts and calculates on them without a time zone. wallClock()
 * does the checking and splits a text into a day number and a second of the day. The text
 * functions reach it through parseNaive(), so they all refuse the same inputs, and formatFields()
 * writes results back in the stored form. No state is kept between calls.
 */
#include "schema/date_time_text.h"

#include <QTimeZone>

namespace DateTimeText {

const QString kOpenEndTime = QStringLiteral("2049-12-31 23:59:59");

namespace {

// Two ASCII digits at text[at]; -1 when either is not a digit.
int twoDigits(const QChar* text, int at)
{
    const char16_t a = text[at].unicode();
    const char16_t b = text[at + 1].unicode();
    // Compares code units, so full-width and other Unicode digits are refused too.
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a - u'0') * 10 + (b - u'0');
}

// Naive value: the stored fields taken as UTC, so arithmetic never crosses a DST gap.
std::optional<QDateTime> parseNaive(const QString& text)
{
    const auto clock = wallClock(text);
    if (!clock)
        return std::nullopt;
    // addSecs() on a QTime wraps at midnight; wallClock() caps the second at 86399, so the day
    // stays right.
    return QDateTime(QDate::fromJulianDay(clock->day), QTime(0, 0).addSecs(clock->second),
                     QTimeZone::utc());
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
    // The date carries over: "2024-02-28 23:59:30" plus 60 gives "2024-02-29 00:00:30". Negative
    // seconds go back.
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

std::optional<WallClock> wallClock(const QString& text)
{
    // Must come first: the fixed positions read below, up to index 18, rely on this length.
    if (text.size() != 19)
        return std::nullopt;
    const QChar* c = text.constData();
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u' ' || c[13] != u':' || c[16] != u':')
        return std::nullopt;
    const int century = twoDigits(c, 0);
    const int yearOfCentury = twoDigits(c, 2);
    const int month = twoDigits(c, 5);
    const int day = twoDigits(c, 8);
    const int hour = twoDigits(c, 11);
    const int minute = twoDigits(c, 14);
    const int second = twoDigits(c, 17);
    // A -1 has to be caught before the year is put together: century 20 with -1 would pass as
    // 1999.
    if (century < 0 || yearOfCentury < 0 || month < 0 || day < 0 || hour < 0 || minute < 0
        || second < 0)
        return std::nullopt;
    const int year = century * 100 + yearOfCentury;
    // The calendar check knows month lengths and leap years, so 2023-02-29 is refused, as are
    // 24:00:00 and a leap second's 60.
    if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return WallClock{QDate(year, month, day).toJulianDay(), hour * 3600 + minute * 60 + second};
}

WallClock wallClock(const QDateTime& value)
{
    const QTime time = value.time();
    return WallClock{value.date().toJulianDay(),
                     time.hour() * 3600 + time.minute() * 60 + time.second()};
}

qint64 secondsBetween(const WallClock& a, const WallClock& b)
{
    // The second part may be negative: 23:00 to 01:00 the next day is 86400 + (3600 - 82800) =
    // 7200.
    return (b.day - a.day) * 86400 + (b.second - a.second);
}

}  // namespace DateTimeText
