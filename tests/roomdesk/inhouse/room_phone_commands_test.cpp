// The command texts of the telephone billing system, byte for byte.

#include "roomdesk/inhouse/room_phone_commands.h"

#include <gtest/gtest.h>

TEST(RoomPhoneCommandsTest, RightsAndDoNotDisturbCarryTheExtensionAsStored)
{
    RoomPhoneSettings settings;
    // Default settings stand for right 2 and the Chinese letter c.
    EXPECT_EQ(RoomPhoneCommands::rights(QStringLiteral("801"), settings), QByteArray("X 801 2 c 0"));
    settings.right = 4;
    settings.serviceLanguage = PhoneLanguage::English;
    // The leading zero and the letter of 0801A must survive, so the extension is carried as text;
    // read as a number it would lose both.
    EXPECT_EQ(RoomPhoneCommands::rights(QStringLiteral("0801A"), settings), QByteArray("X 0801A 4 e 0"));
    EXPECT_EQ(RoomPhoneCommands::doNotDisturb(QStringLiteral("801"), false), QByteArray("Q 801 0"));
    EXPECT_EQ(RoomPhoneCommands::doNotDisturb(QStringLiteral("801"), true), QByteArray("Q 801 1"));
}

TEST(RoomPhoneCommandsTest, WakeUpPadsTheIntervalToThreeDigitsAndLeavesTheCountPlain)
{
    struct Case {
        int count;
        int interval;
        const char* text;
    };
    // Three digits are a minimum width, not a limit: 5 becomes 005 and 60 becomes 060, while 150
    // and 9999 go out unchanged. The count beside it gets no zeros, so 3 stays 3 and 12 stays 12.
    const Case cases[] = {
        {3, 5, "Y 801 240302 063000 c 3 005"},    {1, 60, "Y 801 240302 063000 c 1 060"},
        {12, 100, "Y 801 240302 063000 c 12 100"}, {99, 150, "Y 801 240302 063000 c 99 150"},
        {3, 9999, "Y 801 240302 063000 c 3 9999"},
    };
    for (const Case& c : cases) {
        // A time given without seconds still fills all six digits, 06:30 becoming 063000.
        const WakeUpCall call{QDateTime(QDate(2024, 3, 2), QTime(6, 30)), c.count, c.interval, PhoneLanguage::Chinese};
        EXPECT_EQ(RoomPhoneCommands::wakeUp(QStringLiteral("801"), call), QByteArray(c.text)) << c.text;
    }
    // Two-digit 24-hour fields, the year of the century.
    const WakeUpCall evening{QDateTime(QDate(2031, 12, 9), QTime(21, 5, 7)), 3, 60, PhoneLanguage::English};
    EXPECT_EQ(RoomPhoneCommands::wakeUp(QStringLiteral("801"), evening), QByteArray("Y 801 311209 210507 e 3 060"));
}
