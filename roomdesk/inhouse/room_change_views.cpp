/*
 * Supplies the queries behind the two lists of the room-change window and the filter values the
 * clean-room query is bound with.
 */
#include "roomdesk/inhouse/room_change_views.h"

#include "roomdesk/inhouse/room_change.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kOccupiedRooms =
    R"(SELECT "rid", "所开房间号", "开房价", "房间类型", "是否查房", "业务单编号" FROM "krrzk")";
constexpr auto kCleanRooms =
    R"(SELECT "rid", "客房号", "房间类型" FROM "kfztk" WHERE "客房状态" = ? AND (? = 1 OR "房间类型" = ?))";

}  // namespace

KeyedQuery roomChangeOccupiedView()
{
    return {kOccupiedRooms, QString(), QStringLiteral("rid"), {}};
}

KeyedQuery roomChangeCleanView()
{
    return {kCleanRooms, QStringLiteral(R"("客房号" DESC)"), QStringLiteral("客房号"), {}};
}

QVariantList cleanRoomFilter(const QString& typeEntry)
{
    const bool allTypes = typeEntry == RoomChangeText::allTypes;
    // With "标准间" the values are clean, 0, "标准间" and the type must match; with the all-types entry
    // the 1 makes the type test true.
    return {RoomState::clean, allTypes ? 1 : 0, typeEntry};
}
