/*
 * Keeps the running counters of a goods row in kfspk: stock, sales totals, cost and the current
 * shift's figures. Sales and give-backs share one signed update and then read the row again for
 * the low-stock warning; stock-in has its own update and no warning. Nothing here opens a
 * transaction or rolls back, so a failure after the update leaves the counters changed until the
 * caller undoes it.
 */
#include "roomdesk/core/stock_counters.h"

#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// The money totals are stored rounded as every computed amount is.
const QString kMoveCounters =
    sqlText(R"(UPDATE "kfspk" SET "数量" = "数量" - ?, "总销售额" = %1, "总销售数量" = "总销售数量" + ?,
              "本班消费数" = "本班消费数" + ?
       WHERE "ID" = ?)", roundedMoneySql(R"("总销售额" + ?)"));
const QString kStockIn =
    sqlText(R"(UPDATE "kfspk" SET "数量" = "数量" + ?, "总成本" = %1, "本班库存增加" = "本班库存增加" + ?
       WHERE "ID" = ?)", roundedMoneySql(R"("总成本" + ?)"));
constexpr auto kStockLevel = R"(SELECT "商品名称", "数量", "预警值" FROM "kfspk" WHERE "ID" = ?)";

// The rows one movement changed; signed quantity and amount: a give-back is a negative sale.
Result<int> move(const QSqlDatabase& main, qint64 goodsId, double quantity, double amount)
{
    // The values follow the placeholders: stock, sales amount, sales quantity, shift quantity, ID.
    // Giving back 2 pieces for 10 passes -2 and -10, so stock rises by 2 and the sales figures
    // fall.
    SqlResult moved = runSql(main, kMoveCounters, {quantity, amount, quantity, quantity, goodsId});
    if (!moved.ok())
        return Result<int>::failure(moved.error);
    return {moved.query.numRowsAffected(), QString()};
}

// The warning when the stored stock is at or below the goods' 预警值 (at the threshold already
// warns); empty otherwise.
Result<QString> lowStockWarning(const QSqlDatabase& main, qint64 goodsId)
{
    struct Level {
        QString name;
        double stock;
        double threshold;
    };
    const auto level = readFirstRow(runSql(main, kStockLevel, {goodsId}), [](RowReader& row) {
        return Level{row.text("商品名称"), row.number("数量"), row.number("预警值")};
    });
    if (!level.ok())
        return Result<QString>::failure(level.error);
    // A goods row that is not found gives no warning rather than a failure.
    if (level.value && level.value->stock <= level.value->threshold)
        return {StockText::lowStock(level.value->name), QString()};
    return {QString(), QString()};
}

}  // namespace

QString StockText::lowStock(const QString& goodsName)
{
    return QStringLiteral(" 商品名称： ") + goodsName + QStringLiteral("  库存过低，请通知相关人员增加库存！   ")
           + QStringLiteral("\n\r\n\r");
}

Result<QString> StockCounters::sell(const QSqlDatabase& main, qint64 goodsId, double quantity, double amount)
{
    const Result<int> moved = move(main, goodsId, quantity, amount);
    if (!moved.ok())
        return Result<QString>::failure(moved.error);
    // A sale must hit a goods row; an unknown ID changes nothing and is reported as a failure.
    if (moved.value == 0)
        return Result<QString>::failure(QStringLiteral("no goods row of ID %1").arg(goodsId));
    // Read after the update, so the warning judges the reduced stock: 12 in stock with a threshold
    // of 10 warns once 2 are sold.
    return lowStockWarning(main, goodsId);
}

Result<StockCounters::GivenBack> StockCounters::giveBack(const QSqlDatabase& main, qint64 goodsId, double quantity,
                                                         double amount)
{
    const Result<int> moved = move(main, goodsId, -quantity, -amount);
    if (!moved.ok())
        return Result<GivenBack>::failure(moved.error);
    // Unlike a sale, giving back goods that have no row is no failure; the default GivenBack tells
    // the caller so.
    if (moved.value == 0)
        return {GivenBack{}, QString()};
    const Result<QString> warning = lowStockWarning(main, goodsId);
    if (!warning.ok())
        return Result<GivenBack>::failure(warning.error);
    return {GivenBack{true, warning.value}, QString()};
}

Result<bool> StockCounters::stockIn(const QSqlDatabase& main, qint64 goodsId, double quantity, double unitCost)
{
    // The cost is rounded before it is added, and the sum is rounded again in the statement. An
    // unknown ID yields false, not an error.
    SqlResult moved = runSql(main, kStockIn, {quantity, roundMoney(unitCost * quantity), quantity, goodsId});
    if (!moved.ok())
        return Result<bool>::failure(moved.error);
    return {moved.query.numRowsAffected() > 0, QString()};
}
