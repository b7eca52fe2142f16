#pragma once
// The manager's map of every room: one cell per room in 客房号 order (text order, so "1001"
// comes before "201"), ten to a row, the rows sharing the 586-pixel height of the area.

#include "schema/result.h"

#include <QColor>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace RoomStatusMapSql {
// Each room with its first stay row by rid (NULLs when it has none).
inline constexpr auto kRooms = R"(SELECT "k"."客房号", "k"."客房状态",
       "s"."rid" AS "stayRid", "s"."所开房间号", "s"."客人姓名", "s"."付款方式", "s"."预收款"
FROM "kfztk" AS "k"
LEFT JOIN "krrzk" AS "s" ON "s"."rid" =
    (SELECT MIN("f"."rid") FROM "krrzk" AS "f" WHERE "f"."所开房间号" = "k"."客房号")
ORDER BY "k"."客房号" ASC, "k"."rid" ASC)";
}  // namespace RoomStatusMapSql

enum class RoomLabelFont { Default, RedBold, AquaBold };

struct RoomCell {
    QString room;
    QRect rect;
    // Invalid: the default colour of a flat panel.
    QColor colour;
    // Lines end in LF then CR, as stored for the label; the window shows them as line breaks.
    QString text;
    RoomLabelFont font = RoomLabelFont::Default;
};

inline constexpr int kRoomCellWidth = 90;
inline constexpr int kRoomMapRowSpan = 586;

// The rectangle of cell k of n.
QRect roomCellRect(int k, int n);

Result<std::vector<RoomCell>> roomStatusMap(const QSqlDatabase& main);
