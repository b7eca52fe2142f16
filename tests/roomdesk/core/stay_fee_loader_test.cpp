/*
 * Checks how a stay's billing inputs are gathered from the database and that StayFeeRule::evaluate
 * turns them into the expected fee. loadStayFeeFromStay finds the krrzk row by stay number and
 * room; loadStayFeeFromRecord reads rzjl and needs the check-in time as well. Both add the room
 * type's fjlx row and the base data of ywdbh. A failure makes ok() false, while a stay that is not
 * there leaves ok() true and the value empty.
 */
#include "roomdesk/core/stay_fee_loader.h"

#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString kType = QStringLiteral("钟点'房");  // a quote: values are bound, never pasted
const QString kRoom = QStringLiteral("1'01");

class StayFeeLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Another type stands first in the table, so a look-up that ignored 房型 would return rule 1
        // instead of 2.
        insert(QStringLiteral("fjlx"),
               {{QStringLiteral("房型"), QStringLiteral("标准间")}, {QStringLiteral("计费规则"), 1}});
        insert(QStringLiteral("fjlx"),
               {{QStringLiteral("房型"), kType}, {QStringLiteral("计费规则"), 2},
                {QStringLiteral("规则1舍入标准"), 10}, {QStringLiteral("规则1计时1"), 3},
                {QStringLiteral("规则1计费1"), 90}, {QStringLiteral("规则1计时2"), 6},
                {QStringLiteral("规则1计费2"), 120}, {QStringLiteral("计时舍入标准"), 15},
                {QStringLiteral("计时1"), 4}, {QStringLiteral("计时2"), 8}, {QStringLiteral("计时3"), 12},
                {QStringLiteral("计时4"), 18}, {QStringLiteral("计时5"), 24}, {QStringLiteral("收费1"), 50},
                {QStringLiteral("收费2"), 20}, {QStringLiteral("收费3"), 120}, {QStringLiteral("收费4"), 20},
                {QStringLiteral("收费5"), 200}});
        // A second row of the same type: the first one counts.
        insert(QStringLiteral("fjlx"), {{QStringLiteral("房型"), kType}, {QStringLiteral("计费规则"), 1}});
        insert(QStringLiteral("krrzk"), roomRow(BillingMode::byHour, "2024-03-01 08:00:00", 0, 3));
        // The record of an earlier check-in of the same room under the same number, then the current one.
        insert(QStringLiteral("rzjl"), roomRow(BillingMode::byDay, "2024-02-28 05:00:00", 150, 2));
        insert(QStringLiteral("rzjl"), roomRow(BillingMode::byHour, "2024-03-01 08:00:00", 0, 3));
    }

    // Fills krrzk and rzjl alike, for stay 10001 and kRoom. The early-morning price is half the
    // opening price, so 150 is stored with 75.
    ColumnValues roomRow(const QString& mode, const char* checkIn, double price, double planned) const
    {
        return {{QStringLiteral("业务单编号"), 10001}, {QStringLiteral("所开房间号"), kRoom},
                {QStringLiteral("房间类型"), kType}, {QStringLiteral("开房价"), price},
                {QStringLiteral("凌晨房价"), price / 2}, {QStringLiteral("计费方式"), mode},
                {QStringLiteral("预住时间"), planned}, {QStringLiteral("开房时间"), QString::fromLatin1(checkIn)}};
    }

    // Returns void because ASSERT_TRUE needs it. A failed ASSERT_TRUE leaves just this helper, but
    // gtest then skips the test body, since the failure happened during SetUp.
    void insert(const QString& table, const ColumnValues& values)
    {
        const SqlResult r = insertRow(hotel.main(), DbFile::Main, table, values);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }

    // gtest builds a new fixture object for each test, so the UPDATE, DELETE and DROP statements
    // below do not carry over to the next test.
    HotelFixture hotel;
};

}  // namespace

TEST_F(StayFeeLoaderTest, ReadsTheStayRowWithItsTypeAndTheBaseData)
{
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "时间一" = 5, "时间二" = 11, "时间三" = 17,
                                               "计费天数" = 0.3, "最高时数" = 7.5)"));
    const auto load = loadStayFeeFromStay(hotel.main(), 10001, kRoom);
    ASSERT_TRUE(load.ok()) << load.error.toStdString();
    ASSERT_TRUE(load.value);
    const StayFeeInputs& in = *load.value;
    EXPECT_EQ(in.room.billingMode, BillingMode::byHour);
    EXPECT_EQ(in.room.checkInTime, QStringLiteral("2024-03-01 08:00:00"));
    EXPECT_EQ(in.room.plannedStay, 3);
    EXPECT_EQ(in.roomType, kType);
    ASSERT_TRUE(in.type);
    EXPECT_EQ(in.type->rule, 2);
    EXPECT_EQ(in.type->rule1Rounding, 10);
    EXPECT_EQ(in.type->rule1BandFee, 120);
    EXPECT_EQ(in.type->rule2Rounding, 15);
    EXPECT_EQ(in.type->bandEnds, (std::array<double, 5>{4, 8, 12, 18, 24}));
    EXPECT_EQ(in.type->bandCharges, (std::array<double, 5>{50, 20, 120, 20, 200}));
    EXPECT_EQ(in.base.earlyMorningHour, 5);
    EXPECT_EQ(in.base.noonHour, 11);
    EXPECT_EQ(in.base.afternoonHour, 17);
    EXPECT_EQ(in.base.partDay, 0.3);
    EXPECT_EQ(in.base.hourlyCeiling, 7.5);

    // 08:00 to 14:30 is 6 h 30; the 30 minutes exceed the rounding of 15, so 7 hours are billed:
    // 50 up to hour 4, then 3 x 20, makes 110.
    const auto fee = StayFeeRule::evaluate(in.room, in.type, in.base, QStringLiteral("2024-03-01 14:30:00"));
    ASSERT_TRUE(fee);
    EXPECT_DOUBLE_EQ(fee->fee, 110);
}

TEST_F(StayFeeLoaderTest, ReadsTheRecordOfThatCheckInTime)
{
    // Both rzjl rows share stay number and room; the check-in time alone picks the older one.
    const auto load = loadStayFeeFromRecord(hotel.main(), 10001, kRoom, QStringLiteral("2024-02-28 05:00:00"));
    ASSERT_TRUE(load.ok()) << load.error.toStdString();
    ASSERT_TRUE(load.value);
    EXPECT_EQ(load.value->room.billingMode, BillingMode::byDay);
    EXPECT_EQ(load.value->room.openingPrice, 150);
    EXPECT_EQ(load.value->room.earlyMorningPrice, 75);
    EXPECT_EQ(load.value->room.plannedStay, 2);
    EXPECT_EQ(load.value->base.earlyMorningHour, 6);  // the base data as made
    EXPECT_EQ(load.value->base.hourlyCeiling, 6);

    // February 28 to March 1 is 2 days, and checking in at 05:00, before the early hour of 6, adds
    // one; 10:00 is before noon and adds nothing.
    const auto fee = StayFeeRule::evaluate(load.value->room, load.value->type, load.value->base,
                                           QStringLiteral("2024-03-01 10:00:00"));
    ASSERT_TRUE(fee);
    EXPECT_DOUBLE_EQ(fee->quantity, 3);  // leap day, early check-in
    EXPECT_DOUBLE_EQ(fee->fee, 75 + 2 * 150);
}

TEST_F(StayFeeLoaderTest, MissingRowsAreNotErrors)
{
    const auto otherStay = loadStayFeeFromStay(hotel.main(), 10002, kRoom);
    EXPECT_TRUE(otherStay.ok());
    EXPECT_FALSE(otherStay.value);
    // One second off the stored 08:00:00 finds nothing: the time must match exactly.
    const auto otherTime = loadStayFeeFromRecord(hotel.main(), 10001, kRoom, QStringLiteral("2024-03-01 08:00:01"));
    EXPECT_TRUE(otherTime.ok());
    EXPECT_FALSE(otherTime.value);

    // No fjlx row has this type. The stay's inputs still load, with an empty type, and evaluate
    // then gives no fee because hourly billing needs the type's rule.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "krrzk" SET "房间类型" = '豪华间')"));
    const auto noType = loadStayFeeFromStay(hotel.main(), 10001, kRoom);
    ASSERT_TRUE(noType.ok());
    ASSERT_TRUE(noType.value);
    EXPECT_FALSE(noType.value->type);
    EXPECT_FALSE(StayFeeRule::evaluate(noType.value->room, noType.value->type, noType.value->base,
                                       QStringLiteral("2024-03-01 14:30:00")));
}

TEST_F(StayFeeLoaderTest, FailuresCarryTheirText)
{
    // Unlike a missing stay, a missing base data row is a failure: ok() is false and no inputs
    // come back.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "ywdbh")"));
    const auto noBase = loadStayFeeFromStay(hotel.main(), 10001, kRoom);
    EXPECT_FALSE(noBase.ok());
    EXPECT_FALSE(noBase.value);

    execOrFail(hotel.main(), QStringLiteral(R"(DROP TABLE "fjlx")"));
    const auto noTable = loadStayFeeFromStay(hotel.main(), 10001, kRoom);
    EXPECT_FALSE(noTable.ok());
    EXPECT_FALSE(noTable.value);
}
