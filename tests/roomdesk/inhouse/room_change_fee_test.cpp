// The room change's own figures: the credited days at every window bound and in every
// same-part case, the fee with and without an early-morning price, the target's price.

#include "roomdesk/inhouse/room_change_fee.h"

#include <gtest/gtest.h>

namespace {

// Turns a literal such as 2024-03-03 06:00:01 into a wall clock. The text has to parse, because
// the result is dereferenced without a check.
DateTimeText::WallClock at(const char* text)
{
    return *DateTimeText::wallClock(QString::fromLatin1(text));
}

// The expected value is what remains of the counted days after the credit, not the credit itself:
// at 15:00 the 2.5 counted days less half a day leave 2.
struct CreditCase {
    const char* name;
    const char* checkIn;
    const char* t;
    double expected;
    // With a part-day of 0.5, a half-day credit would bring a same-part case to 0 by plain
    // subtraction. A part-day of 1 would leave 0.5 that way, so an expected 0 proves the same-part
    // rule.
    double partDay = 0.5;
};

class RoomChangeDayCreditTest : public ::testing::TestWithParam<CreditCase> {};

TEST_P(RoomChangeDayCreditTest, CreditsThePartTheTargetBillsAgain)
{
    const CreditCase& c = GetParam();
    StayFeeBase base;  // 时间一 6, 时间二 12, 时间三 18
    base.partDay = c.partDay;
    EXPECT_DOUBLE_EQ(RoomChangeDayCredit(at(c.checkIn), at(c.t), base), c.expected);
}

// Checked in at 10:00 two days before: StayFeeRule counts 2 days, 2.5 in the afternoon, 3 in
// the evening.
constexpr const char* kTwoDaysBefore = "2024-03-01 10:00:00";

// Times sit one second apart around the window bounds: 06:00:00 still takes the early morning's
// credit and leaves 1 of 2 days, 06:00:01 takes none. At 12:00:00 the half day already comes off
// while the count is still 2, hence 1.5. A check-in at 06:00:00 does not yet belong to the day
// part, so a change at 15:00 leaves 1.5 where one at 06:00:01 would share the part.
const CreditCase kCreditCases[] = {
    {"MidnightTakesNoCredit", kTwoDaysBefore, "2024-03-03 00:00:00", 2},
    {"EarlyMorningStartsOneSecondLater", kTwoDaysBefore, "2024-03-03 00:00:01", 1},
    {"EarlyMorningEndsAtTimeOne", kTwoDaysBefore, "2024-03-03 06:00:00", 1},
    {"MorningTakesNoCredit", kTwoDaysBefore, "2024-03-03 06:00:01", 2},
    {"LateMorningTakesNoCredit", kTwoDaysBefore, "2024-03-03 11:59:59", 2},
    {"AfternoonStartsAtTimeTwo", kTwoDaysBefore, "2024-03-03 12:00:00", 1.5},
    {"AfternoonTakesHalfADay", kTwoDaysBefore, "2024-03-03 15:00:00", 2},
    {"AfternoonEndsAtTimeThree", kTwoDaysBefore, "2024-03-03 18:00:00", 2},
    {"EveningStartsOneSecondLater", kTwoDaysBefore, "2024-03-03 18:00:01", 2},
    {"EveningEndsAtMidnight", kTwoDaysBefore, "2024-03-03 23:59:59", 2},
    // Same part of the day as the check-in: nothing charged. A part-day of 1 shows the rule.
    {"SameDayPartFrom0600:01", "2024-03-03 06:00:01", "2024-03-03 11:00:00", 0},
    {"SameDayPartTo1800", "2024-03-03 10:00:00", "2024-03-03 18:00:00", 0, 1.0},
    {"CheckInAt0600IsTheNightBefore", "2024-03-03 06:00:00", "2024-03-03 15:00:00", 1.5, 1.0},
    {"SameEvening", "2024-03-03 18:00:01", "2024-03-03 23:59:59", 0},
    {"SameEarlyMorning", "2024-03-03 00:00:01", "2024-03-03 06:00:00", 0},
    {"YesterdayEveningAndThisEarlyMorning", "2024-03-02 22:00:00", "2024-03-03 05:00:00", 0},
    {"AnEarlierEveningIsNoSamePart", "2024-03-01 22:00:00", "2024-03-03 05:00:00", 1},
    {"ADayBoundaryJustBefore", "2024-03-01 10:00:00", "2024-03-01 23:59:59", 0},
    {"ADayBoundaryJustAfter", "2024-03-01 10:00:00", "2024-03-02 00:00:00", 1},
    // A check-in stamped after t (another workstation's clock ahead): never below 0.
    {"NeverBelowZero", "2024-03-03 20:00:00", "2024-03-03 05:00:00", 0},
};

INSTANTIATE_TEST_SUITE_P(Windows, RoomChangeDayCreditTest, ::testing::ValuesIn(kCreditCases),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so the colon
                             // is dropped: SameDayPartFrom0600:01 is registered as
                             // SameDayPartFrom060001.
                             std::string name = info.param.name;
                             std::erase(name, ':');
                             return name;
                         });

// From one day up, the early-morning price takes the place of one day's price: 2.5 days at 100
// with 80 give 1.5 × 100 + 80 = 230, and exactly 1 day gives 80. Below one day the old room is
// charged nothing and the flag passes the price on. Without an early price, 0 days set no flag.
TEST(RoomChangeFeeTest, EarlyMorningPriceMovesToTheTargetBelowOneDay)
{
    struct Case {
        double n, early, fee;
        bool moves;
    };
    for (const Case& c : {Case{2.5, 0, 250, false}, Case{0, 0, 0, false}, Case{1, 80, 80, false},
                          Case{2.5, 80, 230, false}, Case{0.5, 80, 0, true}, Case{0, 80, 0, true}}) {
        const RoomChangeFee fee = roomChangeFee(c.n, 100, c.early);
        EXPECT_DOUBLE_EQ(fee.fee, c.fee) << c.n << " " << c.early;
        EXPECT_EQ(fee.earlyMorningMoves, c.moves) << c.n << " " << c.early;
    }
}

// A day stay reads dayPrice under rule 2 and rule 0 alike. An hourly stay reads hourPrice under
// rule 1 and the band charges under rule 2.
TEST(RoomChangeTargetPriceTest, ByTheOldRoomsModeAndTheTargetTypesRule)
{
    TargetPriceSource target{.dayPrice = 180, .hourPrice = 30, .typeRule = 2,
                             .bandHours = {3, 4, 6, 8, 12}, .bandCharges = {60, 70, 90, 110, 150}};
    struct Case {
        const char* mode;
        double planned;
        int rule;
        // For a day stay this shows in the unit: the picked case expects two trailing blanks, and
        // the comparison counts them.
        bool picked;
        double price;
        const char* unit;
    };
    // Planned hours of 6 and 12 get their own bands, 90 and 150, while 4 and 5 are both expected
    // at the three-hour band's 60.
    for (const Case& c : {Case{"天", 2, 2, false, 180, "元/天"}, Case{"天", 2, 0, true, 180, "元/天  "},
                          Case{"小时", 3, 1, true, 30, "元/小时"}, Case{"小时", 3, 2, true, 60, "元/3小时"},
                          Case{"小时", 6, 2, true, 90, "元/6小时"}, Case{"小时", 12, 2, true, 150, "元/12小时"},
                          Case{"小时", 4, 2, true, 60, "元/3小时"}, Case{"小时", 5, 2, true, 60, "元/3小时"}}) {
        target.typeRule = c.rule;
        const std::optional<TargetPrice> price = targetPrice(QString::fromUtf8(c.mode), c.planned, target, c.picked);
        // Ends the test on a missing price, since the next lines read through the optional.
        ASSERT_TRUE(price) << c.mode << c.planned;
        EXPECT_DOUBLE_EQ(price->price, c.price) << c.mode << c.planned;
        EXPECT_EQ(price->unit, QString::fromUtf8(c.unit)) << c.mode << c.planned;
    }
    // Rule 0 still priced the day stay above, but it gives an hourly stay no price at all.
    target.typeRule = 0;
    EXPECT_FALSE(targetPrice(QStringLiteral("小时"), 3, target, true));
}

}  // namespace
