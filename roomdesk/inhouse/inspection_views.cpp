/*
 * Supplies the queries behind the inspection lists as KeyedQuery values. Each function only packs
 * a constant SELECT with its settings; nothing runs here, and the one placeholder in each text is
 * filled by whoever runs the query.
 */
#include "roomdesk/inhouse/inspection_views.h"

#include "schema/vocabulary.h"

namespace {

// The state is a bound value, so the list shows occupied rooms only when the caller supplies that
// state.
constexpr auto kOccupiedRooms =
    R"(SELECT "rid", "客房号", "房间类型", "是否查房", "客房图1", "客房图2", "客房图3" FROM "kfztk" WHERE "客房状态" = ?)";
// A room's pending lines; the value is the room.
constexpr auto kPendingGoods =
    R"(SELECT "rid", "消费商品名称", "单价", "数量", "合计", "点单员", "点单时间" FROM "splsk" WHERE "房间号" = ?)";
constexpr auto kPendingServices =
    R"(SELECT "rid", "服务消费名称", "单价", "数量", "合计", "点单员", "点单时间" FROM "fwlsk" WHERE "房间号" = ?)";
constexpr auto kPendingDamages =
    R"(SELECT "rid", "房间设施损坏现象", "损坏数量", "赔偿金额", "合计", "点单员", "点单时间" FROM "shlsk"
       WHERE "房间号" = ?)";

}  // namespace

KeyedQuery occupiedRoomsView()
{
    return {kOccupiedRooms, QStringLiteral(R"("客房号")"), QStringLiteral("客房号"),
            {{QStringLiteral("客房号"), QStringLiteral("房间号")}, {QStringLiteral("是否查房"), QStringLiteral("查房")}}};
}

KeyedQuery pendingGoodsView()
{
    return {kPendingGoods, QString(), QStringLiteral("rid"), {}};
}

KeyedQuery pendingServicesView()
{
    return {kPendingServices, QString(), QStringLiteral("rid"), {}};
}

KeyedQuery pendingDamagesView()
{
    return {kPendingDamages, QString(), QStringLiteral("rid"), {}};
}
