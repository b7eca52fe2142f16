#pragma once
// The figures of a room change that need no database: how much of the old room's stay is
// charged when the guest moves (the target room bills the current part of the day again), the
// old room's fee, and the price the target room opens at. One clock throughout: the system
// time t at which the figures are computed.

#include "roomdesk/core/stay_fee_rule.h"

#include <QString>
#include <optional>

// The old day room's credited stay in days: StayFeeRule's day count up to t, less the part
// of the day the target room charges again (1 in the early morning and the evening, 0.5 in
// the afternoon), 0 when the check-in and t lie in the same part of the day, never below 0.
double RoomChangeDayCredit(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& t,
                           const StayFeeBase& base);

struct RoomChangeFee {
    double fee = 0;
    // Less than a day credited to a room with an early-morning price: that first day moves to
    // the target room, which opens with its own early-morning price.
    bool earlyMorningMoves = false;
};

// The old day room's fee for the credited days n.
RoomChangeFee roomChangeFee(double n, double openingPrice, double earlyMorningPrice);

// The columns of the target room and of its type that its price comes from.
struct TargetPriceSource {
    double dayPrice = 0;     // kfztk.房间单价
    double hourPrice = 0;    // kfztk.钟点房价
    int typeRule = 0;        // fjlx.计费规则; 0 when the type has no row
    double bandHours[5]{};   // 计时1 .. 计时5
    double bandCharges[5]{}; // 收费1 .. 收费5
};

struct TargetPrice {
    double price = 0;
    QString unit;  // the text beside the price box
};

// The price the target room opens at, by the old room's billing mode and planned stay. A day
// room's unit gains two blanks once the operator has picked a target. None when an hourly
// room's type has a rule other than 1 and 2: the box keeps what it showed.
std::optional<TargetPrice> targetPrice(const QString& oldBillingMode, double oldPlannedStay,
                                       const TargetPriceSource& target, bool targetPicked);
