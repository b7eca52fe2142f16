// Room picking without a screen: prices, packages and the estimate, the early-morning window,
// the reservation-conflict bounds, and the moves on a sample hotel.

#include "roomdesk/checkin/room_picking.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// One row of the rate table. The rate is a percentage of the standard price, so 85 with 168 stands
// for 168 × 0.85.
struct PriceCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    double rate;
    double standardPrice;
    // Compared exactly, without a tolerance, so write it as the plain decimal of the rounded
    // price.
    double price;
};

// To the fen, as the price box shows it (a 签单 unit's 85% of 168 is 142.80, not 143).
const PriceCase kPriceCases[] = {
    {"HalfFenGoesDownToEven", 50, 0.05, 0.02},
    {"HalfFenGoesUpToEven", 50, 0.07, 0.04},
    {"SignedUnitsDiscount", 85, 168, 142.8},
    {"TypedRate", 85, 199, 169.15},
    {"ThirdOfAFen", 100.0 / 3.0, 100, 33.33},
    {"WholeRate", 100, 168, 168},
};

class PriceFromRate : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceFromRate, RoundsToTheFenHalvesToEven)
{
    // EXPECT_EQ on doubles asks for the very same value, so a price that carries a rest behind the
    // second decimal fails here.
    EXPECT_EQ(priceFromRate(GetParam().rate, GetParam().standardPrice), GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(Prices, PriceFromRate, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateFromPrice, FollowsThePriceUnlessTheStandardPriceIsZeroOrThePriceNegative)
{
    // 150 of 200 is 75%, a whole rate that needs no rounding.
    const RateFromPrice changed = rateFromPrice(150, 200);
    EXPECT_EQ(changed.outcome, RateFromPrice::Outcome::Changed);
    EXPECT_EQ(changed.rate, 75);
    // 100 / 3 × 100 = 33.33…: rounded.
    EXPECT_EQ(rateFromPrice(100, 300).rate, 33);
    // A standard price of zero cannot be divided by, so the outcome says that the rate stays as it
    // was.
    EXPECT_EQ(rateFromPrice(150, 0).outcome, RateFromPrice::Outcome::Unchanged);
    EXPECT_EQ(rateFromPrice(-1, 200).outcome, RateFromPrice::Outcome::Negative);
    // With a negative price and a zero standard price together the negative price wins, so that
    // check has to come before the one for zero.
    EXPECT_EQ(rateFromPrice(-1, 0).outcome, RateFromPrice::Outcome::Negative);
}

TEST(ListClickPrice, IsThePriceFromTheRate)
{
    EXPECT_DOUBLE_EQ(listClickPrice(85, 199), 169.15);
    // Ties the list click to the same rounding as a typed rate; a separate formula could drift
    // from it by a fen.
    EXPECT_DOUBLE_EQ(listClickPrice(85, 168), priceFromRate(85, 168));
}

TEST(HourlyPackages, RuleTwoOffersThreePackagesAndTheEstimateIsThePackagePrice)
{
    // Three pairs of hours and charge are filled in, numbered 1, 3 and 5, and the packages come
    // out in that order.
    RoomTypeTariff tariff;
    tariff.rule = 2;
    tariff.hours1 = 3;
    tariff.charge1 = 50;
    tariff.hours3 = 6;
    tariff.charge3 = 90;
    tariff.hours5 = 12.5;
    tariff.charge5 = 150;
    const std::vector<HourlyPackage> packages = hourlyPackages(tariff);
    ASSERT_EQ(packages.size(), 3u);
    EXPECT_EQ(packages[0].label, QStringLiteral("3小时房"));
    EXPECT_EQ(packages[1].label, QStringLiteral("6小时房"));
    // Whole hours are labelled without a decimal point and a fraction keeps its digits, so 12.5
    // must not be cut to 12.
    EXPECT_EQ(packages[2].label, QStringLiteral("12.5小时房"));
    EXPECT_EQ(packages[1].price, 90);
    EXPECT_EQ(packages[2].hours, 12.5);

    // The hours and charges are still filled in, so it is the rule alone that empties the list.
    tariff.rule = 1;
    EXPECT_TRUE(hourlyPackages(tariff).empty());

    // A package is sold whole; everything else is price × planned stay.
    EXPECT_EQ(pickEstimate(50, 3, true, 2), 50);
    // An hourly room under rule 1 has no package, so 30 an hour for 3 hours makes 90.
    EXPECT_EQ(pickEstimate(30, 3, true, 1), 90);
    // Rule 2 alone does not make a package: a daily room under it still costs 168 × 2 = 336.
    EXPECT_EQ(pickEstimate(168, 2, false, 2), 336);
}

TEST(EarlyMorning, RunsFromOneSecondPastMidnightToSixInclusive)
{
    // Midnight itself is outside the window although six o'clock sharp is inside, so the two ends
    // must not be compared the same way.
    EXPECT_FALSE(isEarlyMorning(QTime(0, 0, 0)));
    EXPECT_TRUE(isEarlyMorning(QTime(0, 0, 1)));
    EXPECT_TRUE(isEarlyMorning(QTime(3, 30, 0)));
    EXPECT_TRUE(isEarlyMorning(QTime(6, 0, 0)));
    EXPECT_FALSE(isEarlyMorning(QTime(6, 0, 1)));
    EXPECT_FALSE(isEarlyMorning(QTime(23, 59, 59)));
}

// One reservation held against a stay that begins now. The two kinds of bounds differ at both
// ends, so each has its own rows on and beside its limits.
struct ConflictCase {
    const char* name;
    ConflictBounds bounds;
    // Kept as text because the function under test takes the stored text; a value without a time
    // of day counts as no conflict.
    const char* arrival;
    // Length of the stay, taken as days whatever unit the caller had in mind: 3 reaches to
    // 2024-03-08 10:00:00, so an arrival at 09:00 that day still conflicts.
    double days;
    bool conflict;
};

// Now is 2024-03-05 10:00:00.
const ConflictCase kConflictCases[] = {
    {"TodayAtMidnight", ConflictBounds::FromTodayInclusive, "2024-03-05 00:00:00", 1, true},
    {"Yesterday", ConflictBounds::FromTodayInclusive, "2024-03-04 23:59:59", 1, false},
    {"ExactlyAtTheEnd", ConflictBounds::FromTodayInclusive, "2024-03-06 10:00:00", 1, true},
    {"PastTheEnd", ConflictBounds::FromTodayInclusive, "2024-03-06 10:00:01", 1, false},
    {"HoursCountAsDays", ConflictBounds::FromTodayInclusive, "2024-03-08 09:00:00", 3, true},
    {"Malformed", ConflictBounds::FromTodayInclusive, "2024-03-05", 1, false},
    {"AddRoomNowIsFree", ConflictBounds::AfterNowStrict, "2024-03-05 10:00:00", 1, false},
    {"AddRoomInAnHour", ConflictBounds::AfterNowStrict, "2024-03-05 11:00:00", 1, true},
    {"AddRoomAtTheEnd", ConflictBounds::AfterNowStrict, "2024-03-06 10:00:00", 1, false},
    {"AddRoomEarlierToday", ConflictBounds::AfterNowStrict, "2024-03-05 09:00:00", 1, false},
};

class ReservationConflict : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ReservationConflict, Bounds)
{
    const ConflictCase& c = GetParam();
    // The parse result is dereferenced unchecked, so this literal must stay a complete date and
    // time.
    const QDateTime now = *DateTimeText::parse(QStringLiteral("2024-03-05 10:00:00"));
    EXPECT_EQ(reservationConflicts(QString::fromUtf8(c.arrival), now, c.days, c.bounds), c.conflict);
}

INSTANTIATE_TEST_SUITE_P(Picking, ReservationConflict, ::testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the moves against a hotel database made anew for each test. The room's state lives in
// kfztk, the picked rooms in kflsk and the reservations in ydfxk; the helpers write and read these
// tables directly, so the checks do not depend on the code under test.
class MoveTest : public ::testing::Test {
protected:
    // Books one night for a room. A second reservation of the same room is given a number of its
    // own in place of the default 7. The ASSERT leaves only this helper, not the calling test,
    // though the failure is still recorded.
    void reserve(const QString& room, const QString& arrival, qint64 reservation = 7)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydfxk"),
                              {{QStringLiteral("预订单号"), reservation},
                               {QStringLiteral("房间号"), room},
                               {QStringLiteral("入住日期"), arrival},
                               {QStringLiteral("预住时间"), 1.0}})
                        .ok());
    }
    QString state(const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = ?)"), {room})
            .toString();
    }
    // Writes the state behind the back of moveIn and moveOut, which is how the tests play another
    // program at work on the same hotel.
    void setState(const QString& room, const QString& value)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"), {value, room});
    }
    // Counts the whole list, not the picks of one room, so zero means that nothing was written for
    // any room.
    int picks() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "kflsk")")).toInt(); }

    // A request that passes the checks on a clean, unreserved room; tests change one field to
    // provoke one refusal. The figures agree with each other: 150 × 2 = 300.
    MoveInRequest request(const QString& room, bool hourly = false)
    {
        MoveInRequest r;
        r.roomNumber = room;
        r.roomType = QStringLiteral("标准间");
        // What the list showed the user, which can differ from the state now in kfztk. The
        // refusals are tested from both sides.
        r.shownState = RoomState::clean;
        r.price = 150;
        r.hourly = hourly;
        r.plannedStay = 2;
        r.estimate = 300;
        return r;
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    QDateTime now = *DateTimeText::parse(QStringLiteral("2024-03-05 10:00:00"));
    // Left at its defaults this is the check-in's set of rules; the add-room tests build their
    // own.
    PickRules rules;
};

TEST_F(MoveTest, MoveInWritesThePickAndThePicturesOfItsBillingMode)
{
    MoveInRequest daily = request(QStringLiteral("201"));
    // Set on the daily room alone, so the value 80 read back below can only come from this
    // request.
    daily.earlyPrice = 80;
    ASSERT_EQ(moveIn(hotel.main(), daily, now, rules).outcome, MoveOutcome::Moved);
    const MoveResult hourly = moveIn(hotel.main(), request(QStringLiteral("202"), true), now, rules);
    ASSERT_EQ(hourly.outcome, MoveOutcome::Moved);
    // The estimate of the room just moved, not the running total: two rooms at 300 each are on the
    // list by now.
    EXPECT_EQ(hourly.estimate, 300);

    // Sorting by rid puts the picks in the order they were made, so the first row is 201 and the
    // second 202.
    QSqlQuery rows = execOrFail(hotel.main(), QStringLiteral(
        R"(SELECT "客房号", "房间类型", "开房价", "单间预计费用", "预住时间", "凌晨房价", "计费方式" FROM "kflsk" ORDER BY "rid")"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("201"));
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("标准间"));
    EXPECT_EQ(rows.value(2).toDouble(), 150);
    EXPECT_EQ(rows.value(3).toDouble(), 300);
    EXPECT_EQ(rows.value(4).toDouble(), 2);
    EXPECT_EQ(rows.value(5).toDouble(), 80);
    EXPECT_EQ(rows.value(6).toString(), BillingMode::byDay);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(6).toString(), BillingMode::byHour);

    const auto pictures = [&](const QString& room) {
        QSqlQuery q = execOrFail(hotel.main(),
            QStringLiteral(R"(SELECT "客房图1", "客房图2", "客房图3" FROM "kfztk" WHERE "客房号" = ?)"), {room});
        // A lambda that returns a value cannot use ASSERT_TRUE, which needs a void function.
        EXPECT_TRUE(q.next());
        return std::vector<QByteArray>{q.value(0).toByteArray(), q.value(1).toByteArray(), q.value(2).toByteArray()};
    };
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::opening);
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments. Between the two modes the first and third pictures differ; the middle one is the
    // same.
    EXPECT_EQ(pictures(QStringLiteral("201")),
              (std::vector<QByteArray>{statePictureBytes(StatePicture::DailyRoom),
                                       statePictureBytes(StatePicture::DepositSufficient),
                                       statePictureBytes(StatePicture::NormalStay)}));
    EXPECT_EQ(pictures(QStringLiteral("202")),
              (std::vector<QByteArray>{statePictureBytes(StatePicture::HourlyRoom),
                                       statePictureBytes(StatePicture::DepositSufficient),
                                       statePictureBytes(StatePicture::DueToLeave)}));
}

TEST_F(MoveTest, ChecksRefuseInOrderAndWriteNothing)
{
    // The room's first reservation is far off; only its second one falls in the stay.
    reserve(QStringLiteral("203"), QStringLiteral("2024-05-01 12:00:00"));
    // The stay runs from 03-05 10:00 for two days, so it ends on 03-07 10:00 and this arrival
    // falls inside. A check that looked only at the first reservation found would let the room
    // through.
    reserve(QStringLiteral("203"), QStringLiteral("2024-03-06 12:00:00"), 8);
    EXPECT_EQ(moveIn(hotel.main(), request(QStringLiteral("203")), now, rules).text,
              RoomPickingText::reservationConflict);

    EXPECT_EQ(moveIn(hotel.main(), request(QString()), now, rules).text, RoomPickingText::noRoom);

    // A negative standard price or rate gave a negative price: the price entry's own refusal.
    MoveInRequest negative = request(QStringLiteral("202"));
    // The estimate is made negative as well, so the request stays consistent and the price is what
    // gets refused.
    negative.price = -20;
    negative.estimate = -20;
    EXPECT_EQ(moveIn(hotel.main(), negative, now, rules).text, RoomPickingText::negativeRate);
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::clean);

    MoveInRequest picked = request(QStringLiteral("204"));
    // Only the request says the room is picked; kfztk still has 204 as clean. The refusal
    // therefore comes from the shown state.
    picked.shownState = RoomState::opening;
    EXPECT_EQ(moveIn(hotel.main(), picked, now, rules).text, RoomPickingText::alreadyPicked);

    // Another program occupied the room after the list showed it clean.
    setState(QStringLiteral("205"), RoomState::occupied);
    // The reverse case: the request says clean and the table says occupied, so the move has to
    // read the state again before it writes.
    const MoveResult changed = moveIn(hotel.main(), request(QStringLiteral("205")), now, rules);
    EXPECT_EQ(changed.outcome, MoveOutcome::Refused);
    EXPECT_EQ(changed.text, RoomStateText::changed);
    EXPECT_EQ(state(QStringLiteral("205")), RoomState::occupied);

    // Covers all the refusals above at once: none of them may leave a row in the list.
    EXPECT_EQ(picks(), 0);
    EXPECT_EQ(state(QStringLiteral("203")), RoomState::clean);
    EXPECT_EQ(state(QStringLiteral("204")), RoomState::clean);
}

TEST_F(MoveTest, TheThousandthRoomIsTakenAndTheNextRefused)
{
    {
        // One transaction for the whole filling, so the many inserts share a single commit. The
        // inner block ends the guard before moveIn works on the same connection.
        TransactionGuard tx(hotel.main());
        // Fills all places but one. The made-up numbers x0, x1 and so on cannot collide with the
        // rooms moved afterwards.
        for (int i = 0; i < kPickListLimit - 1; ++i)
            ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kflsk"),
                                  {{QStringLiteral("客房号"), QStringLiteral("x%1").arg(i)}})
                            .ok());
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(moveIn(hotel.main(), request(QStringLiteral("201")), now, rules).outcome, MoveOutcome::Moved);
    // Room 202 is free and would pass the other checks, so this refusal is about the length of the
    // list.
    EXPECT_EQ(moveIn(hotel.main(), request(QStringLiteral("202")), now, rules).text, RoomPickingText::tooManyRooms);

    // The add-room window counts its own way and words its own text.
    PickRules addRoom;
    // Receives the number of rows in the list and returns the refusal text; an empty string lets
    // the move go on. The list is filled to kPickListLimit here, so the own limit of 5 is long
    // passed and its own text must appear.
    addRoom.limitRefusal = [](int rows) { return rows >= 5 ? QStringLiteral("full") : QString(); };
    addRoom.estimates = false;
    EXPECT_EQ(moveIn(hotel.main(), request(QStringLiteral("202")), now, addRoom).text, QStringLiteral("full"));
}

TEST_F(MoveTest, AddRoomRulesTakeNoEstimateAndOtherConflictBounds)
{
    PickRules addRoom;
    addRoom.conflictBounds = ConflictBounds::AfterNowStrict;
    addRoom.estimates = false;
    // Arriving earlier today: a conflict for the check-in, none for an added room.
    reserve(QStringLiteral("201"), QStringLiteral("2024-03-05 08:00:00"));
    // The refusal has to leave the room clean and the list empty, since the same room is moved
    // with the other rules right after.
    EXPECT_EQ(moveIn(hotel.main(), request(QStringLiteral("201")), now, rules).outcome, MoveOutcome::Refused);
    const MoveResult added = moveIn(hotel.main(), request(QStringLiteral("201")), now, addRoom);
    ASSERT_EQ(added.outcome, MoveOutcome::Moved);
    // The request carried 300, yet with estimates switched off both the result and the stored row
    // hold 0.
    EXPECT_EQ(added.estimate, 0);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "单间预计费用" FROM "kflsk")")).toDouble(), 0);
}

TEST_F(MoveTest, MoveOutGivesTheEstimateBackAndLeavesAnOccupiedRoomAlone)
{
    ASSERT_EQ(moveIn(hotel.main(), request(QStringLiteral("201")), now, rules).outcome, MoveOutcome::Moved);
    ASSERT_EQ(moveIn(hotel.main(), request(QStringLiteral("202")), now, rules).outcome, MoveOutcome::Moved);
    // moveOut takes the row id of the pick, not the room number, so the id is looked up while the
    // row still exists.
    const auto ridOf = [&](const QString& room) {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "rid" FROM "kflsk" WHERE "客房号" = ?)"), {room})
            .toLongLong();
    };

    const MoveResult out = moveOut(hotel.main(), ridOf(QStringLiteral("201")), rules);
    ASSERT_EQ(out.outcome, MoveOutcome::Moved);
    // The result carries the estimate of the pick that was removed, the same 300 that moving it in
    // reported.
    EXPECT_EQ(out.estimate, 300);
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::clean);

    // Another program checked 202 in meanwhile: the pick goes, the guest's room stays.
    setState(QStringLiteral("202"), RoomState::occupied);
    // Still counts as moved because the pick leaves the list; the room is set back to clean only
    // if it has not been occupied since.
    ASSERT_EQ(moveOut(hotel.main(), ridOf(QStringLiteral("202")), rules).outcome, MoveOutcome::Moved);
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::occupied);
    EXPECT_EQ(picks(), 0);

    // No id stands for no row chosen in the list; the text is the one moveIn gives for an empty
    // room number.
    EXPECT_EQ(moveOut(hotel.main(), std::nullopt, rules).text, RoomPickingText::noRoom);
}

TEST_F(MoveTest, ReleaseReturnsEveryPickedRoomOfTheHouse)
{
    ASSERT_EQ(moveIn(hotel.main(), request(QStringLiteral("201")), now, rules).outcome, MoveOutcome::Moved);
    // Room 305 gets no row in kflsk, so it can only be released by its state and not by way of the
    // pick list.
    setState(QStringLiteral("305"), RoomState::opening);  // another desk's pick

    // An empty string means success. With false the rooms become clean but the rows of the list
    // stay.
    ASSERT_EQ(releasePicks(hotel.main(), false), QString());
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::clean);
    EXPECT_EQ(state(QStringLiteral("305")), RoomState::clean);
    EXPECT_EQ(picks(), 1) << "a close leaves the list to the next opening";

    // With true the list is emptied too, even though no room is in the opening state any more.
    ASSERT_EQ(releasePicks(hotel.main(), true), QString());
    EXPECT_EQ(picks(), 0);
}

}  // namespace
