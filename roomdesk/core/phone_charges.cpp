/*
 * Sums call amounts from hfzk, for all stay rooms by krrzk rid or for one room with a given
 * check-in time. Both queries go from the room number through 客房代码 to the call's 分机号. The time
 * limits are bound as text, so they must have the format of the stored times to compare correctly.
 */
#include "roomdesk/core/phone_charges.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// NOT EXISTS keeps only the kfztk row with the lowest rid; otherwise a room listed twice could
// have its calls added twice. The inner joins leave out rooms without calls, so they have no entry
// in the result.
constexpr auto kStayRoomCharges =
    R"(SELECT k."rid" AS "rid", SUM(h."话费") AS "sum"
       FROM "krrzk" k
       JOIN "kfztk" f ON f."客房号" = k."所开房间号"
       JOIN "hfzk" h ON h."分机号" = f."客房代码"
       WHERE h."结束时间" > k."开房时间" AND h."结束时间" < ?
         AND NOT EXISTS (SELECT 1 FROM "kfztk" e WHERE e."客房号" = f."客房号" AND e."rid" < f."rid")
       GROUP BY k."rid")";
// The bound number switches the last filter: 0 lets all amounts through, 1 only those above 0.
// Calls of 5 and -2 sum to 3 with 0 and to 5 with 1.
constexpr auto kRoomCharge =
    R"(SELECT SUM(h."话费") AS "sum"
       FROM "hfzk" h
       WHERE h."分机号" = (SELECT "客房代码" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)
         AND h."结束时间" > ? AND h."结束时间" < ? AND (? = 0 OR h."话费" > 0))";

}  // namespace

Result<QHash<qint64, double>> phoneChargesOfStayRooms(const QSqlDatabase& main, const QString& systemNow)
{
    using Charges = QHash<qint64, double>;
    struct Charge {
        qint64 rid;
        double sum;
    };
    const auto read = readRows(runSql(main, kStayRoomCharges, {systemNow}), [](RowReader& row) {
        return Charge{row.integer("rid"), row.number("sum")};
    });
    if (!read.ok())
        return Result<Charges>::failure(read.error);
    Charges charges;
    for (const Charge& charge : read.value)
        charges.insert(charge.rid, charge.sum);
    return {charges, QString()};
}

Result<double> phoneChargeOfRoom(const QSqlDatabase& main, const QString& room, const QString& checkInTime,
                                 const QString& systemNow, CallAmounts amounts)
{
    const int aboveZero = amounts == CallAmounts::AboveZero ? 1 : 0;
    const Result<QVariant> sum = queryScalar(main, kRoomCharge, "sum", {room, checkInTime, systemNow, aboveZero});
    if (!sum.ok())
        return Result<double>::failure(sum.error);
    return {sum.value.toDouble(), QString()};
}
