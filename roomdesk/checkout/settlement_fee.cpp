/*
 * Prices a room through the shared stay fee rule, picking the clock by billing mode, and tells
 * whether the desk's fee departs from that price.
 */
#include "roomdesk/checkout/settlement_fee.h"

#include "schema/amounts.h"
#include "schema/vocabulary.h"

SystemRoomFee systemRoomFee(StayFeeRoom room, const std::optional<StayFeeRoomType>& type, const StayFeeBase& base,
                            const QDateTime& deskNow, const QDateTime& systemNow)
{
    const bool byDay = room.billingMode == BillingMode::byDay;
    // The room is a by-value copy, so clearing its price leaves the caller's room untouched.
    room.earlyMorningPrice = 0;
    const std::optional<StayFee> fee = StayFeeRule::evaluate(room, type, base, byDay ? systemNow : deskNow);
    if (!fee)
        return {};
    SystemRoomFee figures{fee->fee, std::nullopt};
    if (byDay)
        figures.dayCount = fee->quantity;
    return figures;
}

bool feeChanged(double deskFee, double systemFee)
{
    return !sameAmount(deskFee, systemFee);
}
