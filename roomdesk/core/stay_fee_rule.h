#pragma once
// StayFeeRule: the room fee a room of an open stay has earned from its check-in time up to a
// given "now". Evaluated per room, never per stay. Pure: no database, no clock of its own.
//
// Three branches, by the room's 计费方式 and, for hourly rooms, the type's 计费规则:
//   "天"                 day rule: dayCount (D1-D6), then dayFee (D7)
//   "小时", rule 1       billedHours (H1-H2) with 规则1舍入标准, then hourlyRule1 (R1-R4)
//   "小时", rule 2       billedHours (H1-H2) with 计时舍入标准, then hourlyRule2 (T1-T4)
// Anything else has no fee (an empty result, distinct from a fee of 0); each caller decides
// what that means for it. The check-out desk, the settlement, the room change and the interim
// bill call the steps themselves where they differ from the whole rule.

#include "schema/date_time_text.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// The columns of a krrzk or rzjl row the rule reads.
struct StayFeeRoom {
    QString billingMode;             // 计费方式
    QString checkInTime;             // 开房时间, stored text
    double openingPrice = 0;         // 开房价: per day, or per hour under rule 1
    double earlyMorningPrice = 0;    // 凌晨房价: the first day's price of a day room; 0 = none
    double plannedStay = 0;          // 预住时间: hours (rule 2's minimum) or days
};

// The fjlx row of the room's type.
struct StayFeeRoomType {
    int rule = 0;                    // 计费规则: 1 or 2
    double rule1Rounding = 0;        // 规则1舍入标准, minutes
    double rule1MinimumHours = 0;    // 规则1计时1
    double rule1MinimumFee = 0;      // 规则1计费1
    double rule1BandEnd = 0;         // 规则1计时2
    double rule1BandFee = 0;         // 规则1计费2
    double rule2Rounding = 0;        // 计时舍入标准, minutes
    std::array<double, 5> bandEnds{};     // 计时1 .. 计时5, hours
    std::array<double, 5> bandCharges{};  // 收费1 .. 收费5
};

// The base-data row (ywdbh); the defaults are those of a new database.
struct StayFeeBase {
    int earlyMorningHour = 6;        // 时间一
    int noonHour = 12;               // 时间二
    int afternoonHour = 18;          // 时间三
    double partDay = 0.5;            // 计费天数
    double hourlyCeiling = 6;        // 最高时数
};

// A fee (not rounded) and the quantity shown beside it: days n, or billed hours D.
struct StayFee {
    double fee = 0;
    double quantity = 0;
};

namespace StayFeeRule {

// D1-D6: the day count n from check-in to now, at least 计费天数.
double dayCount(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& now,
                const StayFeeBase& base);

// D7: the check-in day at the early-morning price (when there is one), every later day at the
// opening price. A part of the first day costs that part of the early-morning price.
double dayFee(double n, double openingPrice, double earlyMorningPrice);

// H1-H2: whole hours from check-in to now, plus one when the seconds left over exceed
// roundingMinutes (a fraction of a minute allowed). Negative when now is before the check-in.
double billedHours(const DateTimeText::WallClock& checkIn, const DateTimeText::WallClock& now,
                   double roundingMinutes);

// R1-R4 on billed hours D; the quantity is D after the minimum hours.
StayFee hourlyRule1(double billedHours, double openingPrice, const StayFeeRoomType& type);

// T1-T4 on billed hours D; the quantity is D after the planned-hours minimum. No fee when D is
// negative (now before the check-in).
std::optional<StayFee> hourlyRule2(double billedHours, double plannedHours,
                                   const StayFeeRoomType& type);

// S1-S2: an hourly rule-1 room whose billed hours (without the minimum) exceed 最高时数 is to be
// billed by the day. False for every other room and for a malformed time.
bool switchesToDayBilling(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                          const StayFeeBase& base, const DateTimeText::WallClock& now);

// The whole rule. Empty ("no fee") for a billing mode other than "天" and "小时", an hourly
// room without a type or with a rule other than 1 or 2, a rule-2 room with now before its
// check-in, and a check-in time or now that is not a well-formed date-time.
std::optional<StayFee> evaluate(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                                const StayFeeBase& base, const DateTimeText::WallClock& now);
std::optional<StayFee> evaluate(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                                const StayFeeBase& base, const QString& now);
std::optional<StayFee> evaluate(const StayFeeRoom& room, const std::optional<StayFeeRoomType>& type,
                                const StayFeeBase& base, const QDateTime& now);

}  // namespace StayFeeRule
