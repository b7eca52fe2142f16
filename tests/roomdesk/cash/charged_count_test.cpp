// The charged count a time correction stores: the hour count with its rounding and minimum,
// the day count at each boundary to the second, its floor, and modes that count nothing.

#include "roomdesk/cash/charged_count.h"

#include <gtest/gtest.h>

namespace {

ChargedCountBase base(double rounding, double minimum, double partDay)
{
    ChargedCountBase b;
    b.hours.roundingHours = rounding;
    b.hours.minimumHours = minimum;
    b.days.earlyMorningHour = 6;
    b.days.noonHour = 12;
    b.days.afternoonHour = 18;
    b.days.partDay = partDay;
    return b;
}

}  // namespace

TEST(ChargedCountTest, CountsHoursDaysOrNothing)
{
    struct Case {
        const char* mode;
        const char* in;
        const char* out;
        ChargedCountBase base;
        double expected;
    };
    const std::vector<Case> cases{
        // Hourly: whole hours, one more past the rounding fraction, raised to the minimum.
        {"小时", "2024-03-01 10:00:00", "2024-03-01 12:20:00", base(0.25, 0, 1), 3},
        {"小时", "2024-03-01 10:00:00", "2024-03-01 12:20:00", base(0.5, 0, 1), 2},
        {"小时", "2024-03-01 10:00:00", "2024-03-01 12:20:00", base(0.5, 3, 1), 3},
        {"小时", "2024-03-01 10:00:00", "2024-03-01 12:15:00", base(0.25, 0, 1), 2},
        {"小时", "2024-03-01 10:00:00", "2024-03-01 12:15:01", base(0.25, 0, 1), 3},
        {"小时", "2024-03-01 23:30:00", "2024-03-02 01:30:00", base(0.25, 0, 1), 2},
        {"小时", "2024-03-01 10:00:00", "2024-03-01 10:00:00", base(0.25, 2, 1), 2},
        // Daily: the date difference, the early-morning check-in, the part day and the whole
        // day after the afternoon hour, at least the part day.
        {"天", "2024-03-01 05:00:00", "2024-03-03 11:00:00", base(0, 0, 1), 3},
        {"天", "2024-03-01 05:00:00", "2024-03-03 13:00:00", base(0, 0, 1), 4},
        {"天", "2024-03-01 05:00:00", "2024-03-03 19:00:00", base(0, 0, 1), 4},
        {"天", "2024-03-01 07:00:00", "2024-03-01 11:00:00", base(0, 0, 1), 1},
        {"天", "2024-03-01 06:00:00", "2024-03-02 11:00:00", base(0, 0, 0.5), 2},
        {"天", "2024-03-01 06:00:01", "2024-03-02 11:00:00", base(0, 0, 0.5), 1},
        {"天", "2024-03-01 07:00:00", "2024-03-02 12:00:00", base(0, 0, 0.5), 1},
        {"天", "2024-03-01 07:00:00", "2024-03-02 12:00:01", base(0, 0, 0.5), 1.5},
        {"天", "2024-03-01 07:00:00", "2024-03-02 18:00:00", base(0, 0, 0.5), 1.5},
        {"天", "2024-03-01 07:00:00", "2024-03-02 18:00:01", base(0, 0, 0.5), 2},
        {"天", "2024-03-01 07:00:00", "2024-03-01 08:00:00", base(0, 0, 0.5), 0.5},
        {"天", "2024-01-31 05:00:00", "2024-02-01 11:00:00", base(0, 0, 1), 2},
        {"天", "2024-02-28 20:00:00", "2024-03-01 11:00:00", base(0, 0, 1), 2},
        // Any other mode counts nothing.
        {"月", "2024-03-01 05:00:00", "2024-03-03 19:00:00", base(0.25, 3, 1), 0},
        {"", "2024-03-01 05:00:00", "2024-03-03 19:00:00", base(0.25, 3, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.in + " .. " + c.out);
        const auto in = DateTimeText::wallClock(QString::fromUtf8(c.in));
        const auto out = DateTimeText::wallClock(QString::fromUtf8(c.out));
        ASSERT_TRUE(in && out);
        EXPECT_DOUBLE_EQ(ChargedCount(QString::fromUtf8(c.mode), *in, *out, c.base), c.expected);
    }
}
