/*
 * Compares the conversions of numbers, money, text lengths and colours with fixed expected values,
 * many of them chosen where binary fractions, negative zero, wide characters or byte order would
 * show a wrong result.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

TEST(TextFormat, NumberTextHasFifteenSignificantDigitsOfTheValueRoundedToNanos)
{
    struct Case { double value; const char* text; };
    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double and becomes 0.3 at nine decimals.
    // 1234567.123456789 has sixteen digits, so the limit of fifteen shortens it to
    // 1234567.12345679.
    const Case cases[] = {{0.1 + 0.2, "0.3"}, {120, "120"}, {99.5, "99.5"}, {-0.0, "0"}, {-12.25, "-12.25"},
                          {500 - 498.8, "1.2"}, {498.8 - 500, "-1.2"}, {1.0 / 3.0, "0.333333333"},
                          {1e-10, "0"}, {-4e-10, "0"}, {123456789012.5, "123456789012.5"},
                          {1234567.123456789, "1234567.12345679"}, {0.05, "0.05"}};
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(TextFormat, MoneyTextHasTwoDecimals)
{
    EXPECT_EQ(moneyText(99.5), QStringLiteral("99.50"));
    EXPECT_EQ(moneyText(0.1 + 0.2), QStringLiteral("0.30"));
    // Rounds to zero from below; the minus sign must not reach the text.
    EXPECT_EQ(moneyText(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(moneyText(1234567.891), QStringLiteral("1234567.89"));
}

TEST(TextFormat, GbkByteLength)
{
    struct Case { const char16_t* text; int bytes; };
    // ASCII counts one byte, Chinese and full-width characters two: four Chinese characters and
    // ABCD give 8 + 4 = 12. U+20000 takes two UTF-16 units and counts four bytes.
    const Case cases[] = {{u"", 0}, {u"0101", 4}, {u"豪华", 4}, {u"A1234567-9", 10}, {u"行政套房ABCD", 12},
                          {u"行政套房ABCDE", 13}, {u"１号", 4}, {u"\U00020000", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(gbkByteLength(QString::fromUtf16(c.text)), c.bytes) << QString::fromUtf16(c.text).toStdString();
}

TEST(TextFormat, ColorsAreStoredBlueGreenRed)
{
    EXPECT_EQ(colorFromBgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromBgr(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(colorFromBgr(0x008000), QColor(0, 128, 0));
    EXPECT_EQ(colorFromBgr(0x00FFFF), QColor(255, 255, 0));
    // 15204049 is 0xE7FED1: the lowest byte 0xD1 is red, 0xFE green and the highest 0xE7 blue.
    EXPECT_EQ(colorFromBgr(15204049), QColor(0xD1, 0xFE, 0xE7));  // pale green of the lists
    EXPECT_EQ(colorFromBgr(10870780), QColor(0xFC, 0xDF, 0xA5));  // the selected cell
    EXPECT_EQ(colorFromBgr(0xFFFFFF), QColor(255, 255, 255));
}
