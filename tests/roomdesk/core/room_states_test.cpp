// Each change of a room's state, from the state it needs and from one another program left.

#include "roomdesk/core/room_states.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kRoom = QStringLiteral("201");
const QDateTime kNow = *DateTimeText::parse(QStringLiteral("2024-03-01 15:30:00"));

using Change = std::function<StateChangeResult(const QSqlDatabase&)>;

// One row of the table below: the room is put into the state before, the change runs, and the
// outcome, the state after and the number of repair records are compared.
struct ChangeCase {
    const char* name;
    Change change;
    QString before;  // the room's state when the change runs
    StateChangeOutcome outcome;
    QString after;
    // Rows expected in wxjl afterwards. It stays 0 unless the room really goes to repair, so a
    // refused change must leave no record.
    int repairRecords = 0;
};

// This and the functions after it wrap a call as a Change, so that calls with different arguments
// fit one table and can run later, on the test's own database.
Change toCleaning()
{
    return [](const QSqlDatabase& db) { return sendRoomToCleaning(db, kRoom); };
}
Change toRepair(const QString& shownState)
{
    // The shown state is captured by value because the function runs long after the argument is
    // gone.
    return [shownState](const QSqlDatabase& db) { return sendRoomToRepair(db, kRoom, shownState, kNow); };
}
Change pick()
{
    return [](const QSqlDatabase& db) { return pickRoom(db, kRoom, BillingMode::byDay); };
}
Change unpick()
{
    return [](const QSqlDatabase& db) { return unpickRoom(db, kRoom); };
}
Change finishCleaningOf()
{
    return [](const QSqlDatabase& db) { return finishCleaning(db, kRoom); };
}
Change endRepair(RepairEnd end)
{
    return [end](const QSqlDatabase& db) { return finishRepair(db, kRoom, end); };
}
Change occupy()
{
    return [](const QSqlDatabase& db) { return occupyPickedRoom(db, kRoom); };
}

const StateChangeOutcome kChanged = StateChangeOutcome::Changed;
const StateChangeOutcome kElsewhere = StateChangeOutcome::ChangedElsewhere;

// Each change has a row starting from the state it needs and at least one starting from another.
// In the rows with kElsewhere the state after equals the state before: a refused change leaves the
// room alone. The names become test names, so they must be unique and made of letters, digits or
// underscores.
const ChangeCase kChangeCases[] = {
    {"ToCleaning", toCleaning(), RoomState::clean, kChanged, RoomState::cleaning},
    {"ToCleaningOfAnOccupiedRoom", toCleaning(), RoomState::occupied, kElsewhere, RoomState::occupied},
    {"ToRepairAsShownClean", toRepair(RoomState::clean), RoomState::clean, kChanged, RoomState::repair, 1},
    {"ToRepairAsShownCleaning", toRepair(RoomState::cleaning), RoomState::cleaning, kChanged, RoomState::repair, 1},
    {"ToRepairOfARoomNoLongerAsShown", toRepair(RoomState::clean), RoomState::cleaning, kElsewhere,
     RoomState::cleaning},
    {"Pick", pick(), RoomState::clean, kChanged, RoomState::opening},
    {"PickOfARoomAnotherDeskPicked", pick(), RoomState::opening, kElsewhere, RoomState::opening},
    {"Unpick", unpick(), RoomState::opening, kChanged, RoomState::clean},
    {"UnpickOfARoomOccupiedMeanwhile", unpick(), RoomState::occupied, kElsewhere, RoomState::occupied},
    {"FinishCleaning", finishCleaningOf(), RoomState::cleaning, kChanged, RoomState::clean},
    {"FinishCleaningOfARoomLetMeanwhile", finishCleaningOf(), RoomState::clean, kElsewhere, RoomState::clean},
    {"RepairEndToClean", endRepair(RepairEnd::ToClean), RoomState::repair, kChanged, RoomState::clean},
    {"RepairEndToCleaning", endRepair(RepairEnd::ToCleaning), RoomState::repair, kChanged, RoomState::cleaning},
    {"RepairEndOfARoomNoLongerInRepair", endRepair(RepairEnd::ToClean), RoomState::occupied, kElsewhere,
     RoomState::occupied},
    {"Occupy", occupy(), RoomState::opening, kChanged, RoomState::occupied},
    {"OccupyOfAPickAnotherDeskReleased", occupy(), RoomState::clean, kElsewhere, RoomState::clean},
    {"OccupyOfARoomAnotherDeskOccupied", occupy(), RoomState::occupied, kElsewhere, RoomState::occupied},
};

class RoomStatesTest : public ::testing::Test {
protected:
    // Reads the column directly, so that the check does not lean on the functions under test.
    QString state(const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = ?)"),
                            {room})
            .toString();
    }
    void setState(const QString& room, const QString& value)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"),
                   {value, room});
    }
    // Counts the whole table, which works because the sample hotel starts without repair records.
    int repairRecords() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "wxjl")")).toInt(); }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
};

// Joins the fixture's hotel and helpers with a row of the table; each row runs as a test of its
// own on a new fixture.
class RoomStateChange : public RoomStatesTest, public ::testing::WithParamInterface<ChangeCase> {};

}  // namespace

TEST_P(RoomStateChange, ChangesOnlyFromTheStateItNeeds)
{
    const ChangeCase& c = GetParam();
    // Sets the state another program might have left, without going through a change.
    setState(kRoom, c.before);
    const StateChangeResult result = c.change(hotel.main());
    EXPECT_EQ(result.outcome, c.outcome) << result.error.toStdString();
    EXPECT_EQ(state(kRoom), c.after);
    // Room 202 starts clean and must stay so, which would show an update that misses its condition
    // on the room number.
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::clean) << "one room only";
    EXPECT_EQ(repairRecords(), c.repairRecords);
}

INSTANTIATE_TEST_SUITE_P(Changes, RoomStateChange, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two picked rooms and one occupied room: the release takes no room number, so it must find the
// picked ones by their state alone.
TEST_F(RoomStatesTest, ReleaseReturnsOnlyThePickedRoomsOfTheHouse)
{
    setState(QStringLiteral("201"), RoomState::opening);
    setState(QStringLiteral("305"), RoomState::opening);
    setState(QStringLiteral("202"), RoomState::occupied);
    EXPECT_EQ(releasePickedRooms(hotel.main()).outcome, StateChangeOutcome::Changed);
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::clean);
    EXPECT_EQ(state(QStringLiteral("305")), RoomState::clean);
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::occupied);
}

TEST_F(RoomStatesTest, APickAndAnOccupyChangeOneRowOrNone)
{
    // Two rows under one number: neither change may take both (the caller rolls back).
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "kfztk" ("客房号", "客房状态") VALUES (?, ?))"),
               {kRoom, RoomState::clean});
    // Both rows are clean, the state a pick needs, yet two changed rows count as a refusal and not
    // as success.
    EXPECT_EQ(pick()(hotel.main()).outcome, StateChangeOutcome::ChangedElsewhere);
    // Sets both rows to opening whatever the pick left in them, since nothing is rolled back here.
    // The occupy then meets two matching rows as well.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"),
               {RoomState::opening, kRoom});
    EXPECT_EQ(occupy()(hotel.main()).outcome, StateChangeOutcome::ChangedElsewhere);
}

TEST_F(RoomStatesTest, AFailedStatementIsAFailureWithTheDriversText)
{
    // With the table gone, each change's statement fails in the driver, which must give Failed and
    // not ChangedElsewhere.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TABLE "kfztk")"));
    const Change changes[] = {toCleaning(), toRepair(RoomState::clean), pick(), unpick(), occupy(),
                              finishCleaningOf(), endRepair(RepairEnd::ToCleaning),
                              [](const QSqlDatabase& db) { return releasePickedRooms(db); }};
    for (const Change& change : changes) {
        const StateChangeResult result = change(hotel.main());
        EXPECT_EQ(result.outcome, StateChangeOutcome::Failed);
        // The driver's message names the missing table, so finding that name shows that its text
        // was passed on.
        EXPECT_TRUE(result.error.contains(QStringLiteral("kfztk"))) << result.error.toStdString();
    }
    // The repair change ran too and must not leave a record when the room's state could not be
    // set.
    EXPECT_EQ(repairRecords(), 0);
}

TEST(RoomStateSql, EachChangeOfOneRoomFindsItByItsIndex)
{
    // The words looked for below are those of SQLite's plans; another database describes its plans
    // differently.
    SQLITE_ONLY_TEST("SQLite's query plans");
    HotelFixture hotel;
    for (const char* sql : {RoomStateSql::kSetShownState, RoomStateSql::kSetShownStateUninspected,
                            RoomStateSql::kPick, RoomStateSql::kOccupy}) {
        // Names the statement in a failure, since the loop runs the same checks on four of them.
        SCOPED_TRACE(sql);
        const QString statement = QString::fromUtf8(sql);
        QVariantList values;
        // Binds one value for each question mark, so the loop fits statements with different
        // numbers of parameters. The values themselves are not looked at.
        for (qsizetype i = 0; i < statement.count(QLatin1Char('?')); ++i)
            values << QStringLiteral("1");
        QSqlQuery plan = execOrFail(hotel.main(), QStringLiteral("EXPLAIN QUERY PLAN ") + statement, values);
        QStringList steps;
        // Column 3 of SQLite's plan rows holds the readable step.
        while (plan.next())
            steps << plan.value(3).toString();
        const QString text = steps.join(QLatin1Char('\n'));
        // A step that finds rows through an index reads SEARCH ... USING INDEX, while SCAN means
        // walking through the whole table. Both checks are needed because a plan can have several
        // steps.
        EXPECT_TRUE(text.contains(QStringLiteral("USING INDEX"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("SCAN"))) << text.toStdString();
    }
}
