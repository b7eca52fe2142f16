#include "roomdesk/checkin/reservation_reminders.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kUnmarkAll = R"(UPDATE "ydk" SET "标志" = 0)";
// The bounds are texts of the stored shape; an empty lower bound lets every arrival through.
constexpr auto kMarkArrivals = R"(UPDATE "ydk" SET "标志" = 1 WHERE "预订有效否" = ? AND EXISTS (
    SELECT 1 FROM "ydfxk" WHERE "ydfxk"."预订单号" = "ydk"."预订单号"
    AND "ydfxk"."入住日期" >= ? AND "ydfxk"."入住日期" <= ?))";
constexpr auto kMarked = R"(SELECT "预订单号", "预订人姓名", "联系电话", "地址", "备注", "单位",
    "登记操作员", "预订登记时间" FROM "ydk" WHERE "标志" = 1 ORDER BY "rid")";

}  // namespace

QString ReminderText::roomCountText(int rooms)
{
    return QStringLiteral("预订房间列表：   共   ") + QString::number(rooms) + QStringLiteral("   间  ");
}

Result<std::vector<ReservationRow>> markReminders(const QSqlDatabase& main, ReservationRules::ReminderList list,
                                                  const QDate& today)
{
    using Rows = Result<std::vector<ReservationRow>>;
    const ReservationRules::ReminderBounds bounds = ReservationRules::reminderBounds(list, today);
    TransactionGuard tx(main);
    if (!tx.begun())
        return Rows::failure(tx.error());
    if (const SqlResult unmarked = runSql(main, kUnmarkAll); !unmarked.ok())
        return Rows::failure(unmarked.error);
    // A null text would bind as NULL, which no arrival passes: the open bound is the empty text.
    const QString from = bounds.from.isEmpty() ? QStringLiteral("") : bounds.from;
    if (const SqlResult marked = runSql(main, kMarkArrivals, {Mark::yes, from, bounds.to}); !marked.ok())
        return Rows::failure(marked.error);
    Rows rows = readRows(runSql(main, kMarked), reservationRowFrom);
    if (!rows.ok())
        return rows;
    if (!tx.commit())
        return Rows::failure(tx.error());
    return rows;
}
