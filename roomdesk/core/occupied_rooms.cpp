/*
 * Reads what a room picker needs from the room table kfztk, the stay table krrzk and one setting
 * in ywdbh. It writes nothing; the occupied list supplies the rid that readPickedOrderRoom takes,
 * and the 是否查房 text read there goes to inspectionBlocksOrders.
 */
#include "roomdesk/core/occupied_rooms.h"

#include "schema/row_reader.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kOccupiedRooms =
    R"(SELECT "rid", "客房号", "是否查房" FROM "kfztk" WHERE "客房状态" = ? ORDER BY "客房号", "rid")";
constexpr auto kPickedRoom =
    R"(SELECT "客房号", "房间类型", "房间单价", "客房状态", "是否查房" FROM "kfztk" WHERE "rid" = ?)";
constexpr auto kStayRoomOf =
    R"(SELECT "客人姓名", "开房时间", "开房价", "业务单编号" FROM "krrzk"
       WHERE "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kInspectionInUse = R"(SELECT "使用查房功能" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";

}  // namespace

SqlResult occupiedRoomList(const QSqlDatabase& main)
{
    return runSql(main, kOccupiedRooms, {RoomState::occupied});
}

// Ends in one of three ways: a failure, success with no value when the rid no longer exists, or
// the room, with hasStay false when it has no stay row.
Result<std::optional<PickedOrderRoom>> readPickedOrderRoom(const QSqlDatabase& main, qint64 roomKey)
{
    using Picked = Result<std::optional<PickedOrderRoom>>;
    auto room = readFirstRow(runSql(main, kPickedRoom, {roomKey}), [](RowReader& row) {
        PickedOrderRoom picked;
        picked.room = row.text("客房号");
        picked.type = row.text("房间类型");
        picked.price = row.number("房间单价");
        picked.state = row.text("客房状态");
        picked.inspected = row.text("是否查房");
        return picked;
    });
    if (!room.ok() || !room.value)
        return room;
    PickedOrderRoom& picked = *room.value;
    // picked refers into room, so the stay fields filled in here are returned with it. The true
    // returned by the reader is a mere placeholder.
    const auto stay = readFirstRow(runSql(main, kStayRoomOf, {picked.room}), [&picked](RowReader& row) {
        picked.hasStay = true;
        picked.guestName = row.text("客人姓名");
        picked.checkInTime = row.text("开房时间");
        picked.openingPrice = row.number("开房价");
        picked.stayNumber = row.integer("业务单编号");
        return true;
    });
    if (!stay.ok())
        return Picked::failure(stay.error);
    return room;
}

Result<bool> inspectionBlocksOrders(const QSqlDatabase& main, const QString& inspectedMark)
{
    // A room without the mark is answered without reading the setting.
    if (inspectedMark != Mark::inspected)
        return {false, QString()};
    const Result<QVariant> inUse = queryScalar(main, kInspectionInUse, "使用查房功能");
    if (!inUse.ok())
        return Result<bool>::failure(inUse.error);
    // A NULL setting converts to 0 and blocks nothing; neither does 2.
    return {inUse.value.toLongLong() == 1, QString()};
}
