/*
 * Calculates reservation times on date-time texts. Lengths in days become whole seconds through
 * daySeconds and are added to an arrival or move-in text; the checks then compare the texts
 * directly. Where the end comes out empty, each check answers false.
 */
#include "roomdesk/checkin/reservation_rules.h"

#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/vocabulary.h"

namespace ReservationRules {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

}  // namespace

qint64 daySeconds(double days)
{
    // Half a day gives 43200 seconds and 1.5 days give 129600.
    return roundHalfEvenToInteger(days * kSecondsPerDay);
}

Period reservedPeriod(const QString& arrival, double plannedStay, const QString& unit)
{
    // A planned stay of 3 gives 259200 seconds by the day, but 86400 with any other unit.
    const double days = unit == BillingMode::byDay ? plannedStay : 1.0;
    return {arrival, DateTimeText::addSeconds(arrival, daySeconds(days))};
}

// The texts order as the times do; a malformed text (an empty end) overlaps nothing.
bool overlaps(const Period& a, const Period& b)
{
    if (a.end.isEmpty() || b.end.isEmpty())
        return false;
    return a.start < b.end && b.start < a.end;
}

bool contains(const Period& period, const QString& moment)
{
    return !period.end.isEmpty() && period.start <= moment && moment < period.end;
}

QString plannedEnd(const QString& checkInTime, double plannedDays)
{
    return DateTimeText::addSeconds(checkInTime, daySeconds(plannedDays));
}

bool occupiedAt(const QString& billingMode, const QString& checkInTime, double plannedDays, const QString& moment)
{
    if (billingMode != BillingMode::byDay)
        return false;
    const QString end = plannedEnd(checkInTime, plannedDays);
    // An end equal to the moment still counts as occupied, unlike in contains, where the end is
    // excluded.
    return !end.isEmpty() && end >= moment;
}

ReminderBounds reminderBounds(ReminderList list, const QDate& today)
{
    const QString day = today.toString(QString::fromLatin1(DateTimeText::kDateFormat));
    // addDays carries over month ends: 2024-02-29 gives 2024-03-01.
    const QString next = today.addDays(1).toString(QString::fromLatin1(DateTimeText::kDateFormat));
    switch (list) {
    case ReminderList::Today: return {day + QStringLiteral(" 00:00:01"), day + QStringLiteral(" 23:59:59")};
    case ReminderList::Tomorrow: return {next + QStringLiteral(" 00:00:01"), next + QStringLiteral(" 23:59:59")};
    case ReminderList::Expired: return {QString(), day + QStringLiteral(" 00:00:01")};
    }
    return {};
}

}  // namespace ReservationRules
