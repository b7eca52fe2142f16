/*
 * Moves rooms between states with single UPDATE statements on kfztk. The public functions choose a
 * statement and its values, and three small helpers run it and turn the error or the number of
 * changed rows into an outcome. A statement for one room tests the old state in its WHERE and sets
 * the new one in the same step, so no separate read can go stale in between. Values are bound by
 * position, so the order of each list must follow the question marks of its statement.
 */
#include "roomdesk/core/room_states.h"

#include "roomdesk/core/state_pictures.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

// No room number stands in this WHERE, so one run reaches every row in the state bound second.
constexpr auto kReleasePicks = R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房状态" = ?)";

// One statement whose WHERE holds the shown state: no row changed means another program
// changed the room first.
StateChangeResult conditional(const QSqlDatabase& main, const char* sql, const QVariantList& values)
{
    SqlResult update = runSql(main, QString::fromUtf8(sql), values);
    if (!update.ok())
        return {StateChangeOutcome::Failed, update.error};
    // SQLite counts the rows the WHERE matched, so zero means that no row has both this number and
    // this state. A count above zero is Changed here; exactlyOne is the stricter form.
    if (update.query.numRowsAffected() == 0)
        return {StateChangeOutcome::ChangedElsewhere, {}};
    return {StateChangeOutcome::Changed, {}};
}

// Exactly one row: a room number two rows share is no room to change (the caller rolls back).
StateChangeResult exactlyOne(const QSqlDatabase& main, const char* sql, const QVariantList& values)
{
    SqlResult update = runSql(main, QString::fromUtf8(sql), values);
    if (!update.ok())
        return {StateChangeOutcome::Failed, update.error};
    // With a count of 2 both rows are already written at this point, so only the caller's rollback
    // undoes them. A count of 0 has written nothing.
    if (update.query.numRowsAffected() != 1)
        return {StateChangeOutcome::ChangedElsewhere, {}};
    return {StateChangeOutcome::Changed, {}};
}

StateChangeResult unconditional(const QSqlDatabase& main, const char* sql, const QVariantList& values)
{
    SqlResult update = runSql(main, QString::fromUtf8(sql), values);
    if (!update.ok())
        return {StateChangeOutcome::Failed, update.error};
    // The row count is not looked at: with no room to release, zero changed rows are still a
    // success.
    return {StateChangeOutcome::Changed, {}};
}

StateChangeResult changeShownState(const QSqlDatabase& main, const QString& room, const QString& shownState,
                                   const QString& newState)
{
    // The new state is bound first because SET comes before WHERE, although it is the last
    // parameter. For sendRoomToCleaning the list is 清扫中, the room, 清洁.
    return conditional(main, RoomStateSql::kSetShownState, {newState, room, shownState});
}

}  // namespace

StateChangeResult sendRoomToCleaning(const QSqlDatabase& main, const QString& room)
{
    return changeShownState(main, room, RoomState::clean, RoomState::cleaning);
}

StateChangeResult sendRoomToRepair(const QSqlDatabase& main, const QString& room, const QString& shownState,
                                   const QDateTime& systemNow)
{
    // The guard spans both writes, so each return before the commit takes back the state change
    // together with the record.
    TransactionGuard tx(main);
    if (!tx.begun())
        return {StateChangeOutcome::Failed, tx.error()};
    // The state changes first: if the room has left shownState, the function returns before a
    // repair record is inserted for it.
    const StateChangeResult state = changeShownState(main, room, shownState, RoomState::repair);
    if (state.outcome != StateChangeOutcome::Changed)
        return state;  // the guard rolls back
    // The repair stays open until its end is registered.
    SqlResult record = insertRow(main, DbFile::Main, QStringLiteral("wxjl"),
                                 {{QStringLiteral("客房号"), room},
                                  {QStringLiteral("报修时间"), DateTimeText::format(systemNow)},
                                  {QStringLiteral("修复时间"), DateTimeText::kOpenEndTime},
                                  {QStringLiteral("报修故障"), QStringLiteral(" ")},
                                  {QStringLiteral("维修备注"), QStringLiteral(" ")},
                                  {QStringLiteral("维修人员"), QStringLiteral(" ")}});
    if (!record.ok())
        return {StateChangeOutcome::Failed, record.error};
    if (!tx.commit())
        return {StateChangeOutcome::Failed, tx.error()};
    return {StateChangeOutcome::Changed, {}};
}

StateChangeResult pickRoom(const QSqlDatabase& main, const QString& room, const QString& billingMode)
{
    // A billing mode other than byHour, an empty one included, gets the pictures of a daily room.
    const bool hourly = billingMode == BillingMode::byHour;
    // The three pictures are bound right after the state, in the order 客房图1 to 客房图3. An hourly
    // room gets HourlyRoom, DepositSufficient and DueToLeave; a daily one gets DailyRoom,
    // DepositSufficient and NormalStay.
    return exactlyOne(main, RoomStateSql::kPick,
                      {RoomState::opening,
                       statePictureBytes(hourly ? StatePicture::HourlyRoom : StatePicture::DailyRoom),
                       statePictureBytes(StatePicture::DepositSufficient),
                       statePictureBytes(hourly ? StatePicture::DueToLeave : StatePicture::NormalStay), room,
                       RoomState::clean});
}

StateChangeResult unpickRoom(const QSqlDatabase& main, const QString& room)
{
    // Only the state goes back. The pictures pickRoom wrote stay in the row.
    return changeShownState(main, room, RoomState::opening, RoomState::clean);
}

StateChangeResult releasePickedRooms(const QSqlDatabase& main)
{
    return unconditional(main, kReleasePicks, {RoomState::clean, RoomState::opening});
}

StateChangeResult occupyPickedRoom(const QSqlDatabase& main, const QString& room)
{
    // Mark::no is the value for 长途开通. The statement leaves the pictures alone, so those set by
    // pickRoom carry over into the stay.
    return exactlyOne(main, RoomStateSql::kOccupy, {RoomState::occupied, Mark::no, room, RoomState::opening});
}

StateChangeResult finishCleaning(const QSqlDatabase& main, const QString& room)
{
    return conditional(main, RoomStateSql::kSetShownStateUninspected, {RoomState::clean, room, RoomState::cleaning});
}

StateChangeResult finishRepair(const QSqlDatabase& main, const QString& room, RepairEnd end)
{
    if (end == RepairEnd::ToClean)
        return conditional(main, RoomStateSql::kSetShownStateUninspected, {RoomState::clean, room, RoomState::repair});
    return changeShownState(main, room, RoomState::repair, RoomState::cleaning);
}

StateChangeResult occupyCleanRoom(const QSqlDatabase& main, const QString& room, const QString& billingMode,
                                  bool depositShort)
{
    // Unlike kPick followed by kOccupy, this goes from 清洁 to 有客 in one statement, setting pictures
    // and switches together and leaving 长途开通 as it is.
    constexpr auto kOccupyClean =
        R"(UPDATE "kfztk" SET "客房状态" = ?, "开关1" = 0, "开关2" = 0, "开关3" = 0, "开关4" = 0,
               "客房图1" = ?, "客房图2" = ?, "客房图3" = ?
           WHERE "客房号" = ? AND "客房状态" = ?)";
    const bool hourly = billingMode == BillingMode::byHour;
    // The second picture follows depositShort here, where pickRoom always binds DepositSufficient.
    return conditional(main, kOccupyClean,
                       {RoomState::occupied,
                        statePictureBytes(hourly ? StatePicture::HourlyRoom : StatePicture::DailyRoom),
                        statePictureBytes(depositShort ? StatePicture::DepositShort : StatePicture::DepositSufficient),
                        statePictureBytes(hourly ? StatePicture::DueToLeave : StatePicture::NormalStay), room,
                        RoomState::clean});
}

StateChangeResult leaveChangedRoom(const QSqlDatabase& main, const QString& room, RoomAfterChange after)
{
    // Both branches expect 有客, so a second call for the same room finds it already moved and
    // returns ChangedElsewhere.
    if (after == RoomAfterChange::Clean)
        return conditional(main, RoomStateSql::kSetShownStateUninspected, {RoomState::clean, room, RoomState::occupied});
    return changeShownState(main, room, RoomState::occupied, RoomState::cleaning);
}
