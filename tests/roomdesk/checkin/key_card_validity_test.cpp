/*
 * Checks the time span written for a guest's key card and the exact prompts around making the
 * card. In both billing modes the span starts one day before check-in, at the same time of day. By
 * day it ends at the check-out hour, the planned whole days after the check-in date, or one day
 * sooner when the guest came before the day's start hour. By hour it ends the planned hours after
 * check-in. The table rows walk along the borders of these rules, and the last test feeds a
 * computed span into the prompt.
 */
#include "roomdesk/checkin/key_card_validity.h"

#include "schema/vocabulary.h"

#include <gtest/gtest.h>

namespace {

struct ValidityCase {
    const char* name;
    const char* checkIn;
    // A reference member: rows can be copied, as ValuesIn does, but not assigned.
    const QString& mode;
    // Days or hours, depending on the mode. By day the fraction is dropped, so 1.5 counts as 1; by
    // hour it counts, so 1.25 is 75 minutes. A negative stay counts as 0 in both.
    double plannedStay;
    // Matters only by day. Arriving exactly at this hour belongs to the new day: with 6, 06:00:00
    // gets the full stay and 05:59:59 ends a day sooner.
    int dayStartHour;
    // Matters only by day; the hourly rows carry 12 without any effect on their end.
    int checkOutHour;
    // The text for people and the end for the card differ in form: the text has two blanks between
    // date and time and leaves a check-out hour below ten unpadded, so 9 reads "9:00:00" here but
    // "09:00:00" in end.
    const char16_t* text;
    const char* start;
    const char* end;
};

// Worked example for the first row: check-in on 03-05 at 10:00 is past hour 6, so two days lead to
// 03-07 at 12:00. At 03:00 the same stay still belongs to the day before and ends on 03-06.
const ValidityCase kValidityCases[] = {
    {"DayAfterDayStart", "2024-03-05 10:00:00", BillingMode::byDay, 2, 6, 12,
     u"2024-03-04  10:00:00 到 2024-03-07  12:00:00", "2024-03-04 10:00:00", "2024-03-07 12:00:00"},
    {"DayBeforeDayStart", "2024-03-05 03:00:00", BillingMode::byDay, 2, 6, 12,
     u"2024-03-04  03:00:00 到 2024-03-06  12:00:00", "2024-03-04 03:00:00", "2024-03-06 12:00:00"},
    {"DayAtDayStart", "2024-03-05 06:00:00", BillingMode::byDay, 1, 6, 12,
     u"2024-03-04  06:00:00 到 2024-03-06  12:00:00", "2024-03-04 06:00:00", "2024-03-06 12:00:00"},
    {"DayJustBeforeDayStart", "2024-03-05 05:59:59", BillingMode::byDay, 1, 6, 12,
     u"2024-03-04  05:59:59 到 2024-03-05  12:00:00", "2024-03-04 05:59:59", "2024-03-05 12:00:00"},
    // Compared as text, "9:30:00" would sort after "10:00:00".
    {"DayStartTwoDigits", "2024-03-05 09:30:00", BillingMode::byDay, 1, 10, 12,
     u"2024-03-04  09:30:00 到 2024-03-05  12:00:00", "2024-03-04 09:30:00", "2024-03-05 12:00:00"},
    {"CheckOutHourBelowTen", "2024-03-05 14:00:00", BillingMode::byDay, 1, 6, 9,
     u"2024-03-04  14:00:00 到 2024-03-06  9:00:00", "2024-03-04 14:00:00", "2024-03-06 09:00:00"},
    {"CheckOutHourZero", "2024-03-05 14:00:00", BillingMode::byDay, 1, 6, 0,
     u"2024-03-04  14:00:00 到 2024-03-06  0:00:00", "2024-03-04 14:00:00", "2024-03-06 00:00:00"},
    {"DayAcrossLeapDayAndYearEnd", "2024-03-01 08:00:00", BillingMode::byDay, 306, 6, 12,
     u"2024-02-29  08:00:00 到 2025-01-01  12:00:00", "2024-02-29 08:00:00", "2025-01-01 12:00:00"},
    {"DayHalfDayStayCountsWholeDays", "2024-03-05 10:00:00", BillingMode::byDay, 1.5, 6, 12,
     u"2024-03-04  10:00:00 到 2024-03-06  12:00:00", "2024-03-04 10:00:00", "2024-03-06 12:00:00"},
    {"DayNegativeStayCountsAsZero", "2024-03-05 10:00:00", BillingMode::byDay, -0.5, 6, 12,
     u"2024-03-04  10:00:00 到 2024-03-05  12:00:00", "2024-03-04 10:00:00", "2024-03-05 12:00:00"},
    {"HourNegativeStayEndsAtCheckIn", "2024-03-05 22:00:00", BillingMode::byHour, -0.5, 6, 12,
     u"2024-03-04  22:00:00 到 2024-03-05  22:00:00", "2024-03-04 22:00:00", "2024-03-05 22:00:00"},
    {"HourAcrossMidnight", "2024-03-05 22:00:00", BillingMode::byHour, 3, 6, 12,
     u"2024-03-04  22:00:00 到 2024-03-06  01:00:00", "2024-03-04 22:00:00", "2024-03-06 01:00:00"},
    {"HourMoreThanADay", "2024-03-05 22:00:00", BillingMode::byHour, 30, 6, 12,
     u"2024-03-04  22:00:00 到 2024-03-07  04:00:00", "2024-03-04 22:00:00", "2024-03-07 04:00:00"},
    {"HourFraction", "2024-03-05 22:15:30", BillingMode::byHour, 1.25, 6, 12,
     u"2024-03-04  22:15:30 到 2024-03-05  23:30:30", "2024-03-04 22:15:30", "2024-03-05 23:30:30"},
    {"HourBeforeDayStartIgnoresIt", "2024-03-05 03:00:00", BillingMode::byHour, 2, 6, 12,
     u"2024-03-04  03:00:00 到 2024-03-05  05:00:00", "2024-03-04 03:00:00", "2024-03-05 05:00:00"},
};

// Test names, not bytes, in the test list.
void PrintTo(const ValidityCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyCardValidityCases : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(KeyCardValidityCases, StartsADayEarlyAndEndsAtDeparture)
{
    const ValidityCase& c = GetParam();
    // The check-in time goes in as text, in the fixed form "yyyy-MM-dd HH:mm:ss".
    const KeyCardValidity validity = keyCardValidity(QString::fromLatin1(c.checkIn), c.mode, c.plannedStay,
                                                     c.dayStartHour, c.checkOutHour);
    EXPECT_EQ(validity.text, QString::fromUtf16(c.text));
    EXPECT_EQ(validity.start, QString::fromLatin1(c.start));
    EXPECT_EQ(validity.end, QString::fromLatin1(c.end));
}

INSTANTIATE_TEST_SUITE_P(Stays, KeyCardValidityCases, ::testing::ValuesIn(kValidityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The T in place of the blank breaks the expected form. All three texts must then be empty, so
// that a caller never gets half a span.
TEST(KeyCardValidity, MalformedCheckInTimeGivesNoTexts)
{
    const KeyCardValidity validity = keyCardValidity(QStringLiteral("2024-03-05T10:00:00"), BillingMode::byDay, 2, 6, 12);
    EXPECT_TRUE(validity.text.isEmpty());
    EXPECT_TRUE(validity.start.isEmpty());
    EXPECT_TRUE(validity.end.isEmpty());
}

// Compares whole strings, including runs of blanks and the line breaks, which are written as \n\r
// and not as the usual \r\n. Any change of wording has to be made here too.
TEST(KeyCardPrompt, TextsAreExact)
{
    EXPECT_EQ(KeyCardPrompt::question, QStringLiteral("酒店管理系统将开始进行刷制客人卡操作，确定需要刷卡吗？\n\r\n\r"));
    EXPECT_EQ(KeyCardPrompt::declined,
              QStringLiteral("你选择了不制作客人卡，如果是误操作，请使用【票据＆房卡】菜单下的【补刷在住客人卡】功能进行刷制客人卡。\n\r\n\r"));

    const KeyCardValidity validity =
        keyCardValidity(QStringLiteral("2024-03-05 10:00:00"), BillingMode::byDay, 2, 6, 12);
    // The prompt takes the span's text unchanged, double blanks included. Its closing note
    // explains the early start to the clerk: a lock whose clock runs slow would otherwise refuse a
    // new card.
    EXPECT_EQ(KeyCardPrompt::insertCard(QStringLiteral("8101"), validity),
              QStringLiteral("酒店宾馆系统将进行刷制  8101    房间客人卡操作   \n\r\n\r"
                             "客人卡有效时间：2024-03-04  10:00:00 到 2024-03-07  12:00:00\n\r\n\r"
                             "请 插 卡！\n\r\n\r"
                             "(注：为防止有些门锁内部时间比系统时间慢，故将卡的起始时间提前一天，终止时间不变。)"));
}

}  // namespace
