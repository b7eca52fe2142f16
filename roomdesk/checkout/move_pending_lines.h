#pragma once
// MovePendingLines: a leaving room's pending goods, service and damage lines (splsk, fwlsk,
// shlsk) become settled rows, as the settlement and the room change both need it:
//   goods    -> spxfzk, and an sptc row per commission person with an amount above 0;
//   services -> fwzk, and an fwtc row per such person;
//   damages  -> pczk.
// Each line carrying a voucher records its use (VoucherUse), and the moved line is deleted.
//
// Lines belong to the room by its number alone, whatever their stay: each settled row keeps
// its own line's 业务单编号. Lines of other rooms are left alone.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class SystemClock;

// The reads of a room's lines, public so that the tests ask SQLite for their plans.
namespace PendingLinesSql {
// Served by the pending tables' index on 房间号.
inline constexpr const char* kGoodsLines =
    R"(SELECT "rid", "业务单编号", "房间号", "消费商品名称", "所属部门", "商品类别", "单价", "数量", "合计",
              "单据编号", "点单时间", "提成1工号", "提成1姓名", "提成1金额", "提成2工号", "提成2姓名",
              "提成2金额", "提成3工号", "提成3姓名", "提成3金额"
       FROM "splsk" WHERE "房间号" = ? ORDER BY "rid")";
inline constexpr const char* kServiceLines =
    R"(SELECT "rid", "业务单编号", "房间号", "服务消费名称", "服务类别", "单价", "数量", "合计",
              "单据编号", "点单时间", "提成1工号", "提成1姓名", "提成1金额", "提成2工号", "提成2姓名",
              "提成2金额", "提成3工号", "提成3姓名", "提成3金额"
       FROM "fwlsk" WHERE "房间号" = ? ORDER BY "rid")";
inline constexpr const char* kDamageLines =
    R"(SELECT "rid", "业务单编号", "房间号", "房间设施损坏现象", "损坏数量", "赔偿金额", "合计", "单据编号",
              "点单时间"
       FROM "shlsk" WHERE "房间号" = ? ORDER BY "rid")";
}  // namespace PendingLinesSql

// Joins the caller's transaction (or runs in its own), so a failure anywhere leaves every
// line pending. consumptionTime is the 消费日期 of the goods and service rows: the settlement
// passes the list row's 退房时间; without one, each line takes the system clock as it moves
// (the room change). The voucher rows always take the system clock. The number of lines
// moved, or the driver's text with the step.
Result<int> MovePendingLines(const QSqlDatabase& main, const QString& room,
                             const std::optional<QString>& consumptionTime, const SystemClock& systemClock,
                             const QString& operatorTag);
