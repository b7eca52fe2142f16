/*
 * Checks the recount of rooms by state and its four stored rows in kfztktj. The tests change room
 * states in kfztk, run writeRoomStateCounts and compare the counts it returns, the rows it says it
 * wrote and the updates a trigger saw. The trigger has to be in place before the first recount,
 * because its tally runs on through the whole test.
 */
#include "roomdesk/core/room_state_counts.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

void setState(const QSqlDatabase& db, const char* room, const QString& state)
{
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = ?"),
               {state, QString::fromLatin1(room)});
}

// Counts the rows the recount writes, through a trigger.
void countWrites(const QSqlDatabase& db)
{
    execOrFail(db, QStringLiteral("CREATE TABLE \"writes\" (\"n\" INTEGER)"));
    execOrFail(db, QStringLiteral("CREATE TRIGGER \"count_writes\" AFTER UPDATE ON \"kfztktj\" "
                                  "BEGIN INSERT INTO \"writes\" VALUES (1); END"));
}

int writes(const QSqlDatabase& db)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"writes\"")).toInt();
}

}  // namespace

TEST(RoomStateCounts, RecountWritesOnlyTheChangedRowsAndSkipsOpening)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);  // 30 clean rooms
    countWrites(hotel.main());
    RoomStateCountResult first = writeRoomStateCounts(hotel.main());
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    // The second count is the clean rooms and the last the occupied ones. Only the clean row
    // changes, so one update is seen.
    EXPECT_EQ(first.counts, (RoomStateCounts{0, 30, 0, 0}));
    EXPECT_EQ(writes(hotel.main()), 1);

    // Nothing has changed since, so no row is written and the trigger's tally stays at 1.
    EXPECT_EQ(writeRoomStateCounts(hotel.main()).rowsWritten, 0);
    EXPECT_EQ(writes(hotel.main()), 1);

    setState(hotel.main(), "201", RoomState::occupied);
    setState(hotel.main(), "202", RoomState::opening);   // counted nowhere
    setState(hotel.main(), "203", QStringLiteral("有客 "));  // exact text only
    const RoomStateCountResult second = writeRoomStateCounts(hotel.main());
    // 30 - 3 = 27 clean rooms and 1 occupied. Room 203 has a blank after its state, so it matches
    // no counted state.
    EXPECT_EQ(second.counts, (RoomStateCounts{0, 27, 0, 1}));
    EXPECT_EQ(second.rowsWritten, 2);
    // The first recount's one update plus the two of this one.
    EXPECT_EQ(writes(hotel.main()), 3);
    EXPECT_EQ(readRoomStateCounts(hotel.main()).counts, second.counts);

    // AllRows writes the four rows even though the counts are the same.
    EXPECT_EQ(writeRoomStateCounts(hotel.main(), CountWrite::AllRows).rowsWritten, 4);
}

TEST(RoomStateCounts, ReportsAMissingCountRow)
{
    HotelFixture hotel;
    // With one of the four rows gone, both writing and reading must fail.
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kfztktj\" WHERE \"rid\" = 4"));
    EXPECT_FALSE(writeRoomStateCounts(hotel.main()).ok());
    EXPECT_FALSE(readRoomStateCounts(hotel.main()).ok());
}
