#pragma once
// The system's own room fee F of a listed room, which its check-out line keeps beside the
// desk's (系统房费, 系统计时, 费用改动). It differs from the desk's figure on purpose:
//   - a day room counts its days up to the system clock at the settlement, at the opening
//     price only (no early-morning first day);
//   - an hourly room counts its hours up to the desk clock, by rule 1 or 2, and never
//     switches to day billing.
// A room no rule prices (another billing mode or fee rule, no room type) gets F = 0 and no
// day count: never the previous room's figure.

#include "roomdesk/core/stay_fee_rule.h"

#include <QDateTime>
#include <optional>

struct SystemRoomFee {
    double fee = 0;                   // F
    std::optional<double> dayCount;   // n, for a day room only
};

SystemRoomFee systemRoomFee(StayFeeRoom room, const std::optional<StayFeeRoomType>& type, const StayFeeBase& base,
                            const QDateTime& deskNow, const QDateTime& systemNow);

// 费用改动: the desk's fee differs from F by half a fen or more.
bool feeChanged(double deskFee, double systemFee);
