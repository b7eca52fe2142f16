#pragma once
// The time rules of reservations, on the stored wall-clock texts ("yyyy-MM-dd HH:mm:ss"),
// in whole seconds and free of time zones: the period a reserved room blocks, the overlap
// of two periods, the planned end of a day stay and the bounds of the reminders. A length
// in days may be fractional: days x 86400 seconds, rounded half to even, as the check-in's
// move-in check counts it.

#include <QDate>
#include <QString>

namespace ReservationRules {

// Half-open: from start up to, not including, end.
struct Period {
    QString start;
    QString end;
};

// The seconds of a length in days.
qint64 daySeconds(double days);

// A reserved room from its arrival: the planned days for "天", one day for any other unit
// (an hourly reservation blocks a whole day, whatever its hours).
Period reservedPeriod(const QString& arrival, double plannedStay, const QString& unit);

// [a) and [b) share a moment: one that ends where the other starts does not overlap.
bool overlaps(const Period& a, const Period& b);

// The moment lies in the period.
bool contains(const Period& period, const QString& moment);

// A day stay's planned end: its move-in plus the planned days (not the noon boundary).
QString plannedEnd(const QString& checkInTime, double plannedDays);

// A stay in house still holds its room at the moment: billed by the day and planned to end
// at or after it. Hourly stays never hold a room for a reservation.
bool occupiedAt(const QString& billingMode, const QString& checkInTime, double plannedDays, const QString& moment);

// The reminder lists; an arrival is listed from `from` up to `to`, both included, on its text.
enum class ReminderList { Today, Tomorrow, Expired };
struct ReminderBounds {
    QString from;  // empty: no lower bound
    QString to;
};
// today: the computer's date.
ReminderBounds reminderBounds(ReminderList list, const QDate& today);

}  // namespace ReservationRules
