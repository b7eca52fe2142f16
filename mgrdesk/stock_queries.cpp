/*
 * Builds the parameterised filters, lookups and lists behind the stock grids, and recomputes the
 * averages and gross profit stored in kfspk. Each filter function pairs criteria with SQL
 * condition fragments in a CriteriaFilter, meant to go with the selects, which carry no WHERE of
 * their own. The lookups run a fixed statement and hand back a Result, so a driver error stays
 * distinct from an empty answer. The cost computation is the one writer here: it reads the rows,
 * updates them inside a transaction, and reports through the message service once that
 * transaction's scope has ended.
 */
#include "mgrdesk/stock_queries.h"

#include "platform/message_service.h"
#include "schema/failure_cause.h"
#include "schema/prepared_statement.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <cmath>
#include <vector>

const char kStockQueryRows[] = R"(SELECT "ID" AS "rid", "代码", "商品名称", "所属部门", "商品类别", "价格", "数量", "总成本",
 "总销售数量", "总销售额", "预警值" FROM "kfspk")";
const char kCostAnalysisRows[] = R"(SELECT "ID" AS "rid", "代码", "商品名称", "所属部门", "商品类别", "价格", "数量", "总成本",
 "平均成本", "总销售数量", "总销售额", "平均售价", "毛利" FROM "kfspk")";
const char kGoodsSalesRows[] = R"(SELECT "rid", "商品名称", "消费价格", "数量", "消费金额", "消费日期", "所属部门",
 "商品类别" FROM "spxfzk")";
const char kStockMovementRows[] = R"(SELECT "rid", "采购单号", "退货单号", "领料单号", "报损报溢单号", "调拨单号",
 "商品名称", "所属仓库", "单价", "数量", "金额", "报损报溢类型", "原仓库", "时间" FROM "cgdmx")";

namespace {

constexpr auto kName = R"(("商品名称" = ?))";
constexpr auto kCode = R"(("代码" = ?))";
constexpr auto kAbove = R"(("数量" > ?))";
constexpr auto kBelow = R"(("数量" < ?))";
constexpr auto kGoodsStore = R"(("所属部门" = ?))";
constexpr auto kGoodsType = R"(("商品类别" = ?))";
// One period criterion supplies both placeholders, start first, and both bounds are inclusive.
constexpr auto kSoldPeriod = R"(("消费日期" >= ?) AND ("消费日期" <= ?))";
constexpr auto kMovedPeriod = R"(("时间" >= ?) AND ("时间" <= ?))";
constexpr auto kLineStore = R"(("所属仓库" = ?))";
constexpr auto kLineType = R"(("类别" = ?))";
// The kinds' number columns, in the order of StockQueryText::documentKinds.
constexpr const char* kKindAbove[] = {R"(("采购单号" > 0))", R"(("退货单号" > 0))", R"(("领料单号" > 0))",
                                      R"(("调拨单号" > 0))", R"(("报损报溢单号" > 0))"};
// Must keep the same order and length as kKindAbove, because one checked index serves both arrays.
constexpr const char* kKindNumber[] = {R"(("采购单号" = ?))", R"(("退货单号" = ?))", R"(("领料单号" = ?))",
                                       R"(("调拨单号" = ?))", R"(("报损报溢单号" = ?))"};

// The inner join gives no row for a line without a matching header. Should several headers match,
// the one with the lowest rid is taken.
constexpr auto kMovementHeader = R"(SELECT h."经手人", h."操作员", h."备注", h."供货商名称" FROM "cgdmx" l
 JOIN "cgd" h ON h."采购单号" = l."采购单号" AND h."退货单号" = l."退货单号" AND h."调拨单号" = l."调拨单号"
 AND h."报损报溢单号" = l."报损报溢单号" AND h."领料单号" = l."领料单号"
 WHERE l."rid" = ? ORDER BY h."rid" LIMIT 1)";

constexpr auto kCostInputs = R"(SELECT "ID", "数量", "总成本", "总销售数量", "总销售额" FROM "kfspk" ORDER BY "ID")";
constexpr auto kWriteCosts = R"(UPDATE "kfspk" SET "平均售价" = ?, "平均成本" = ?, "毛利" = ? WHERE "ID" = ?)";

constexpr auto kGoodsTypes = R"(SELECT "商品类别" FROM "splb" ORDER BY "rid")";
constexpr auto kGoodsNames = R"(SELECT "商品名称" FROM "kfspk" ORDER BY "ID")";

// Fractional movements leave residues where a divisor should be 0.
constexpr double kZeroDivisor = 1e-9;

struct CostInput {
    qint64 id;
    double quantity, cost, soldQuantity, takings;
};

}  // namespace

CriteriaFilter goodsFilter(const GoodsCriteria& c)
{
    CriteriaFilter filter;
    filter.add(c.name, kName)
        .add(c.code, kCode)
        .add(c.above, kAbove)
        .add(c.below, kBelow)
        .add(c.store, kGoodsStore)
        .add(c.type, kGoodsType);
    return filter;
}

CriteriaFilter goodsSalesFilter(const GoodsSalesCriteria& c)
{
    CriteriaFilter filter;
    filter.add(c.period, kSoldPeriod)
        .add(c.store, kGoodsStore)
        .add(c.type, kGoodsType)
        .add(c.name, kName);
    return filter;
}

CriteriaFilter stockMovementFilter(const StockMovementCriteria& c)
{
    // An index outside the list falls back to 0, the purchase kind, so the array lookups below
    // stay in bounds.
    const int kind = (c.kind >= 0 && c.kind < int(std::size(kKindAbove))) ? c.kind : 0;
    CriteriaFilter filter;
    // The two kind conditions exclude each other: kind 2 with number 15 asks for 领料单号 = 15, while
    // kind 2 with kindOn and no number asks for 领料单号 > 0.
    filter.add(c.period, kMovedPeriod)
        .add(c.store, kLineStore)
        .add(c.type, kLineType)
        .add(c.name, kName)
        .add(c.kindOn && !c.number, kKindAbove[kind])
        .add(c.number, kKindNumber[kind]);
    return filter;
}

Result<MovementHeader> movementHeader(const QSqlDatabase& main, qint64 lineRid)
{
    const auto header = readFirstRow(runSql(main, kMovementHeader, {lineRid}), [](RowReader& row) {
        return MovementHeader{row.text("经手人"), row.text("操作员"), row.text("备注"), row.text("供货商名称")};
    });
    if (!header.ok())
        return Result<MovementHeader>::failure(header.error);
    // No matching row still counts as success and yields empty fields; only a failed read takes
    // the branch above.
    return {header.value.value_or(MovementHeader{}), QString()};
}

OperationOutcome costComputation(const QSqlDatabase& main, MessageService& messages,
                                 const std::function<void()>& reread)
{
    // Declared outside the block so that the outcome outlives the guard, whose scope must close
    // before the reread and the message box.
    QString error;
    {
        TransactionGuard guard(main);
        error = guard.error();
        if (guard.begun()) {
            // Each early return in this lambda skips the commit, so one failed row abandons the
            // updates of the rows before it too.
            error = [&]() -> QString {
                const auto rows = readRows(runSql(main, kCostInputs), [](RowReader& row) {
                    return CostInput{row.integer("ID"), row.number("数量"), row.number("总成本"),
                                     row.number("总销售数量"), row.number("总销售额")};
                });
                if (!rows.ok())
                    return rows.error;
                PreparedStatement write(main, kWriteCosts);
                for (const CostInput& row : rows.value) {
                    // With takings of 120 and 10 sold, the average price is 12. The absolute value
                    // lets a negative quantity, as returns could leave, still divide.
                    const double price = std::abs(row.soldQuantity) < kZeroDivisor
                                             ? 0.0
                                             : roundHalfEven(row.takings / row.soldQuantity);
                    const double held = row.quantity + row.soldQuantity;
                    // The divisor joins stock on hand and stock sold: 30 held, 10 sold and a total
                    // cost of 400 give 400 / 40 = 10. Opposite quantities such as -5 and 5 cancel
                    // out, and the average is then 0.
                    const double cost = std::abs(held) < kZeroDivisor ? 0.0 : roundHalfEven(row.cost / held);
                    // Continuing those figures, 120 - 10 * 10 gives a profit of 20. Using the
                    // rounded cost keeps the profit consistent with the average stored beside it.
                    const double profit = roundMoney(row.takings - row.soldQuantity * cost);
                    if (const Result<int> written = write.run({price, cost, profit, row.id}); !written.ok())
                        return written.error;
                }
                if (!guard.commit())
                    return guard.error().isEmpty() ? QStringLiteral("COMMIT") : guard.error();
                return {};
            }();
        }
    }
    // Runs after failure as well as success; an empty function is skipped.
    if (reread)
        reread();
    if (!error.isEmpty()) {
        messages.info(withFailureCause(StockQueryText::costFailed, error));
        return OperationOutcome::Failed;
    }
    messages.info(StockQueryText::costDone);
    return OperationOutcome::Committed;
}

Result<QStringList> goodsTypeNames(const QSqlDatabase& main) { return readTexts(runSql(main, kGoodsTypes), "商品类别"); }
Result<QStringList> goodsNames(const QSqlDatabase& main) { return readTexts(runSql(main, kGoodsNames), "商品名称"); }
