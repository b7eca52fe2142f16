#include "roomdesk/inhouse/room_change_fee.h"

#include "platform/text_format.h"
#include "schema/vocabulary.h"

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kLastSecond = 86399;

bool within(int second, int from, int to)
{
    return second >= from && second <= to;
}

// The part of the day the target room bills again. The afternoon ends at 时间三:00:00 and the
// evening starts a second later, so no moment takes both credits.
double creditAt(int t, int early, int noon, int afternoon)
{
    if (within(t, 1, early))
        return 1;
    if (within(t, noon, afternoon))
        return 0.5;
    if (within(t, afternoon + 1, kLastSecond))
        return 1;
    return 0;
}

// Checked in and moving within one part of the day: the target room bills that part, the old
// room nothing.
bool samePart(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& t, int early, int afternoon)
{
    const int c = checkIn.second;
    const int s = t.second;
    if (checkIn.day == t.day) {
        return (within(c, early + 1, afternoon) && within(s, early + 1, afternoon))
            || (within(c, afternoon + 1, kLastSecond) && within(s, afternoon + 1, kLastSecond))
            || (within(c, 1, early) && within(s, 1, early));
    }
    return checkIn.day == t.day - 1 && within(c, afternoon + 1, kLastSecond) && within(s, 1, early);
}

}  // namespace

double RoomChangeDayCredit(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& t,
                           const StayFeeBase& base)
{
    const int early = base.earlyMorningHour * kSecondsPerHour;
    const int noon = base.noonHour * kSecondsPerHour;
    const int afternoon = base.afternoonHour * kSecondsPerHour;
    double n = StayFeeRule::dayCount(checkIn, t, base) - creditAt(t.second, early, noon, afternoon);
    if (samePart(checkIn, t, early, afternoon))
        n = 0;
    return n < 0 ? 0 : n;
}

RoomChangeFee roomChangeFee(double n, double openingPrice, double earlyMorningPrice)
{
    if (earlyMorningPrice == 0)
        return {n * openingPrice, false};
    if (n >= 1)
        return {(n - 1) * openingPrice + earlyMorningPrice, false};
    return {0, true};
}

std::optional<TargetPrice> targetPrice(const QString& oldBillingMode, double oldPlannedStay,
                                       const TargetPriceSource& target, bool targetPicked)
{
    if (oldBillingMode == BillingMode::byDay)
        return TargetPrice{target.dayPrice, targetPicked ? QStringLiteral("元/天  ") : QStringLiteral("元/天")};
    if (target.typeRule == 1)
        return TargetPrice{target.hourPrice, QStringLiteral("元/小时")};
    if (target.typeRule != 2)
        return std::nullopt;
    // The packages of 计时1, 计时3 and 计时5; any other planned stay takes the first.
    for (int band : {0, 2, 4}) {
        if (oldPlannedStay == target.bandHours[band])
            return TargetPrice{target.bandCharges[band],
                               QStringLiteral("元/") + numberText(oldPlannedStay) + QStringLiteral("小时")};
    }
    return TargetPrice{target.bandCharges[0],
                       QStringLiteral("元/") + numberText(target.bandHours[0]) + QStringLiteral("小时")};
}
