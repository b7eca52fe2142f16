// A room's stored telephone settings as the window shows them: unset marks off, empty or
// unreadable wake-up fields preset, unknown letters and digits left to the window.

#include "roomdesk/inhouse/room_phone_view.h"
#include "tests/roomdesk/inhouse/phone_room.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class RoomPhoneViewTest : public ::testing::Test {
protected:
    void SetUp() override { addPhoneRoom(hotel.main(), QStringLiteral("801"), QStringLiteral("801")); }

    // Writes the given assignments into room 801's row and reads the view back. The assignments
    // are pasted into the SQL because column names cannot be bound, while values fill the ? marks
    // in order. Columns not named keep what an earlier call in the same test stored.
    RoomPhoneView viewWith(const QString& assignments, const QVariantList& values = {})
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET %1 WHERE "客房号" = '801')").arg(assignments),
                   values);
        const Result<RoomPhoneView> read = readRoomPhoneView(hotel.main(), QStringLiteral("801"), now);
        // A check that lets the test run on, because a function returning a value cannot use an
        // ASSERT.
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    }

    HotelFixture hotel;
    // The reader is handed this fixed time as its now, so a preset wake-up time can be compared
    // exactly.
    const QDateTime now{QDate(2024, 3, 1), QTime(14, 0)};
};

}  // namespace

TEST_F(RoomPhoneViewTest, UnsetMarksReadOffAndAnyOtherMarkOn)
{
    for (const QVariant& mark : {QVariant(), QVariant(QString())}) {
        const RoomPhoneView view = viewWith(QStringLiteral(R"("免打扰" = ?, "电话叫醒" = ?)"), {mark, mark});
        EXPECT_FALSE(view.doNotDisturb);
        EXPECT_FALSE(view.wakeUp);
    }
    // The x shows that a mark need not be the digit 1 to read as on.
    const RoomPhoneView on = viewWith(QStringLiteral(R"("免打扰" = '1', "电话叫醒" = 'x')"));
    EXPECT_TRUE(on.doNotDisturb);
    EXPECT_TRUE(on.wakeUp);
}

TEST_F(RoomPhoneViewTest, EmptyOrUnreadableWakeUpFieldsShowNowThreeAndSixty)
{
    struct Case {
        QVariant time, count, interval;
    };
    // The column takes no text but a date-time shape: NULL, or a shape that is no date-time.
    const QVariant unset;
    const QVariant noDate = QStringLiteral("2024-13-45 25:00:00");
    // The rows go from unset through unreadable to out of range. 3.5 is no whole number and abc is
    // no number; 0 and 100 for the count and 0 and 10000 for the interval are readable but outside
    // the accepted range. Such values are replaced by 3 and 60, not pulled to the nearest limit:
    // 100 shows as 3, not 99.
    const Case cases[] = {{unset, unset, unset},
                          {unset, QString(), QString()},
                          {noDate, QStringLiteral("3.5"), QStringLiteral("abc")},
                          {unset, QStringLiteral("0"), QStringLiteral("0")},
                          {unset, QStringLiteral("100"), QStringLiteral("10000")}};
    for (const Case& c : cases) {
        const RoomPhoneView view =
            viewWith(QStringLiteral(R"("叫醒时间" = ?, "叫醒次数" = ?, "叫醒间隔" = ?)"), {c.time, c.count, c.interval});
        EXPECT_EQ(view.wakeTime, now) << c.time.toString().toStdString();
        EXPECT_EQ(view.count, 3) << c.count.toString().toStdString();
        EXPECT_EQ(view.interval, 60) << c.interval.toString().toStdString();
    }
    // Usable values pass through as stored, with 99 the highest count taken, one below the refused
    // 100.
    const RoomPhoneView stored = viewWith(QStringLiteral(R"("叫醒时间" = '2024-03-02 06:30:00', "叫醒次数" = '99',)"
                                                         R"( "叫醒间隔" = '5')"));
    EXPECT_EQ(stored.wakeTime, QDateTime(QDate(2024, 3, 2), QTime(6, 30)));
    EXPECT_EQ(stored.count, 99);
    EXPECT_EQ(stored.interval, 5);
}

TEST_F(RoomPhoneViewTest, OnlyKnownRightsAndLanguagesAreShown)
{
    const RoomPhoneView known = viewWith(QStringLiteral(R"("电话权限" = '4', "电话服务语言" = 'e', "叫醒语言" = 'c')"));
    EXPECT_EQ(known.right, 4);
    EXPECT_EQ(known.serviceLanguage, PhoneLanguage::English);
    EXPECT_EQ(known.wakeUpLanguage, PhoneLanguage::Chinese);
    // 0 and 5 lie either side of the known rights, 12 starts with a known digit but is too long,
    // and the capital C shows that language letters are matched by case. Each gives no value
    // instead of a default, so the window can tell unknown from chosen.
    for (const char* right : {"0", "5", "", "12", "E"}) {
        const RoomPhoneView unknown =
            viewWith(QStringLiteral(R"("电话权限" = ?, "电话服务语言" = 'C', "叫醒语言" = NULL)"), {QString::fromLatin1(right)});
        EXPECT_EQ(unknown.right, std::nullopt) << right;
        EXPECT_EQ(unknown.serviceLanguage, std::nullopt);
        EXPECT_EQ(unknown.wakeUpLanguage, std::nullopt);
    }
}
