/*
 * Collects the figures of the running shift for its report and supplies the query for the goods
 * grid. readShiftFigures first brings the stored sales totals up to date, then reads the shift's
 * base, the cash movements since the last handover, the open credit, the cash balance, the
 * check-outs and the goods. The shift start from the base row bounds the check-outs, while cash is
 * bounded by ID. The first failing query ends the run, and its error is returned instead of
 * partial figures.
 */
#include "roomdesk/cash/shift_figures.h"

#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// Writes the totals into the table itself, so reading the figures needs a writable database.
constexpr auto kSetGoodsSales = R"(UPDATE "kfspk" SET "总销售额" = "总销售数量" * "价格")";

constexpr auto kShiftBase = R"(SELECT "交接班时间", "交接班金额" FROM "ywdbh" LIMIT 1)";

// By ID, after the last handover row: see the header.
constexpr auto kShiftCashByKind = R"(SELECT "类别", COALESCE(SUM("收支现金数"), 0) AS "sum", COUNT(*) AS "rows"
    FROM "dqxjk"
    WHERE "ID" > COALESCE((SELECT MAX("ID") FROM "dqxjk" WHERE "类别" = ?), 0)
    GROUP BY "类别")";

// Counts and adds only positive fees: 200, 0 and -50 give a count of 1 and a sum of 200. With no
// GROUP BY it yields one row even when no check-out matches.
constexpr auto kShiftCheckOuts = R"(SELECT
    COUNT(CASE WHEN "房费" > 0 THEN 1 END) AS "roomCount", COALESCE(SUM(CASE WHEN "房费" > 0 THEN "房费" END), 0) AS "roomSum",
    COUNT(CASE WHEN "电话费" > 0 THEN 1 END) AS "phoneCount", COALESCE(SUM(CASE WHEN "电话费" > 0 THEN "电话费" END), 0) AS "phoneSum",
    COUNT(CASE WHEN "房间消费商品价" > 0 THEN 1 END) AS "goodsCount",
    COALESCE(SUM(CASE WHEN "房间消费商品价" > 0 THEN "房间消费商品价" END), 0) AS "goodsSum",
    COUNT(CASE WHEN "房间设施损坏赔偿" > 0 THEN 1 END) AS "damageCount",
    COALESCE(SUM(CASE WHEN "房间设施损坏赔偿" > 0 THEN "房间设施损坏赔偿" END), 0) AS "damageSum",
    COUNT(CASE WHEN "服务费" > 0 THEN 1 END) AS "serviceCount", COALESCE(SUM(CASE WHEN "服务费" > 0 THEN "服务费" END), 0) AS "serviceSum"
    FROM "tfzk" WHERE "退房时间" > ?)";

constexpr auto kShiftGoods = R"(SELECT "商品名称", "数量", "接班库存", "本班库存增加", "本班消费数", "总销售额"
    FROM "kfspk" ORDER BY "ID")";

// The ID is renamed to rid because shiftGoodsGrid names that column as the key.
constexpr auto kShiftGoodsGrid = R"(SELECT "ID" AS "rid", "商品名称", "数量", "接班库存", "本班库存增加", "本班消费数"
    FROM "kfspk")";

// The count and sum members are column aliases of kShiftCheckOuts and must match them; the array
// order is the order of the report lines.
struct CheckOutKind {
    const char* label;
    const char* count;
    const char* sum;
};

const CheckOutKind kCheckOutKinds[] = {
    {"本班共发生房间费用结账：", "roomCount", "roomSum"},
    {"本班共发生房间电话费结账：", "phoneCount", "phoneSum"},
    {"本班共发生房间商品结账：", "goodsCount", "goodsSum"},
    {"本班共发生房间赔偿费结账：", "damageCount", "damageSum"},
    {"本班共发生客房服务费用结账：", "serviceCount", "serviceSum"},
};

QString checkOutLine(const char* label, qint64 count, double sum)
{
    return QString::fromUtf8(label) + QString::number(count) + QStringLiteral("   合计费用： ") + numberText(sum)
           + QStringLiteral("   元") + QString(26, QLatin1Char(' '));
}

}  // namespace

// The order fixes each kind's place in figures.kinds, where readShiftFigures finds it by index.
const QStringList& shiftReportKinds()
{
    static const QStringList kinds{CashCategory::shiftHandIn,      CashCategory::checkInReceipt,
                                   CashCategory::topUpReceipt,     CashCategory::signedWriteOff,
                                   CashCategory::checkOutPayment,  CashCategory::goodsRetail,
                                   CashCategory::serviceCash,      CashCategory::onAccountWriteOff,
                                   CashCategory::signedChange,     CashCategory::badDebtChange,
                                   CashCategory::onAccountChange,  CashCategory::cashAdjustment,
                                   CashCategory::checkOutRefund,   CashCategory::badDebtWriteOff,
                                   CashCategory::financeReceipt,   CashCategory::memberTopUp};
    return kinds;
}

Result<ShiftFigures> readShiftFigures(const QSqlDatabase& main)
{
    using Failure = Result<ShiftFigures>;
    SqlResult sales = runSql(main, kSetGoodsSales);
    if (!sales.ok())
        return Failure::failure(sales.error);
    // Ends the update statement before the reads that follow on the same connection.
    sales.query.finish();

    ShiftFigures figures;
    const auto base = readFirstRow(runSql(main, kShiftBase), [](RowReader& row) {
        return std::pair<QString, double>(row.text("交接班时间"), row.number("交接班金额"));
    });
    if (!base.ok())
        return Failure::failure(base.error);
    if (base.value) {
        figures.shiftStart = base.value->first;
        figures.broughtIn = base.value->second;
    }

    const auto kinds = readRows(runSql(main, kShiftCashByKind, {CashCategory::shiftHandIn}), [](RowReader& row) {
        return ShiftKindSum{row.text("类别"), row.number("sum"), static_cast<int>(row.integer("rows"))};
    });
    if (!kinds.ok())
        return Failure::failure(kinds.error);
    // Every report kind gets a zero entry first, so kinds without movements still appear and the
    // positions match shiftReportKinds.
    for (const QString& kind : shiftReportKinds())
        figures.kinds.push_back({kind, 0, 0});
    for (const ShiftKindSum& read : kinds.value) {
        // Counts each kind read, including one that the report list does not know and that
        // therefore gets no entry of its own.
        figures.income += read.sum;
        const qsizetype at = shiftReportKinds().indexOf(read.kind);
        if (at >= 0)
            figures.kinds[static_cast<size_t>(at)] = read;
        // Write-offs and changes of the same credit share one total: 300 written off and a change
        // of -50 give 250.
        if (read.kind == CashCategory::signedWriteOff || read.kind == CashCategory::signedChange)
            figures.signedWrittenOff += read.sum;
        else if (read.kind == CashCategory::onAccountWriteOff || read.kind == CashCategory::onAccountChange)
            figures.onAccountWrittenOff += read.sum;
        else if (read.kind == CashCategory::badDebtWriteOff || read.kind == CashCategory::badDebtChange)
            figures.badDebtWrittenOff += read.sum;
        else if (read.kind == CashCategory::financeReceipt)
            figures.financeHandIns += read.sum;
    }

    const Result<OutstandingCreditSums> outstanding = OutstandingCredit(main);
    if (!outstanding.ok())
        return Failure::failure(outstanding.error);
    figures.outstanding = outstanding.value;

    // Taken from the balance of the last cash entry, not computed from the amount brought in plus
    // the income.
    const LastCashEntry last = lastCashEntry(main);
    if (!last.ok())
        return Failure::failure(last.error);
    figures.cashOnHand = last.balance();

    // The query takes only check-outs strictly later than the shift start, so the base row must
    // have been read by now.
    const auto checkOuts = readFirstRow(runSql(main, kShiftCheckOuts, {figures.shiftStart}), [](RowReader& row) {
        QStringList lines;
        for (const CheckOutKind& kind : kCheckOutKinds)
            lines << checkOutLine(kind.label, row.integer(kind.count), row.number(kind.sum));
        return lines;
    });
    if (!checkOuts.ok())
        return Failure::failure(checkOuts.error);
    figures.checkOutLines = checkOuts.value.value_or(QStringList());

    // The row reader also adds up goodsSales, which relies on the totals updated at the top.
    const auto goods = readRows(runSql(main, kShiftGoods), [&figures](RowReader& row) {
        figures.goodsSales += row.number("总销售额");
        return ShiftGoodsRow{row.text("商品名称"), row.number("数量"), row.number("接班库存"),
                             row.number("本班库存增加"), row.number("本班消费数")};
    });
    if (!goods.ok())
        return Failure::failure(goods.error);
    figures.goods = goods.value;
    return {figures, QString()};
}

// 数量 is paired with 交班库存, the stock at handover, as its heading.
KeyedQuery shiftGoodsGrid()
{
    return {kShiftGoodsGrid, QString(), QStringLiteral("rid"), {{QStringLiteral("数量"), QStringLiteral("交班库存")}}};
}
