// The pending sums of a room and of the rooms in the house.

#include "roomdesk/core/pending_totals.h"

#include "schema/sql_run.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

class PendingTotalsTest : public ::testing::Test {
protected:
    // Puts one line with a room number, an amount and a stay number into the named table.
    // ASSERT_TRUE returns from the function it stands in, so a failed insert ends this helper and
    // not the test that called it.
    void addLine(const char* table, const char* room, double amount, qint64 stay)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QString::fromLatin1(table),
                              {{QStringLiteral("业务单编号"), stay},
                               {QStringLiteral("房间号"), QString::fromLatin1(room)},
                               {QStringLiteral("合计"), amount}})
                        .ok());
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
};

TEST_F(PendingTotalsTest, SumsEachTableByRoomWhateverTheStay)
{
    // This stay row is what brings room 201 into the house's sums; room 202 gets a line further
    // down but no stay row.
    occupyRoom(hotel.main(), QStringLiteral("201"), 10001);
    addLine("splsk", "201", 10, 10001);
    addLine("splsk", "201", 2.5, 9999);  // a former stay of the room counts
    addLine("fwlsk", "201", 20, 10001);
    addLine("shlsk", "201", 7, 10001);
    addLine("splsk", "202", 100, 10002);  // no stay row: outside the house's sums

    const Result<PendingTotals> room = pendingTotalsOfRoom(hotel.main(), QStringLiteral("201"));
    ASSERT_TRUE(room.ok());
    // 10 + 2.5 from two different stays. Both amounts and their sum are exact in binary, so
    // comparing doubles with EXPECT_EQ holds.
    EXPECT_EQ(room.value.goods, 12.5);
    EXPECT_EQ(room.value.services, 20);
    EXPECT_EQ(room.value.damages, 7);
    EXPECT_EQ(pendingTotalsOfRoom(hotel.main(), QStringLiteral("202")).value.goods, 100);
    // A room without lines gives zero sums.
    EXPECT_EQ(pendingTotalsOfRoom(hotel.main(), QStringLiteral("203")).value.goods, 0);

    const auto house = pendingTotalsOfStayRooms(hotel.main());
    ASSERT_TRUE(house.ok());
    // One entry, for 201: the 100 booked on 202 must not add a second.
    ASSERT_EQ(house.value.size(), 1);
    EXPECT_EQ(house.value.value(QStringLiteral("201")).goods, 12.5);
    EXPECT_EQ(house.value.value(QStringLiteral("201")).services, 20);
    EXPECT_EQ(house.value.value(QStringLiteral("201")).damages, 7);
}

TEST(PendingTotalText, IsFifteenDigitTextAndZeroWhenNone)
{
    EXPECT_EQ(pendingTotalText(0), QStringLiteral("0"));
    EXPECT_EQ(pendingTotalText(12.5), QStringLiteral("12.5"));
    // The double sum is 0.30000000000000004; cut to fifteen significant digits it reads 0.3.
    EXPECT_EQ(pendingTotalText(0.1 + 0.2), QStringLiteral("0.3"));
}

}  // namespace
