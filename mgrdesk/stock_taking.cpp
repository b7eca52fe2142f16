/*
 * Reads goods and their booked stock and appends counts to the table of counts. recordStockCount
 * checks the store, the goods, the figure the user saw and the size of the count in that order,
 * and inserts a row only when all of them pass. Its callers learn the result twice: as a message
 * to the user and as an outcome, with the goods row where the window needs it. stockCountFilter
 * turns search criteria into conditions for the grid of counts.
 */
#include "mgrdesk/stock_taking.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

const char kStockCountRows[] = R"(SELECT "rid", "代码", "商品名称", "部门仓库", "库存数量", "盘点数量", "盘点时间",
 "误差" FROM "sppdk")";

namespace {

constexpr auto kNamesOfStore = R"(SELECT "商品名称" FROM "kfspk" WHERE "所属部门" = ? ORDER BY "ID")";
constexpr auto kAllNames = R"(SELECT "商品名称" FROM "kfspk" ORDER BY "ID")";
// Names may repeat, and the lowest ID wins: of rows 4 and 9 with the same name, row 4 is returned.
// Without a store, the query below applies the same rule across all stores.
constexpr auto kGoodsOfStore = R"(SELECT "ID", "商品名称", "代码", "所属部门", "数量" FROM "kfspk"
 WHERE "所属部门" = ? AND "商品名称" = ? ORDER BY "ID" LIMIT 1)";
constexpr auto kGoodsAnywhere = R"(SELECT "ID", "商品名称", "代码", "所属部门", "数量" FROM "kfspk"
 WHERE "商品名称" = ? ORDER BY "ID" LIMIT 1)";
constexpr auto kGoodsOfStoreCount = R"(SELECT COUNT(*) AS "goods" FROM "kfspk" WHERE "所属部门" = ?)";
constexpr auto kGoodsCount = R"(SELECT COUNT(*) AS "goods" FROM "kfspk")";

constexpr auto kByName = R"(("商品名称" = ?))";
constexpr auto kByCode = R"(("代码" = ?))";
constexpr auto kByStore = R"(("部门仓库" = ?))";
// Has no placeholder, so its criterion is a plain bool that switches the clause on, where the
// others supply values to bind.
constexpr auto kDiffering = R"(("误差" <> 0))";
// Both ends are included, and the period supplies two values, start before end.
constexpr auto kByPeriod = R"(("盘点时间" >= ?) AND ("盘点时间" <= ?))";

}  // namespace

QString StockTakingText::unknownGoods(const QString& store, const QString& name)
{
    return QStringLiteral("在部门仓库 ") + store + QStringLiteral("  中未发现有  ") + name +
           QStringLiteral("  商品，请重新选择商品名称！\n\r\n\r");
}

// A tie goes to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
qint64 StockGoods::shown() const { return roundHalfEvenToInteger(quantity); }

Result<QStringList> stockGoodsNames(const QSqlDatabase& main, const std::optional<QString>& store)
{
    return readTexts(store ? runSql(main, kNamesOfStore, {*store}) : runSql(main, kAllNames), "商品名称");
}

// Keeps two cases apart: a failed read is an error, while a name without a row is a success
// holding an empty optional.
Result<std::optional<StockGoods>> stockGoods(const QSqlDatabase& main, const std::optional<QString>& store,
                                             const QString& name)
{
    return readFirstRow(store ? runSql(main, kGoodsOfStore, {*store, name}) : runSql(main, kGoodsAnywhere, {name}),
                        [](RowReader& row) {
                            return StockGoods{row.integer("ID"), row.text("商品名称"), row.text("代码"),
                                              row.text("所属部门"), row.number("数量")};
                        });
}

StockCountResult recordStockCount(const QSqlDatabase& main, const StockCountInput& input, const SystemClock& clock,
                                  MessageService& messages)
{
    auto fail = [&](const QString& error) {
        messages.info(databaseFailureText(error));
        return StockCountResult{OperationOutcome::Failed, std::nullopt};
    };
    // Counting first separates a store without goods, which ends silently, from a name unknown in
    // a store that has some, which gets a message.
    const Result<QVariant> goodsCount = input.store ? queryScalar(main, kGoodsOfStoreCount, "goods", {*input.store})
                                                    : queryScalar(main, kGoodsCount, "goods");
    if (!goodsCount.ok())
        return fail(goodsCount.error);
    if (goodsCount.value.toLongLong() == 0)
        return {};
    // The row and its stock are read once, here: the figure recorded is the one compared.
    const auto found = stockGoods(main, input.store, input.name);
    if (!found.ok())
        return fail(found.error);
    if (!found.value) {
        messages.info(StockTakingText::unknownGoods(input.store.value_or(StockTakingText::allStores), input.name));
        return {};
    }
    const StockGoods& goods = *found.value;
    // Compares rounded figures, so a change too small to show is accepted: from 10.2 to 10.4 both
    // show 10. From 10.2 to 10.6 the figure becomes 11, and the goods row goes back so that the
    // window can show it.
    if (goods.shown() != input.shown) {
        messages.info(StockTakingText::changed);
        return {OperationOutcome::Refused, goods};
    }
    if (!validAmounts({double(input.count)})) {
        messages.info(databaseFailureText(AmountText::invalid));
        return {};
    }
    // The stock is stored unrounded, the difference taken from the shown figure. For a stock of
    // 10.4 shown as 10 and a count of 8, the row holds 10.4, 8 and -2, not -2.4.
    const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("sppdk"),
                                      {{QStringLiteral("商品名称"), goods.name},
                                       {QStringLiteral("代码"), goods.code},
                                       {QStringLiteral("部门仓库"), goods.store},
                                       {QStringLiteral("库存数量"), goods.quantity},
                                       {QStringLiteral("盘点数量"), input.count},
                                       {QStringLiteral("误差"), input.count - input.shown},
                                       {QStringLiteral("计价单位"), QStringLiteral("*")},
                                       {QStringLiteral("盘点时间"), DateTimeText::format(clock.now())},
                                       {QStringLiteral("操作员"), input.operatorName}});
    if (!added.ok())
        return fail(added.error);
    messages.info(StockTakingText::recorded);
    return {OperationOutcome::Committed, goods};
}

CriteriaFilter stockCountFilter(const StockCountCriteria& c)
{
    CriteriaFilter filter;
    filter.add(c.name, kByName)
        .add(c.code, kByCode)
        .add(c.store, kByStore)
        .add(c.differing, kDiffering)
        .add(c.period, kByPeriod);
    return filter;
}
