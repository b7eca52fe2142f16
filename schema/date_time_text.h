#pragma once
// Date-time values are stored as text "yyyy-MM-dd HH:mm:ss" (local time, whole seconds),
// so that text order is time order. Every writer and reader goes through these helpers:
// a bound QDateTime would be written with a 'T' and milliseconds and compare wrongly.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace DateTimeText {

// Qt format letters: MM is the month, mm the minute.
inline constexpr char kFormat[] = "yyyy-MM-dd HH:mm:ss";
inline constexpr char kDateFormat[] = "yyyy-MM-dd";
inline constexpr char kTimeFormat[] = "HH:mm:ss";

// "Not yet ended": open stays, open repairs.
extern const QString kOpenEndTime;

// Milliseconds are dropped, never rounded up.
QString format(const QDateTime& value);
// A time of day alone is stored on the day 1899-12-30.
QString timeOfDay(const QTime& value);
// A date alone is stored at midnight.
QString dateOnly(const QDate& value);

// Accepts exactly the 19-character shape with a valid date and time; anything else is nullopt.
std::optional<QDateTime> parse(const QString& text);
bool isWellFormed(const QString& text);

// Arithmetic on the stored texts, free of time-zone and daylight-saving shifts.
QString addSeconds(const QString& text, qint64 seconds);
QString addDays(const QString& text, qint64 days);
// b - a in seconds; nullopt when either text is malformed.
std::optional<qint64> secondsBetween(const QString& a, const QString& b);

// A date-time as its calendar day (Julian day number) and second of the day, exactly as
// written: elapsed time is days x 86400 + seconds, with no time zone in between. Cheap enough
// for rules that run over every room each minute.
struct WallClock {
    qint64 day = 0;
    int second = 0;  // 0 .. 86399
};
// Accepts what parse() accepts.
std::optional<WallClock> wallClock(const QString& text);
// The fields of a valid value as they read; milliseconds dropped.
WallClock wallClock(const QDateTime& value);
// b - a in seconds.
qint64 secondsBetween(const WallClock& a, const WallClock& b);

}  // namespace DateTimeText
