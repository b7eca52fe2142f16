// Guests per place of origin into jgtj and the occupancy of the rooms.

#include "roomdesk/reports/guest_statistics.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so the guest counter starts again at 0. The
// helpers fill the tables by plain SQL, the tests then call guestOriginStats or occupancyRate on
// the same connection and compare the returned values, and for the places of origin the stored
// rows too.
class GuestStatisticsTest : public ::testing::Test {
protected:
    // The stay count is a QVariant so that a test can bind a NULL as well as a number.
    void guest(const QString& place, const QVariant& stays)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "lskr" ("姓名", "籍贯", "入住次数") VALUES (?, ?, ?))"),
                   {QStringLiteral("客%1").arg(++guests), place, stays});
    }

    // The counter gives both the document number and the room number, so two calls in one test
    // never collide. The braces evaluate left to right: ++guests takes effect before
    // QString::number reads it.
    void occupied(const char* kind, const char* mode)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "性质", "计费方式") VALUES (?, ?, ?, ?))"),
                   {++guests, QString::number(guests), QString::fromUtf8(kind), QString::fromUtf8(mode)});
    }

    void rooms(int count)
    {
        for (int i = 0; i < count; ++i)
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "kfztk" ("客房号") VALUES (?))"), {QStringLiteral("R%1").arg(i)});
    }

    HotelFixture hotel;
    int guests = 0;
};

TEST_F(GuestStatisticsTest, PlacesInFirstOccurrenceOrderWithTheirShares)
{
    guest(QStringLiteral("浙江"), 2);
    guest(QStringLiteral("北京"), 1);
    // The trailing blank makes this a place of its own: places are compared untrimmed, unlike the
    // room kinds further down.
    guest(QStringLiteral("浙江 "), 1);
    guest(QStringLiteral("浙江"), 3);
    const OriginRun run = guestOriginStats(hotel.main());
    ASSERT_EQ(run.outcome, OperationOutcome::Committed);
    const auto rows = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "jgtj" ORDER BY "rid")"));
    // Stops the test on a wrong count, since the loop below indexes the three expected rows by the
    // size of the result.
    ASSERT_EQ(rows.size(), 3u);
    // Four guests and seven stays: 2/4 is 50 and 5/7 is 71.43, while 1/4 is 25 and 1/7 is 14.29.
    // The rounded stay shares add up to 100.01, so a sum of 100 is not a rule here.
    const std::vector<std::tuple<QString, qint64, qint64, double, double>> expected = {
        {QStringLiteral("浙江"), 2, 5, 50, 71.43},
        {QStringLiteral("北京"), 1, 1, 25, 14.29},
        {QStringLiteral("浙江 "), 1, 1, 25, 14.29},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["籍贯"].toString(), std::get<0>(expected[i]));
        EXPECT_EQ(rows[i]["历史入住人数"].toLongLong(), std::get<1>(expected[i]));
        EXPECT_EQ(rows[i]["历史入住人次"].toLongLong(), std::get<2>(expected[i]));
        EXPECT_DOUBLE_EQ(rows[i]["占总人数百分比"].toDouble(), std::get<3>(expected[i]));
        EXPECT_DOUBLE_EQ(rows[i]["占总人次百分比"].toDouble(), std::get<4>(expected[i]));
    }
}

TEST_F(GuestStatisticsTest, SharesRoundHalvesToEven)
{
    // 1/32 x 10000 = 312.5 and 3/32 x 10000 = 937.5.
    EXPECT_DOUBLE_EQ(shareOf(1, 32), 3.12);
    // 312 and 938 are the even neighbours. Rounding halves up would give 3.13 for 1/32, rounding
    // them down 9.37 for 3/32, so it takes both lines to pin the rule.
    EXPECT_DOUBLE_EQ(shareOf(3, 32), 9.38);
    EXPECT_DOUBLE_EQ(shareOf(1, 3), 33.33);
    EXPECT_DOUBLE_EQ(shareOf(5, 0), 0);
}

TEST_F(GuestStatisticsTest, EmptyGuestMasterAndNoStays)
{
    // A row left from an earlier run: it must go even when there are no guests to put in its
    // place.
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "jgtj" ("籍贯") VALUES ('旧'))"));
    EXPECT_TRUE(guestOriginStats(hotel.main()).rows.empty());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "jgtj")")).toInt(), 0);

    guest(QStringLiteral("上海"), 0);
    guest(QString(), QVariant());
    const OriginRun run = guestOriginStats(hotel.main());
    ASSERT_EQ(run.rows.size(), 2u);
    EXPECT_EQ(run.rows[1].place, QString()) << "a NULL place counts as the empty text";
    EXPECT_DOUBLE_EQ(run.rows[0].guestShare, 50);
    EXPECT_DOUBLE_EQ(run.rows[0].stayShare, 0) << "no stays: the stay shares are 0";
}

TEST_F(GuestStatisticsTest, OccupancyCountsTrimmedKindsAndHourlyRooms)
{
    // Eight rooms make the shares exact: 2/8 is 25 and 3/8 is 37.5.
    rooms(8);
    occupied("散客", "天");
    occupied("散客      ", "小时");
    occupied("团队", "小时");
    occupied("团队      ", "小时");
    // Counts for the groups but not as hourly: the three hourly rooms are those with 小时.
    occupied("团队", "钟点");
    const Result<Occupancy> result = occupancyRate(hotel.main(), QDateTime(QDate(2024, 5, 3), QTime(9, 5, 7)));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const Occupancy& o = result.value;
    EXPECT_EQ(o.rooms, 8);
    EXPECT_EQ(o.individual, 2);
    EXPECT_EQ(o.group, 3);
    EXPECT_EQ(o.hourly, 3);
    EXPECT_EQ(o.individualText(), QStringLiteral("散客入住 2 间   入住率：  25 %") + QString(27, u' '));
    EXPECT_EQ(o.groupText(), QStringLiteral("团队入住 3 间   入住率：  37.5 %") + QString(26, u' '));
    EXPECT_EQ(o.hourlyText(), QStringLiteral("钟点房入住 3 间   入住率：  37.5 %") + QString(24, u' '));
    EXPECT_EQ(o.timeText(), QStringLiteral("统计时间：  2024-05-03 09:05:07      共有房间：8 间") + QString(20, u' '));
}

TEST_F(GuestStatisticsTest, NoRoomsGiveZeroShares)
{
    // The open room is still counted as 1; with no rooms to divide by, its share is 0.
    occupied("散客", "小时");
    const Result<Occupancy> result = occupancyRate(hotel.main(), QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value.rooms, 0);
    EXPECT_EQ(result.value.individualText(), QStringLiteral("散客入住 1 间   入住率：  0 %") + QString(27, u' '));
}

}  // namespace
