// The reminder marks and the availability search on a sample hotel.

#include "roomdesk/checkin/availability_search.h"
#include "roomdesk/checkin/reservation_reminders.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

using ReservationRules::ReminderList;

// Gives each test its own sample hotel and two helpers: reserve() writes the rows, marked() runs
// the marking and returns the numbers it lists. A reservation is one row in "ydk" and one row per
// room in "ydfxk".
class ReminderTest : public ::testing::Test {
protected:
    // A reservation with one room arriving at the moment.
    void reserve(qint64 number, const QString& arrival, const QString& valid = QStringLiteral("是"),
                 const QString& room = QStringLiteral("801"), double stay = 1, const QString& unit = QStringLiteral("天"))
    {
        // The head row is written only for a new number, so a second call with the same number
        // adds just another room, and its valid argument has no effect.
        if (scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "ydk" WHERE "预订单号" = ?)"), {number})
                .toInt() == 0) {
            // The mark starts at 1, so a reservation that ends up unlisted shows that the marking
            // also cleared the old mark.
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydk" ("预订单号", "预订人姓名", "预订有效否", "标志")
                VALUES (?, ?, ?, 1))"), {number, QStringLiteral("客%1").arg(number), valid});
        }
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydfxk" ("预订单号", "房间号", "入住日期", "预住时间", "时间单位")
            VALUES (?, ?, ?, ?, ?))"), {number, room, arrival, stay, unit});
    }

    std::vector<qint64> marked(ReminderList list)
    {
        // The day is passed in, so the lists don't depend on the real date.
        const auto rows = markReminders(hotel.main(), list, QDate(2024, 3, 1));
        EXPECT_TRUE(rows.ok()) << rows.error.toStdString();
        std::vector<qint64> numbers;
        for (const ReservationRow& row : rows.value)
            numbers.push_back(row.number);
        // The window's list and the shared mark agree.
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "ydk" WHERE "标志" = 1)")).toInt(),
                  static_cast<int>(numbers.size()));
        return numbers;
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
};

// The arrivals sit on and one second beside the borders of the lists for 2024-03-01, since an
// off-by-one in a comparison shows only there.
TEST_F(ReminderTest, ArrivalsAroundTheThreeBounds)
{
    reserve(1, QStringLiteral("2024-02-29 23:59:59"));  // yesterday
    reserve(2, QStringLiteral("2024-03-01 00:00:00"));  // today at midnight: expired, not today
    reserve(3, QStringLiteral("2024-03-01 00:00:01"));  // both
    reserve(4, QStringLiteral("2024-03-01 23:59:59"));
    reserve(5, QStringLiteral("2024-03-02 00:00:00"));  // neither today nor tomorrow
    reserve(6, QStringLiteral("2024-03-02 00:00:01"));
    reserve(6, QStringLiteral("2024-03-01 12:00:01"));  // one room today, one tomorrow
    reserve(7, QStringLiteral("2024-03-02 23:59:59"));
    reserve(8, QStringLiteral("2024-03-03 00:00:00"));
    reserve(9, QStringLiteral("2024-03-01 12:00:01"), QStringLiteral("否"));  // deleted: never

    // The day runs from 00:00:01 to 23:59:59, both included, which leaves out 2 and 5 at midnight.
    // One matching room is enough to list 6.
    EXPECT_EQ(marked(ReminderList::Today), (std::vector<qint64>{3, 4, 6}));
    // Reservation 6 appears again through its other room; 5 and 8 miss the day by standing exactly
    // on midnight.
    EXPECT_EQ(marked(ReminderList::Tomorrow), (std::vector<qint64>{6, 7}));
    // Expired reaches up to and including 00:00:01 today, so 3 stands in this list and in today's.
    EXPECT_EQ(marked(ReminderList::Expired), (std::vector<qint64>{1, 2, 3}));
    // It arrives at noon today and would be listed if it were valid. Its mark began at 1, so 0
    // proves that it was cleared.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "标志" FROM "ydk" WHERE "预订单号" = 9)")).toInt(), 0);
}

TEST_F(ReminderTest, NoArrivalsListNothing)
{
    reserve(1, QStringLiteral("2024-03-05 12:00:01"));
    EXPECT_TRUE(marked(ReminderList::Today).empty());
    EXPECT_EQ(ReminderText::roomCountText(2), QStringLiteral("预订房间列表：   共   2   间  "));
}

// Takes over the hotel and reserve() for the room search, which leaves its result both as a list
// and as marks on the rooms.
class SearchTest : public ReminderTest {
protected:
    QStringList listed(const QString& type, const QString& moment)
    {
        const auto rooms = searchAvailableRooms(hotel.main(), type, moment);
        EXPECT_TRUE(rooms.ok()) << rooms.error.toStdString();
        QStringList numbers;
        for (const AvailableRoom& room : rooms.value)
            numbers << room.room;
        // The mark works the other way round from the reservations' one: here 0 means that the
        // room is listed.
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "kfztk" WHERE "开关" = 0)")).toInt(),
                  numbers.size());
        return numbers;
    }

    // Sets up one room for each reason that could hide it. The ends that matter are 03-12 12:00:01
    // for the reservation of 801 and 03-12 14:00:00 for the guest in 802.
    void setUpRooms()
    {
        // 801 reserved by day from 03-10 12:00:01 for 2 days; 802 holds a day guest from
        // 03-10 14:00 for 2 days; 803 an hourly guest; 804 under repair.
        reserve(1, QStringLiteral("2024-03-10 12:00:01"), QStringLiteral("是"), QStringLiteral("801"), 2);
        // The hourly guest in 803 has planned 30 hours from 10:00 on 03-12 and so is in the room
        // at noon, the moment searched below.
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "计费方式", "开房时间", "预住时间")
            VALUES (10001, '802', '天', '2024-03-10 14:00:00', 2), (10002, '803', '小时', '2024-03-12 10:00:00', 30))"));
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '维修中' WHERE "客房号" = '804')"));
    }
};

TEST_F(SearchTest, ReservationsAndDayGuestsHideTheirRoomsAtTheirBoundaries)
{
    setUpRooms();
    // Clearing the marks returns every room, which gives the total to count down from without
    // fixing the size of the sample hotel here.
    const auto all = clearAvailabilityMarks(hotel.main());
    ASSERT_TRUE(all.ok());
    const int rooms = static_cast<int>(all.value.size());
    ASSERT_GT(rooms, 6);

    // One second after the guest's planned end in 802, and after the reservation of 801 is over,
    // so nothing is hidden.
    QStringList at = listed(AvailabilityText::allTypes, QStringLiteral("2024-03-12 14:00:01"));
    EXPECT_EQ(at.size(), rooms);
    EXPECT_TRUE(at.contains(QStringLiteral("804")));  // under repair, yet free

    // Now 802 is still held until 14:00:00, while the reservation of 801 ended at 12:00:01; one
    // room is missing.
    at = listed(AvailabilityText::allTypes, QStringLiteral("2024-03-12 13:00:00"));
    EXPECT_EQ(at.size(), rooms - 1);
    EXPECT_FALSE(at.contains(QStringLiteral("802")));

    // One second before the reservation of 801 ends, so it is hidden along with 802.
    at = listed(AvailabilityText::allTypes, QStringLiteral("2024-03-12 12:00:00"));
    EXPECT_EQ(at.size(), rooms - 2);
    EXPECT_FALSE(at.contains(QStringLiteral("801")));
    // An hourly stay never hides its room from the search, even while it is running.
    EXPECT_TRUE(at.contains(QStringLiteral("803")));
}

TEST_F(SearchTest, TypeFilterHidesOtherTypesWhateverTheirState)
{
    setUpRooms();
    // 804 is under repair and still listed, because the room's state plays no part in the search.
    const QStringList suites = listed(QStringLiteral("豪华套房"), QStringLiteral("2024-03-12 12:00:00"));
    EXPECT_EQ(suites, (QStringList{QStringLiteral("508"), QStringLiteral("804"), QStringLiteral("805"),
                                   QStringLiteral("806")}));
    // 804 was just listed as a suite, so it must be gone here; 801 is reserved at this moment and
    // would be hidden under any type.
    const QStringList bigBeds = listed(QStringLiteral("大床房"), QStringLiteral("2024-03-12 12:00:00"));
    EXPECT_FALSE(bigBeds.contains(QStringLiteral("801")));
    EXPECT_FALSE(bigBeds.contains(QStringLiteral("804")));
    // Showing again lists every room.
    EXPECT_EQ(static_cast<int>(clearAvailabilityMarks(hotel.main()).value.size()),
              scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "kfztk")")).toInt());
}

TEST(AvailabilityText, CountMessage)
{
    EXPECT_EQ(AvailabilityText::resultText(12),
              QStringLiteral("查询完毕！共有：     12   间房符合预定条件！         \n\r\n\r"));
}

}  // namespace
