// The time rules of reservations: periods, overlaps at every boundary, a day stay's planned
// end against a moment, and the reminder bounds.

#include "roomdesk/checkin/reservation_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace ReservationRules;

struct PeriodCase {
    const char* name;
    const char* arrival;
    double plannedStay;
    // Only 天 makes the planned stay count. With 小时 the reservation takes one whole day, whatever
    // the length: 5 hours from 20:00 end at 20:00 the next day.
    const char* unit;
    const char* end;
};

// Fractions of a day are turned into seconds, so half a day from 12:00:01 ends at 00:00:01 the
// next day. The month-end row crosses the leap day: three days from 02-28 lead to 03-02.
const PeriodCase kPeriodCases[] = {
    {"TwoDays", "2024-03-10 12:00:01", 2, "天", "2024-03-12 12:00:01"},
    {"HalfDay", "2024-03-10 12:00:01", 0.5, "天", "2024-03-11 00:00:01"},
    // 1.00001 days = 86400.864 s: rounded to the whole second.
    {"FractionRoundsToTheSecond", "2024-03-10 00:00:00", 1.00001, "天", "2024-03-11 00:00:01"},
    {"HoursAreOneDayWhateverTheLength", "2024-03-10 20:00:00", 5, "小时", "2024-03-11 20:00:00"},
    {"AcrossAMonthEnd", "2024-02-28 12:00:00", 3, "天", "2024-03-02 12:00:00"},
    {"AcrossAYearEnd", "2024-12-31 23:00:00", 1, "天", "2025-01-01 23:00:00"},
};

class ReservedPeriod : public ::testing::TestWithParam<PeriodCase> {};

// The arrival must come back unchanged as the start; only the end is worked out.
TEST_P(ReservedPeriod, EndsAfterThePlannedDaysOrOneDay)
{
    const PeriodCase& c = GetParam();
    const Period period = reservedPeriod(QString::fromUtf8(c.arrival), c.plannedStay, QString::fromUtf8(c.unit));
    EXPECT_EQ(period.start, QString::fromUtf8(c.arrival));
    EXPECT_EQ(period.end, QString::fromUtf8(c.end));
}

INSTANTIATE_TEST_SUITE_P(Periods, ReservedPeriod, ::testing::ValuesIn(kPeriodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the second period is given here; the one it is held against is fixed in the test.
struct OverlapCase {
    const char* name;
    const char* start;
    const char* end;
    bool overlaps;
};

// Against [2024-03-10 12:00:01, 2024-03-12 12:00:01).
const OverlapCase kOverlapCases[] = {
    {"StartsAtItsEnd", "2024-03-12 12:00:01", "2024-03-13 12:00:01", false},
    {"StartsOneSecondBeforeItsEnd", "2024-03-12 12:00:00", "2024-03-13 12:00:00", true},
    {"EndsAtItsStart", "2024-03-09 12:00:01", "2024-03-10 12:00:01", false},
    {"EndsOneSecondAfterItsStart", "2024-03-09 12:00:02", "2024-03-10 12:00:02", true},
    {"Surrounds", "2024-03-08 12:00:01", "2024-03-13 12:00:01", true},
    {"Inside", "2024-03-11 00:00:00", "2024-03-11 08:00:00", true},
    {"SameStart", "2024-03-10 12:00:01", "2024-03-10 18:00:00", true},
    {"WellBefore", "2024-03-01 00:00:00", "2024-03-02 00:00:00", false},
};

// A reservation includes its start but not its end, so another may begin in the very second the
// first one ends. The rows stand on that border and one second to either side.
class PeriodOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PeriodOverlap, SharesAMomentBothWays)
{
    const Period booked{QStringLiteral("2024-03-10 12:00:01"), QStringLiteral("2024-03-12 12:00:01")};
    const Period other{QString::fromUtf8(GetParam().start), QString::fromUtf8(GetParam().end)};
    EXPECT_EQ(overlaps(other, booked), GetParam().overlaps);
    // Asked in both orders, because a check that only looks whether one start lies within the
    // other period would miss the Surrounds row one way round.
    EXPECT_EQ(overlaps(booked, other), GetParam().overlaps);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, PeriodOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The start and the planned length are fixed in the test; a row varies only the billing mode and
// the moment asked about.
struct OccupancyCase {
    const char* name;
    const char* mode;
    const char* moment;
    bool occupied;
};

// A stay from 2024-03-09 14:00:00 for 3 planned units: its planned end is 2024-03-12 14:00:00.
const OccupancyCase kOccupancyCases[] = {
    {"BeforeThePlannedEnd", "天", "2024-03-12 12:00:01", true},
    {"AtThePlannedEnd", "天", "2024-03-12 14:00:00", true},
    {"OneSecondLater", "天", "2024-03-12 14:00:01", false},
    {"HourlyNeverHolds", "小时", "2024-03-09 15:00:00", false},
};

class Occupancy : public ::testing::TestWithParam<OccupancyCase> {};

// Unlike a reserved period, a day stay still holds its room at the very second of its planned end:
// 14:00:00 is occupied and 14:00:01 is free. An hourly stay doesn't hold it even one hour after it
// began.
TEST_P(Occupancy, DayStayHoldsItsRoomUpToAndIncludingItsPlannedEnd)
{
    const OccupancyCase& c = GetParam();
    EXPECT_EQ(occupiedAt(QString::fromUtf8(c.mode), QStringLiteral("2024-03-09 14:00:00"), 3,
                         QString::fromUtf8(c.moment)),
              c.occupied);
}

INSTANTIATE_TEST_SUITE_P(Moments, Occupancy, ::testing::ValuesIn(kOccupancyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a period computed by reservedPeriod, so both functions must agree on which end belongs to
// it: 12:00:01 on 03-10 is inside, 12:00:01 on 03-12 is not.
TEST(ReservedMoment, StartIsInsideEndIsNot)
{
    const Period period = reservedPeriod(QStringLiteral("2024-03-10 12:00:01"), 2, QStringLiteral("天"));
    EXPECT_FALSE(contains(period, QStringLiteral("2024-03-10 12:00:00")));
    EXPECT_TRUE(contains(period, QStringLiteral("2024-03-10 12:00:01")));
    EXPECT_TRUE(contains(period, QStringLiteral("2024-03-12 12:00:00")));
    EXPECT_FALSE(contains(period, QStringLiteral("2024-03-12 12:00:01")));
}

TEST(ReminderBounds, TodayTomorrowAndExpiredAroundMidnight)
{
    // The leap day makes the step to tomorrow cross a month end as well: the next day has to be
    // 03-01.
    const QDate today(2024, 2, 29);
    const ReminderBounds now = reminderBounds(ReminderList::Today, today);
    // The day starts at 00:00:01, not at midnight, so an arrival at 00:00:00 is not among today's.
    EXPECT_EQ(now.from, QStringLiteral("2024-02-29 00:00:01"));
    EXPECT_EQ(now.to, QStringLiteral("2024-02-29 23:59:59"));
    const ReminderBounds next = reminderBounds(ReminderList::Tomorrow, today);
    EXPECT_EQ(next.from, QStringLiteral("2024-03-01 00:00:01"));
    EXPECT_EQ(next.to, QStringLiteral("2024-03-01 23:59:59"));
    const ReminderBounds expired = reminderBounds(ReminderList::Expired, today);
    // An empty from means that there is no lower limit: every earlier arrival counts as expired.
    EXPECT_TRUE(expired.from.isEmpty());
    // The same second as the start of today's list, which is why an arrival at 00:00:01 can be in
    // both lists while one at midnight is only expired.
    EXPECT_EQ(expired.to, QStringLiteral("2024-02-29 00:00:01"));
}

}  // namespace
