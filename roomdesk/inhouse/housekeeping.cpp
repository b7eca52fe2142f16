/*
 * Writes housekeeping registrations to the database, each as a body run by inTransaction, which
 * commits only when the returned result has its committed flag set. A body therefore steers the
 * transaction by what it returns: failed, refused and a plain changedElsewhere all end without a
 * commit. The registrations for occupied rooms go through onOccupiedRoom, which reads the room
 * again before writing, while cleaning and repair leave the state check to finishCleaning and
 * finishRepair. A missing cleaner is refused before a transaction begins.
 */
#include "roomdesk/inhouse/housekeeping.h"

#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>

namespace {

// The wage is the room's as it stands when the cleaning is written.
constexpr auto kWriteCleaning = R"(INSERT INTO "bj" ("房间号", "保洁员", "清洁时间", "保洁工费", "备注")
    SELECT "客房号", ?, ?, "保洁工费", ? FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kReadRoomState =
    R"(SELECT "客房状态", "是否查房" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";
// A repair is open while its 修复时间 equals the open-end constant bound as the second value; there is
// no separate flag.
constexpr auto kReadOpenRepair = R"(SELECT "rid", "客房号", "报修时间", "报修故障", "维修备注", "维修人员"
    FROM "wxjl" WHERE "客房号" = ? AND "修复时间" = ? ORDER BY "rid" LIMIT 1)";
// Overwriting 修复时间 is what closes the repair: the row then no longer matches kReadOpenRepair. The
// rid is bound last.
constexpr auto kCloseRepair = R"(UPDATE "wxjl" SET "修复时间" = ?, "报修故障" = ?, "维修备注" = ?, "维修人员" = ?,
    "维修费用" = ? WHERE "rid" = ?)";
constexpr auto kMarkRoom = R"(UPDATE "kfztk" SET "是否查房" = ?, "查房人员" = ? WHERE "客房号" = ? AND "客房状态" = ?)";
// With no stay row the subquery yields NULL, and a comparison with NULL matches nothing, so the
// update changes no row and still succeeds.
constexpr auto kMarkStay = R"(UPDATE "krrzk" SET "是否查房" = ?
    WHERE "rid" = (SELECT "rid" FROM "krrzk" WHERE "所开房间号" = ? ORDER BY "rid" LIMIT 1))";

const QString kRegisteredBy = QStringLiteral("   登记人员：");

HousekeepingResult refused(const QString& text)
{
    return {HousekeepingOutcome::Refused, text, {}, false};
}

HousekeepingResult failed(const QString& error)
{
    return {HousekeepingOutcome::Failed, HousekeepingText::failed, error, false};
}

// Passing true makes inTransaction commit although the outcome is no success; cleanRooms needs
// that to keep its release of picked rooms.
HousekeepingResult changedElsewhere(bool committed = false)
{
    return {HousekeepingOutcome::ChangedElsewhere, RoomStateText::changed, {}, committed};
}

// The flag is set before the commit takes place and acts as the request for it; inTransaction
// replaces the result if the commit fails.
HousekeepingResult committed(const QString& text)
{
    return {HousekeepingOutcome::Committed, text, {}, true};
}

struct StoredRoom {
    QString state;
    QVariant mark;  // NULL stays NULL: it is no blank
};

Result<std::optional<StoredRoom>> readRoom(const QSqlDatabase& main, const QString& room)
{
    return readFirstRow(runSql(main, kReadRoomState, {room}),
                        [](RowReader& row) { return StoredRoom{row.text("客房状态"), row.value("是否查房")}; });
}

// Everything after the begin of a registration's transaction; the guard rolls back whatever
// does not reach the commit.
template <typename Body>
HousekeepingResult inTransaction(const QSqlDatabase& main, Body body)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    HousekeepingResult result = body();
    if (!result.committed)
        return result;
    if (!tx.commit())
        return failed(tx.error());
    return result;
}

// The occupied room as stored, inside the transaction: its state first, then its mark.
template <typename Write>
HousekeepingResult onOccupiedRoom(const QSqlDatabase& main, const QString& room, Write write)
{
    return inTransaction(main, [&]() -> HousekeepingResult {
        const Result<std::optional<StoredRoom>> stored = readRoom(main, room);
        if (!stored.ok())
            return failed(stored.error);
        // A room number that no longer exists counts as changed elsewhere, just like a room in
        // another state.
        if (!stored.value || stored.value->state != RoomState::occupied)
            return changedElsewhere();
        return write(*stored.value);
    });
}

}  // namespace

// Moves each room on first and writes its record second, so a skipped room gets no bj row. Say
// three rooms are asked for in mode AllRooms and one has changed: cleaned ends at 2 and the result
// is Committed. If all three have changed it stays 0, the picks are released and the transaction
// still commits, with the outcome ChangedElsewhere.
HousekeepingResult cleanRooms(const QSqlDatabase& main, const CleaningRequest& request, const QDateTime& systemNow)
{
    if (request.cleaner.isEmpty())
        return refused(HousekeepingText::noCleaner);
    QStringList rooms = request.rooms;
    // Text order, not numeric: "1201" comes before "305" because '1' sorts before '3'.
    std::sort(rooms.begin(), rooms.end());
    const QString note = request.note + kRegisteredBy + request.operatorCaption;
    const QString now = DateTimeText::format(systemNow);
    return inTransaction(main, [&]() -> HousekeepingResult {
        PreparedStatement writeCleaning(main, kWriteCleaning);
        int cleaned = 0;
        for (const QString& room : rooms) {
            const StateChangeResult state = finishCleaning(main, room);
            // An error on a later room also undoes the rooms cleaned before it in this loop, since
            // they share the transaction.
            if (state.outcome == StateChangeOutcome::Failed)
                return failed(state.error);
            if (state.outcome == StateChangeOutcome::ChangedElsewhere) {
                if (request.mode == CleaningMode::CurrentRoom)
                    return changedElsewhere();
                continue;  // cleaned or let by another desk meanwhile
            }
            if (const Result<int> row = writeCleaning.run({request.cleaner, now, note, room}); !row.ok())
                return failed(row.error);
            ++cleaned;
        }
        // In mode CurrentRoom this is true only for an empty room list, since a changed room has
        // already returned from the loop; no picks are released then.
        if (cleaned == 0 && request.mode == CleaningMode::CurrentRoom)
            return changedElsewhere();
        // Picks of check-ins being entered anywhere in the house go back to "清洁" too.
        if (const StateChangeResult release = releasePickedRooms(main); release.outcome == StateChangeOutcome::Failed)
            return failed(release.error);
        return cleaned == 0 ? changedElsewhere(true) : committed(HousekeepingText::cleaned);
    });
}

// The stored mark is ignored and only the occupied state counts, so the same stay can get several
// cleaning records.
HousekeepingResult recordOccupiedCleaning(const QSqlDatabase& main, const QString& room, const QString& cleaner,
                                          const QString& operatorCaption, const QDateTime& systemNow)
{
    if (cleaner.isEmpty())
        return refused(HousekeepingText::noCleanerOccupied);
    return onOccupiedRoom(main, room, [&](const StoredRoom&) -> HousekeepingResult {
        // This window has no note of its own.
        const SqlResult row = runSql(main, kWriteCleaning,
                                     {cleaner, DateTimeText::format(systemNow), kRegisteredBy + operatorCaption, room});
        if (!row.ok())
            return failed(row.error);
        return committed(HousekeepingText::cleaned);
    });
}

Result<std::optional<OpenRepair>> readOpenRepair(const QSqlDatabase& main, const QString& room)
{
    return readFirstRow(runSql(main, kReadOpenRepair, {room, DateTimeText::kOpenEndTime}), [](RowReader& row) {
        return OpenRepair{row.integer("rid"),       row.text("客房号"),   row.text("报修时间"),
                          row.text("报修故障"), row.text("维修备注"), row.text("维修人员")};
    });
}

// The shown record is compared by rid: if 41 was on screen and the room's first open repair is now
// 57, nothing is written. The room's state moves before the repair row is closed, and an error in
// the second step rolls the first back.
HousekeepingResult endRepair(const QSqlDatabase& main, const RepairEndRequest& request, const QDateTime& systemNow)
{
    return inTransaction(main, [&]() -> HousekeepingResult {
        // Another desk may have closed the shown record and a new repair begun since.
        const Result<std::optional<OpenRepair>> open = readOpenRepair(main, request.room);
        if (!open.ok())
            return failed(open.error);
        if (!open.value || open.value->rid != request.repairRid)
            return changedElsewhere();
        const StateChangeResult state = finishRepair(main, request.room, request.end);
        if (state.outcome == StateChangeOutcome::Failed)
            return failed(state.error);
        if (state.outcome == StateChangeOutcome::ChangedElsewhere)
            return changedElsewhere();
        const SqlResult close = runSql(main, kCloseRepair,
                                       {DateTimeText::format(systemNow), request.fault, request.note, request.repairer,
                                        request.cost, request.repairRid});
        if (!close.ok())
            return failed(close.error);
        return committed(HousekeepingText::repairEnded);
    });
}

namespace {

// Runs inside the caller's transaction, so a failure on the stay row also takes back the mark just
// written to the room.
HousekeepingResult writeMarks(const QSqlDatabase& main, const QString& room, const QString& mark,
                              const QString& inspector, const QString& text)
{
    if (const SqlResult roomRow = runSql(main, kMarkRoom, {mark, inspector, room, RoomState::occupied}); !roomRow.ok())
        return failed(roomRow.error);
    // A room without a stay row gets none made.
    if (const SqlResult stayRow = runSql(main, kMarkStay, {mark, room}); !stayRow.ok())
        return failed(stayRow.error);
    return committed(text);
}

}  // namespace

HousekeepingResult inspect(const QSqlDatabase& main, const QString& room, const QString& operatorTag)
{
    return onOccupiedRoom(main, room, [&](const StoredRoom& stored) -> HousekeepingResult {
        // A NULL mark becomes an empty string here, which differs from 查, so a room with an unset
        // mark can be inspected.
        if (stored.mark.toString() == InspectionMark::inspected)
            return refused(HousekeepingText::alreadyInspected);
        return writeMarks(main, room, InspectionMark::inspected, operatorTag, HousekeepingText::inspected);
    });
}

HousekeepingResult undoInspection(const QSqlDatabase& main, const QString& room)
{
    return onOccupiedRoom(main, room, [&](const StoredRoom& stored) -> HousekeepingResult {
        // Only one blank counts as not inspected: an empty or unset mark can be undone.
        if (!stored.mark.isNull() && stored.mark.toString() == InspectionMark::notInspected)
            return refused(HousekeepingText::notInspected);
        // The blank is passed twice, as the mark and as 查房人员, so the undo also wipes the
        // inspector's name.
        return writeMarks(main, room, InspectionMark::notInspected, InspectionMark::notInspected,
                          HousekeepingText::inspectionUndone);
    });
}
