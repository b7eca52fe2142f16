#pragma once
// What the order windows show (the pickers' occupied rooms, picked room and inspection text
// are in roomdesk/core/occupied_rooms.h): the item lists with their store or class filter, an
// item's commissions, the room's pending lines. Every value is bound; a title-click sort
// reaches the ORDER BY only as one of the grid's own fields.

#include "platform/grid_sort.h"
#include "roomdesk/core/occupied_rooms.h"
#include "roomdesk/inhouse/room_order.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace RoomOrderText {
inline const QString allStores = QStringLiteral("所有部门仓库");
inline const QString allClasses = QStringLiteral("所有服务类别");
}  // namespace RoomOrderText

// The filter entries after "所有部门仓库" / "所有服务类别": bmmc.部门名称 or fwlb.服务类别, table order.
Result<QStringList> itemFilterEntries(const QSqlDatabase& main, OrderKind kind);

// The items under the filter (an "all" entry shows every item), by sort; ID first.
// Goods: ID, 商品名称, 所属部门, 价格, 数量, 代码. Services: ID, 服务名称, 代码, 服务类别, 收费类别, 价格.
SqlResult itemList(const QSqlDatabase& main, OrderKind kind, const QString& filterEntry, const SortChoice& sort);
// The list's own order: by 代码 as text.
SortChoice defaultItemSort();

// 提成金额1-3 of the item; zeros when it is gone.
Result<std::array<double, 3>> itemCommissions(const QSqlDatabase& main, OrderKind kind, qint64 itemId);

// The room's pending lines, rid first, by sort (table order when the field is not a column).
SqlResult pendingLineList(const QSqlDatabase& main, OrderKind kind, const QString& room, const SortChoice& sort);
