/*
 * Sums the pending lines of the three consumption tables, either for one room as a single row or
 * for all stay rooms in one grouped query. The grouped query tags its sums with a kind, 1 for
 * goods, 2 for services and 3 for damages, and a loop folds the rows of a room into one
 * PendingTotals.
 */
#include "roomdesk/core/pending_totals.h"

#include "platform/text_format.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// Separate subqueries keep the tables apart: joined on the room, 2 goods lines and 3 service lines
// would count each goods amount three times.
constexpr auto kRoomSums =
    R"(SELECT (SELECT SUM("合计") FROM "splsk" WHERE "房间号" = ?) AS "goods",
              (SELECT SUM("合计") FROM "fwlsk" WHERE "房间号" = ?) AS "services",
              (SELECT SUM("合计") FROM "shlsk" WHERE "房间号" = ?) AS "damages")";
// IN, unlike a join, does not double a room's sum when krrzk holds two rows for it.
constexpr auto kStayRoomSums =
    R"(SELECT 1 AS "kind", "房间号", SUM("合计") AS "sum" FROM "splsk"
       WHERE "房间号" IN (SELECT "所开房间号" FROM "krrzk") GROUP BY "房间号"
       UNION ALL
       SELECT 2, "房间号", SUM("合计") FROM "fwlsk"
       WHERE "房间号" IN (SELECT "所开房间号" FROM "krrzk") GROUP BY "房间号"
       UNION ALL
       SELECT 3, "房间号", SUM("合计") FROM "shlsk"
       WHERE "房间号" IN (SELECT "所开房间号" FROM "krrzk") GROUP BY "房间号")";

}  // namespace

Result<PendingTotals> pendingTotalsOfRoom(const QSqlDatabase& main, const QString& room)
{
    const auto sums = readFirstRow(runSql(main, kRoomSums, {room, room, room}), [](RowReader& row) {
        return PendingTotals{row.number("goods"), row.number("services"), row.number("damages")};
    });
    if (!sums.ok())
        return Result<PendingTotals>::failure(sums.error);
    return {sums.value.value_or(PendingTotals{}), QString()};
}

Result<QHash<QString, PendingTotals>> pendingTotalsOfStayRooms(const QSqlDatabase& main)
{
    using Totals = QHash<QString, PendingTotals>;
    struct Sum {
        qint64 kind;
        QString room;
        double sum;
    };
    const auto sums = readRows(runSql(main, kStayRoomSums), [](RowReader& row) {
        return Sum{row.integer("kind"), row.text("房间号"), row.number("sum")};
    });
    if (!sums.ok())
        return Result<Totals>::failure(sums.error);
    Totals totals;
    for (const Sum& sum : sums.value) {
        // The first row of a room inserts zero totals, and later rows fill in their own figure:
        // kind 1 with 30 and kind 3 with 5 leave goods 30, services 0, damages 5.
        PendingTotals& room = totals[sum.room];
        (sum.kind == 1 ? room.goods : sum.kind == 2 ? room.services : room.damages) = sum.sum;
    }
    return {totals, QString()};
}

QString pendingTotalText(double total)
{
    return numberText(total);
}
