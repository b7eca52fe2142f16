/*
 * Pins the arithmetic that turns a stay's room values, room type, base data and the current time
 * into a fee and a billed quantity. Day billing counts days (dayCount) and prices them (dayFee);
 * hourly billing rounds the elapsed time (billedHours) and prices the hours by hourlyRule1 or
 * hourlyRule2, as the room type's rule says. These steps are checked on their own and joined
 * through evaluate, which returns nothing where no fee can be worked out. switchesToDayBilling
 * answers a separate yes-or-no question from the same inputs.
 */
#include "roomdesk/core/stay_fee_rule.h"

#include "schema/vocabulary.h"

#include <gtest/gtest.h>

using DateTimeText::WallClock;

namespace {

WallClock at(const char* text)
{
    return DateTimeText::wallClock(QString::fromLatin1(text)).value();
}

// The room-type window's defaults for the hourly rules.
StayFeeRoomType rule1Type()
{
    // With these values up to 15 minutes over a full hour are free, at least 3 hours and 90 are
    // billed, and above 3 and up to 6 hours the fee is at least 120.
    StayFeeRoomType type;
    type.rule = 1;
    type.rule1Rounding = 15;
    type.rule1MinimumHours = 3;
    type.rule1MinimumFee = 90;
    type.rule1BandEnd = 6;
    type.rule1BandFee = 120;
    return type;
}

StayFeeRoomType rule2Type()
{
    // The charges alternate between flat and hourly: 50 flat up to hour 4, 20 an hour up to 8, 120
    // flat up to 12, 20 an hour up to 18 and 200 flat up to 24.
    StayFeeRoomType type;
    type.rule = 2;
    type.rule2Rounding = 15;
    type.bandEnds = {4, 8, 12, 18, 24};
    type.bandCharges = {50, 20, 120, 20, 200};
    return type;
}

// The braces fill StayFeeRoom by position: mode, check-in, opening price, early-morning price,
// planned stay. Swapping two of the numbers would still compile.
StayFeeRoom room(const QString& mode, const char* checkIn, double price, double early = 0,
                 double planned = 0)
{
    return {mode, QString::fromLatin1(checkIn), price, early, planned};
}

StayFeeRoom dayRoom(const char* checkIn, double price, double early = 0)
{
    return room(BillingMode::byDay, checkIn, price, early, 1);
}

// The third argument is the planned hours, where dayRoom takes the early-morning price.
StayFeeRoom hourRoom(const char* checkIn, double price, double planned = 0)
{
    return room(BillingMode::byHour, checkIn, price, 0, planned);
}

}  // namespace

TEST(StayFeeRule, WorkedValues)
{
    struct Case {
        const char* name;
        StayFeeRoom room;
        std::optional<StayFeeRoomType> type;
        const char* now;
        double fee;
        double quantity;
    };
    // Rule 1, 3 h 20: 20 minutes pass the rounding of 15, so 4 x 30 = 120. Rule 2, 27 h 10: the 10
    // minutes are dropped, a full day costs 200 and the 3 hours left 50, together 250. Day rooms
    // have no room type here and still get a fee. An early price applies even to a 09:00 check-in:
    // 0.5 x 80 = 40.
    const Case cases[] = {
        {"day, part day", dayRoom("2024-05-02 14:00:00", 150), {}, "2024-05-03 13:00:00", 225, 1.5},
        {"day, raised to part day", dayRoom("2024-05-02 09:00:00", 150), {}, "2024-05-02 10:00:00", 75, 0.5},
        {"day, early morning", dayRoom("2024-05-02 05:30:00", 150, 80), {}, "2024-05-03 19:00:00", 380, 3},
        {"day, early price below a day", dayRoom("2024-05-02 09:00:00", 150, 80), {}, "2024-05-02 10:00:00", 40,
         0.5},
        {"rule 1, 2 h 10", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 12:10:00", 90, 3},
        {"rule 1, 3 h 20", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 13:20:00", 120, 4},
        {"rule 1, 4 h 20", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 14:20:00", 150, 5},
        {"rule 2, 6 h 30", hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(), "2024-05-02 16:30:00", 110, 7},
        {"rule 2, 15 h", hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(), "2024-05-03 01:00:00", 180, 15},
        {"rule 2, 24 h", hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(), "2024-05-03 10:00:00", 200, 24},
        {"rule 2, 27 h 10", hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(), "2024-05-03 13:10:00", 250, 27},
        // Rule 2 ignores the opening price.
        {"rule 2, price ignored", hourRoom("2024-05-02 10:00:00", 999, 3), rule2Type(), "2024-05-02 16:30:00",
         110, 7},
    };
    for (const Case& c : cases) {
        const auto result = StayFeeRule::evaluate(c.room, c.type, StayFeeBase{}, QString::fromLatin1(c.now));
        ASSERT_TRUE(result) << c.name;
        EXPECT_DOUBLE_EQ(result->fee, c.fee) << c.name;
        EXPECT_DOUBLE_EQ(result->quantity, c.quantity) << c.name;
    }
}

TEST(StayFeeRule, DayCountBoundaries)
{
    StayFeeBase base;  // 6, 12, 18, 0.5
    StayFeeBase thirds = base;
    thirds.partDay = 0.3;
    thirds.earlyMorningHour = 0;
    struct Case {
        const char* name;
        const char* checkIn;
        const char* now;
        double n;
        StayFeeBase base;
    };
    // The count is the calendar days between the dates, plus 1 for a check-in up to and including
    // the early hour, plus partDay when now is past noon, or 1 when it is past the afternoon hour.
    // A result below partDay is raised to it, even when now lies before the check-in. Year end: 2
    // days, plus 1 as 19:00 is past 18:00, gives 3.
    const Case cases[] = {
        {"check-in at the early boundary", "2024-05-02 06:00:00", "2024-05-03 10:00:00", 2, base},
        {"one second past it", "2024-05-02 06:00:01", "2024-05-03 10:00:00", 1, base},
        {"check-in at midnight", "2024-05-02 00:00:00", "2024-05-03 10:00:00", 2, base},
        {"now at noon", "2024-05-02 14:00:00", "2024-05-03 12:00:00", 1, base},
        {"one second past noon", "2024-05-02 14:00:00", "2024-05-03 12:00:01", 1.5, base},
        {"now at the afternoon boundary", "2024-05-02 14:00:00", "2024-05-03 18:00:00", 1.5, base},
        {"one second past it", "2024-05-02 14:00:00", "2024-05-03 18:00:01", 2, base},
        {"last second of the day", "2024-05-02 14:00:00", "2024-05-03 23:59:59", 2, base},
        {"same day, raised", "2024-05-02 09:00:00", "2024-05-02 10:00:00", 0.5, base},
        {"now before the check-in, raised", "2024-05-04 14:00:00", "2024-05-02 10:00:00", 0.5, base},
        {"month end", "2024-01-31 14:00:00", "2024-02-01 10:00:00", 1, base},
        {"leap day", "2024-02-28 14:00:00", "2024-03-01 10:00:00", 2, base},
        {"no leap day", "2023-02-28 14:00:00", "2023-03-01 10:00:00", 1, base},
        {"year end", "2023-12-31 23:00:00", "2024-01-02 19:00:00", 3, base},
        {"other part day", "2024-05-02 14:00:00", "2024-05-03 12:00:01", 1.3, thirds},
        {"early boundary at midnight", "2024-05-02 00:00:00", "2024-05-02 01:00:00", 1, thirds},
        {"one second past midnight", "2024-05-02 00:00:01", "2024-05-02 01:00:00", 0.3, thirds},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StayFeeRule::dayCount(at(c.checkIn), at(c.now), c.base), c.n) << c.name;
}

TEST(StayFeeRule, DayFeeWithEarlyMorningPrice)
{
    struct Case {
        double n;
        double price;
        double early;
        double fee;
    };
    // A non-zero early price covers the first day and the opening price the rest: 1.5 days cost 80
    // + 0.5 x 150 = 155. Below one day the early price is scaled instead, 0.1 x 80 = 8; the first
    // formula would give 80 - 0.9 x 150 = -55.
    const Case cases[] = {
        {1.5, 150, 0, 225}, {0.5, 150, 0, 75},
        {1, 150, 80, 80},     // the first day alone
        {3, 150, 80, 380},    // the first day early, two at the opening price
        {1.5, 150, 80, 155},
        {0.5, 150, 80, 40},   // part of the first day: never below zero
        {0.1, 150, 80, 8},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StayFeeRule::dayFee(c.n, c.price, c.early), c.fee) << c.n << " " << c.early;
}

TEST(StayFeeRule, BilledHoursRoundInWholeSeconds)
{
    struct Case {
        const char* name;
        const char* checkIn;
        const char* now;
        double rounding;
        double hours;
    };
    // Full hours count, and a remainder longer than the rounding adds one, so 3:15:00 is 3 hours
    // and 3:15:01 is 4. A rounding of 2.05 has to become 123 seconds; cut down to 122 it would
    // bill 2 hours for 1:02:03. Before the check-in, minus 2 h 30 gives -2.
    const Case cases[] = {
        {"exactly R minutes", "2024-05-02 10:00:00", "2024-05-02 13:15:00", 15, 3},
        {"one second more", "2024-05-02 10:00:00", "2024-05-02 13:15:01", 15, 4},
        {"half a minute", "2024-05-02 10:00:00", "2024-05-02 12:00:30", 0.5, 2},
        {"half a minute and one second", "2024-05-02 10:00:00", "2024-05-02 12:00:31", 0.5, 3},
        // 2.05 x 60 is a hair below 123 in binary.
        {"R 2.05 exactly", "2024-05-02 10:00:00", "2024-05-02 11:02:03", 2.05, 1},
        {"R 2.05 and one second", "2024-05-02 10:00:00", "2024-05-02 11:02:04", 2.05, 2},
        {"no rounding minutes, whole hour", "2024-05-02 10:00:00", "2024-05-02 11:00:00", 0, 1},
        {"no rounding minutes, one second", "2024-05-02 10:00:00", "2024-05-02 11:00:01", 0, 2},
        {"within the rounding of the check-in", "2024-05-02 10:00:00", "2024-05-02 10:15:00", 15, 0},
        {"over a leap day", "2024-02-28 23:30:00", "2024-03-01 00:30:00", 15, 25},
        {"now before the check-in", "2024-05-02 10:00:00", "2024-05-02 07:30:00", 15, -2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StayFeeRule::billedHours(at(c.checkIn), at(c.now), c.rounding), c.hours) << c.name;
}

TEST(StayFeeRule, HourlyRule1Minimums)
{
    // The minimum fee now lies above the band fee, the reverse of rule1Type, so the order in which
    // the two limits apply changes the result.
    StayFeeRoomType lowBand = rule1Type();
    lowBand.rule1MinimumFee = 200;
    lowBand.rule1BandFee = 100;
    struct Case {
        const char* name;
        double hours;
        double price;
        StayFeeRoomType type;
        double fee;
        double quantity;
    };
    // The amount is hours x price, with the hours first raised to 3. Above 3 and up to 6 hours, an
    // amount below the band fee becomes that fee, even under a larger minimum: lowBand at 4 x 10 =
    // 40 gives 100. At 4 x 30 = 120 the band fee has no effect and the minimum of 200 holds. Past
    // the band, 7 x 15 = 105 stands although 6 hours cost 120.
    const Case cases[] = {
        {"within the rounding: minimum hours and fee", 0, 30, rule1Type(), 90, 3},
        {"at the minimum hours, no band fee", 3, 25, rule1Type(), 90, 3},
        {"above the minimum hours, band fee", 4, 25, rule1Type(), 120, 4},
        {"at the band end, band fee", 6, 15, rule1Type(), 120, 6},
        {"past the band end", 7, 15, rule1Type(), 105, 7},
        {"band fee below the hourly amount", 5, 30, rule1Type(), 150, 5},
        {"band fee lowers the minimum fee", 4, 10, lowBand, 100, 4},
        {"minimum fee above the band", 4, 30, lowBand, 200, 4},
    };
    for (const Case& c : cases) {
        const StayFee result = StayFeeRule::hourlyRule1(c.hours, c.price, c.type);
        EXPECT_DOUBLE_EQ(result.fee, c.fee) << c.name;
        EXPECT_DOUBLE_EQ(result.quantity, c.quantity) << c.name;
    }
}

TEST(StayFeeRule, HourlyRule2Bands)
{
    StayFeeRoomType shortDay = rule2Type();
    // The last band now ends at hour 20, so the hours from there to 24 lie beyond the bands; they
    // still cost the last charge, 200.
    shortDay.bandEnds[4] = 20;
    struct Case {
        const char* name;
        double hours;
        double planned;
        StayFeeRoomType type;
        double fee;
        double quantity;
    };
    // Hours above zero are raised to the planned hours, then split into 24-hour days at 200 and a
    // rest priced by its band. 28.5 hours leave 4.5, costing 50 + 0.5 x 20, so 260 in total. A
    // rest of zero adds nothing: 48 hours cost 400. For shortDay a day is still 24 hours, so 46
    // leaves 22.
    const Case cases[] = {
        {"within the rounding: not raised", 0, 3, rule2Type(), 0, 0},
        {"raised to the planned hours", 1, 3, rule2Type(), 50, 3},
        {"fractional planned hours", 2, 4.5, rule2Type(), 60, 4.5},
        {"planned hours below D", 5, 3, rule2Type(), 70, 5},
        {"first band end", 4, 0, rule2Type(), 50, 4},
        {"second band end", 8, 0, rule2Type(), 130, 8},
        {"past it", 9, 0, rule2Type(), 120, 9},
        {"third band end", 12, 0, rule2Type(), 120, 12},
        {"past it", 13, 0, rule2Type(), 140, 13},
        {"fourth band end", 18, 0, rule2Type(), 240, 18},
        {"past it", 19, 0, rule2Type(), 200, 19},
        {"whole days only", 48, 3, rule2Type(), 400, 48},
        {"days and a first band", 49, 3, rule2Type(), 450, 49},
        {"fraction over whole days", 28.5, 0, rule2Type(), 260, 28.5},
        {"past the last band end", 22, 0, shortDay, 200, 22},
        {"days and past the last band end", 46, 0, shortDay, 400, 46},
    };
    for (const Case& c : cases) {
        const auto result = StayFeeRule::hourlyRule2(c.hours, c.planned, c.type);
        ASSERT_TRUE(result) << c.name;
        EXPECT_DOUBLE_EQ(result->fee, c.fee) << c.name;
        EXPECT_DOUBLE_EQ(result->quantity, c.quantity) << c.name;
    }
    // Now before the check-in, a whole day included (which would otherwise charge -1 day).
    for (double hours : {-1.0, -24.0, -25.0})
        EXPECT_FALSE(StayFeeRule::hourlyRule2(hours, 3, rule2Type())) << hours;
}

TEST(StayFeeRule, NoFeeIsDistinctFromZero)
{
    StayFeeRoomType rule3 = rule2Type();
    rule3.rule = 3;
    StayFeeRoomType rule0 = rule1Type();
    rule0.rule = 0;
    struct Case {
        const char* name;
        StayFeeRoom room;
        std::optional<StayFeeRoomType> type;
        const char* now;
    };
    // Rules 0 and 3 and modes other than day and hour have no fee. At 08:30 for a 10:00 check-in
    // the rounded hours are -1, which hourlyRule2 refuses. Time text needs a blank between date
    // and time, so the T form is rejected.
    const Case cases[] = {
        {"other billing mode", room(QStringLiteral("月"), "2024-05-02 10:00:00", 100), rule1Type(),
         "2024-05-02 16:00:00"},
        {"no billing mode", room(QString(), "2024-05-02 10:00:00", 100), rule1Type(), "2024-05-02 16:00:00"},
        {"hourly without a room type", hourRoom("2024-05-02 10:00:00", 30), {}, "2024-05-02 16:00:00"},
        {"rule 3", hourRoom("2024-05-02 10:00:00", 30), rule3, "2024-05-02 16:00:00"},
        {"rule 0", hourRoom("2024-05-02 10:00:00", 30), rule0, "2024-05-02 16:00:00"},
        {"rule 2, now before the check-in", hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(),
         "2024-05-02 08:30:00"},
        {"blank check-in time", dayRoom("", 150), {}, "2024-05-02 16:00:00"},
        {"malformed now", dayRoom("2024-05-02 10:00:00", 150), {}, "2024-05-02T16:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(StayFeeRule::evaluate(c.room, c.type, StayFeeBase{}, QString::fromLatin1(c.now))) << c.name;

    // A zero fee is a fee: a rule-2 room within the rounding minutes of its check-in.
    const auto zero = StayFeeRule::evaluate(hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(), StayFeeBase{},
                                            QStringLiteral("2024-05-02 10:14:59"));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->fee, 0);
}

TEST(StayFeeRule, NowAsDateTimeReadsItsFields)
{
    const StayFeeRoom stay = dayRoom("2024-03-30 14:00:00", 150);
    // The 999 milliseconds do not matter: 18:00:01 is past the afternoon hour, giving 1 day plus
    // 1. An invalid QDateTime, as in the last check, gives no fee.
    const QDateTime now(QDate(2024, 3, 31), QTime(18, 0, 1, 999));
    const auto byValue = StayFeeRule::evaluate(stay, {}, StayFeeBase{}, now);
    const auto byText = StayFeeRule::evaluate(stay, {}, StayFeeBase{}, QStringLiteral("2024-03-31 18:00:01"));
    ASSERT_TRUE(byValue && byText);
    EXPECT_DOUBLE_EQ(byValue->fee, byText->fee);
    EXPECT_DOUBLE_EQ(byValue->quantity, 2);
    EXPECT_FALSE(StayFeeRule::evaluate(stay, {}, StayFeeBase{}, QDateTime()));
}

TEST(StayFeeRule, SwitchToDayBilling)
{
    // The 2-hour stay below would be billed as 10 hours, above the ceiling of 6, yet it must not
    // switch: the comparison uses the hours before the minimum is applied.
    StayFeeRoomType highMinimum = rule1Type();
    highMinimum.rule1MinimumHours = 10;
    StayFeeBase base;  // 最高时数 6
    StayFeeBase fractional = base;
    fractional.hourlyCeiling = 6.5;
    struct Case {
        const char* name;
        StayFeeRoom room;
        std::optional<StayFeeRoomType> type;
        const char* now;
        StayFeeBase base;
        bool switches;
    };
    // The rounded hours must exceed the ceiling: at 16:15:00 they are 6 and the room stays hourly,
    // at 16:15:01 they are 7 and it switches, for 6.5 as well. A missing type or blank check-in
    // answers false.
    const Case cases[] = {
        {"exactly the ceiling", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 16:00:00", base,
         false},
        {"ceiling within the rounding", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 16:15:00",
         base, false},
        {"one hour above", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 16:15:01", base, true},
        {"above a fractional ceiling", hourRoom("2024-05-02 10:00:00", 30), rule1Type(), "2024-05-02 16:15:01",
         fractional, true},
        {"minimum hours do not count", hourRoom("2024-05-02 10:00:00", 30), highMinimum, "2024-05-02 12:00:00",
         base, false},
        {"rule 2 never switches", hourRoom("2024-05-02 10:00:00", 0, 3), rule2Type(), "2024-05-03 20:00:00", base,
         false},
        {"day room", dayRoom("2024-05-02 10:00:00", 150), rule1Type(), "2024-05-03 20:00:00", base, false},
        {"no room type", hourRoom("2024-05-02 10:00:00", 30), {}, "2024-05-03 20:00:00", base, false},
        {"blank check-in time", hourRoom("", 30), rule1Type(), "2024-05-03 20:00:00", base, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StayFeeRule::switchesToDayBilling(c.room, c.type, c.base, at(c.now)), c.switches) << c.name;
}
