/*
 * Pins down the one text shape in which dates and times are stored, "yyyy-MM-dd HH:mm:ss", and the
 * arithmetic done on it. Formatting and parsing must undo each other, and comparing two texts must
 * give the same answer as comparing the times, which is what lets SQL sort and compare the columns
 * as text. One test goes through a HotelFixture to show that the table refuses other shapes too.
 * The last covers the split into a day number and a second of the day.
 */
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

using namespace DateTimeText;

TEST(DateTimeText, FormatsWholeSecondsDroppingMilliseconds)
{
    // The 999 milliseconds are cut off, not rounded, so the second stays 07. A time without a date
    // is put on 1899-12-30, and a date without a time gets midnight.
    const QDateTime value(QDate(2024, 3, 1), QTime(9, 5, 7, 999));
    EXPECT_EQ(format(value), QStringLiteral("2024-03-01 09:05:07"));
    EXPECT_EQ(timeOfDay(QTime(3, 0, 0)), QStringLiteral("1899-12-30 03:00:00"));
    EXPECT_EQ(dateOnly(QDate(2024, 12, 31)), QStringLiteral("2024-12-31 00:00:00"));
}

TEST(DateTimeText, ParsesOnlyTheExactShape)
{
    const auto parsed = parse(QStringLiteral("2024-02-29 23:59:58"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->date(), QDate(2024, 2, 29));
    EXPECT_EQ(parsed->time(), QTime(23, 59, 58));
    EXPECT_EQ(format(*parsed), QStringLiteral("2024-02-29 23:59:58"));

    // Each text misses the shape in one way: a day that does not exist, a T as separator,
    // milliseconds, a month of one digit, no time, nothing at all, hour 24. parse and isWellFormed
    // have to agree on them.
    for (const char* bad : {"2024-02-30 10:00:00", "2024-03-01T10:00:00", "2024-03-01 10:00:00.000",
                            "2024-3-1 10:00:00", "2024-03-01", "", "2024-03-01 24:00:00"}) {
        EXPECT_FALSE(parse(QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(isWellFormed(QString::fromLatin1(bad))) << bad;
    }
}

TEST(DateTimeText, TextOrderIsTimeOrderUpToOpenEnd)
{
    const QStringList ordered{QStringLiteral("1899-12-30 03:00:00"), QStringLiteral("2000-01-01 00:00:00"),
                              QStringLiteral("2024-09-30 23:59:59"), QStringLiteral("2024-10-01 00:00:00"),
                              QStringLiteral("2024-10-01 00:00:01"), QStringLiteral("2024-12-31 09:00:00"),
                              kOpenEndTime};
    // Neighbours are compared twice, as text and as parsed times. The open end stands last, so it
    // must parse as well and sort after real times.
    for (int i = 1; i < ordered.size(); ++i) {
        EXPECT_LT(ordered[i - 1], ordered[i]);
        EXPECT_LT(*parse(ordered[i - 1]), *parse(ordered[i]));
    }
}

TEST(DateTimeText, ArithmeticOnTexts)
{
    // 86430 seconds are one day and 30 seconds. 2024 is a leap year, so the day leads to February
    // 29 at 23:59:30 and the 30 seconds on to March 1.
    EXPECT_EQ(addSeconds(QStringLiteral("2024-02-28 23:59:30"), 86430), QStringLiteral("2024-03-01 00:00:00"));
    EXPECT_EQ(addDays(QStringLiteral("2024-12-31 12:00:00"), 1), QStringLiteral("2025-01-01 12:00:00"));
    // From 14:00:00 to 15:00:01 the next day is 25 hours and a second: 90000 + 1.
    EXPECT_EQ(secondsBetween(QStringLiteral("2024-03-01 14:00:00"), QStringLiteral("2024-03-02 15:00:01")),
              90001);
    EXPECT_FALSE(secondsBetween(QStringLiteral("bad"), kOpenEndTime));
}

// The column's own check is the last barrier for code that skips the helper. NULL passes, as a
// time not yet known, while a QDateTime bound directly fails because it is not written in the
// stored shape.
TEST(DateTimeText, ColumnCheckRefusesAMalformedText)
{
    HotelFixture hotel;
    const QString insert = QStringLiteral("INSERT INTO \"wxjl\" (\"客房号\", \"报修时间\") VALUES ('101', ?)");
    EXPECT_TRUE(runSql(hotel.main(), insert, {QStringLiteral("2024-03-01 14:00:00")}).ok());
    EXPECT_TRUE(runSql(hotel.main(), insert, {QVariant()}).ok());
    for (const char* bad : {"2024-03-01T14:00:00", "2024-03-01 14:00:00.000", "2024-03-01", "now"})
        EXPECT_FALSE(runSql(hotel.main(), insert, {QString::fromLatin1(bad)}).ok()) << bad;
    // A bound QDateTime is the trap the helper exists for.
    EXPECT_FALSE(runSql(hotel.main(), insert, {QDateTime(QDate(2024, 3, 1), QTime(14, 0))}).ok());
}

TEST(DateTimeText, WallClockSplitsDayAndSecond)
{
    const auto clock = wallClock(QStringLiteral("2024-02-29 23:59:58"));
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->day, QDate(2024, 2, 29).toJulianDay());
    // 23 * 3600 + 59 * 60 + 58 = 86398, so the last second of a day is 86399.
    EXPECT_EQ(clock->second, 86398);
    const QDateTime value(QDate(2024, 2, 29), QTime(23, 59, 58, 999));
    EXPECT_EQ(wallClock(value).day, clock->day);
    EXPECT_EQ(wallClock(value).second, clock->second);
    // 23:30:00 is second 84600, and 86398 - 84600 = 1798, plus one day. With the arguments swapped
    // the result is the same with a minus sign.
    EXPECT_EQ(secondsBetween(*wallClock(QStringLiteral("2024-02-28 23:30:00")), *clock), 86400 + 1798);
    EXPECT_EQ(secondsBetween(*clock, *wallClock(QStringLiteral("2024-02-28 23:30:00"))), -(86400 + 1798));
    for (const char* bad : {"2024-02-30 10:00:00", "2023-02-29 10:00:00", "0000-01-01 10:00:00",
                            "2024-03-01T10:00:00", "2024-03-01 10:60:00", "2024-03-01 10:00:60",
                            "2024-13-01 10:00:00", "2024-03-01 1a:00:00", "+024-03-01 10:00:00", ""})
        EXPECT_FALSE(wallClock(QString::fromLatin1(bad))) << bad;
    // Unicode counts this character as a digit, so a general digit test would let it through; only
    // ASCII digits are accepted.
    EXPECT_FALSE(wallClock(QStringLiteral("２024-03-01 10:00:00")));  // full-width digit
}
