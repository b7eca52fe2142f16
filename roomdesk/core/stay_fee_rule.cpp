#include "roomdesk/core/stay_fee_rule.h"

#include "schema/vocabulary.h"

#include <algorithm>
#include <cmath>

namespace StayFeeRule {

namespace {

constexpr int kSecondsPerHour = 3600;

// A boundary hour of the base data as a second of the day.
int boundary(int hour)
{
    return hour * kSecondsPerHour;
}

// The rounding limit in seconds. R × 60 of a fractional R such as 0.7 lands a hair off the
// whole second it means; snap it, so that exactly R minutes never rounds up.
double roundingLimitSeconds(double roundingMinutes)
{
    const double limit = roundingMinutes * 60.0;
    const double whole = std::floor(limit + 0.5);
    return std::abs(limit - whole) < 1e-6 ? whole : limit;
}

const StayFeeRoomType* typeWithRule(const std::optional<StayFeeRoomType>& type, int rule)
{
    return type && type->rule == rule ? &*type : nullptr;
}

}  // namespace

double dayCount(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& now,
                const StayFeeBase& base)
{
    double n = double(now.day - checkIn.day);
    // A check-in before the early-morning boundary belongs to the night before.
    if (checkIn.second <= boundary(base.earlyMorningHour))
        n += 1;
    if (now.second > boundary(base.noonHour) && now.second <= boundary(base.afternoonHour))
        n += base.partDay;
    if (now.second > boundary(base.afternoonHour))
        n += 1;
    return n < base.partDay ? base.partDay : n;
}

double dayFee(double n, double openingPrice, double earlyMorningPrice)
{
    if (earlyMorningPrice == 0)
        return openingPrice * n;
    // Below one day the first day is only partly used: charge that part of its price rather
    // than subtracting a whole opening price, which could make the fee negative.
    return earlyMorningPrice * std::min(n, 1.0) + openingPrice * std::max(n - 1.0, 0.0);
}

double billedHours(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& now,
                   double roundingMinutes)
{
    // Whole seconds throughout: a day fraction held as a double misjudges "exactly R minutes".
    const qint64 seconds = DateTimeText::secondsBetween(checkIn, now);
    qint64 hours = seconds / kSecondsPerHour;
    const qint64 left = seconds - hours * kSecondsPerHour;
    if (double(left) > roundingLimitSeconds(roundingMinutes))
        ++hours;
    return double(hours);
}

StayFee hourlyRule1(double billedHours, double openingPrice, const StayFeeRoomType& type)
{
    const double hours = std::max(billedHours, type.rule1MinimumHours);
    double fee = openingPrice * hours;
    if (fee < type.rule1MinimumFee)
        fee = type.rule1MinimumFee;
    // Tested on the hourly amount, not on the fee after the minimum: the band fee applies
    // even where it is below the minimum fee.
    if (hours > type.rule1MinimumHours && hours <= type.rule1BandEnd
        && openingPrice * hours <= type.rule1BandFee)
        fee = type.rule1BandFee;
    return {fee, hours};
}

std::optional<StayFee> hourlyRule2(double billedHours, double plannedHours,
                                   const StayFeeRoomType& type)
{
    if (billedHours < 0)
        return std::nullopt;
    // A room still within the rounding minutes of its check-in (0 hours) is not raised.
    const double hours = billedHours > 0 && billedHours < plannedHours ? plannedHours : billedHours;
    const double days = std::trunc(hours / 24);
    const double r = hours - days * 24;
    const auto& end = type.bandEnds;
    const auto& charge = type.bandCharges;
    const double wholeDays = days * charge[4];
    // Independent tests, the last match winning: a band table that is not increasing charges
    // as it always has.
    double fee = wholeDays;
    if (r > 0 && r <= end[0])
        fee = wholeDays + charge[0];
    if (r > end[0] && r <= end[1])
        fee = wholeDays + charge[0] + (r - end[0]) * charge[1];
    if (r > end[1] && r <= end[2])
        fee = wholeDays + charge[2];
    if (r > end[2] && r <= end[3])
        fee = wholeDays + charge[2] + (r - end[2]) * charge[3];
    if (r > end[3] && r <= end[4])
        fee = wholeDays + charge[4];
    // Past the last band end (a band table that does not close the day) the last band applies.
    if (r > end[4])
        fee = wholeDays + charge[4];
    return StayFee{fee, hours};
}

bool switchesToDayBilling(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                          const StayFeeBase& base, const DateTimeText::WallClock& now)
{
    const StayFeeRoomType* rule1 = typeWithRule(type, 1);
    if (room.billingMode != BillingMode::byHour || !rule1)
        return false;
    const auto checkIn = DateTimeText::wallClock(room.checkInTime);
    return checkIn && billedHours(*checkIn, now, rule1->rule1Rounding) > base.hourlyCeiling;
}

std::optional<StayFee> evaluate(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                                const StayFeeBase& base, const DateTimeText::WallClock& now)
{
    const bool byDay = room.billingMode == BillingMode::byDay;
    if (!byDay && room.billingMode != BillingMode::byHour)
        return std::nullopt;
    const auto checkIn = DateTimeText::wallClock(room.checkInTime);
    if (!checkIn)
        return std::nullopt;
    if (byDay) {
        const double n = dayCount(*checkIn, now, base);
        return StayFee{dayFee(n, room.openingPrice, room.earlyMorningPrice), n};
    }
    if (const StayFeeRoomType* rule1 = typeWithRule(type, 1))
        return hourlyRule1(billedHours(*checkIn, now, rule1->rule1Rounding), room.openingPrice,
                           *rule1);
    if (const StayFeeRoomType* rule2 = typeWithRule(type, 2))
        return hourlyRule2(billedHours(*checkIn, now, rule2->rule2Rounding), room.plannedStay,
                           *rule2);
    return std::nullopt;
}

std::optional<StayFee> evaluate(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                                const StayFeeBase& base, const QString& now)
{
    const auto clock = DateTimeText::wallClock(now);
    if (!clock)
        return std::nullopt;
    return evaluate(room, type, base, *clock);
}

std::optional<StayFee> evaluate(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                                const StayFeeBase& base, const QDateTime& now)
{
    if (!now.isValid())
        return std::nullopt;
    return evaluate(room, type, base, DateTimeText::wallClock(now));
}

}  // namespace StayFeeRule
