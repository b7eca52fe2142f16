/*
 * Writes stock documents: lines are stored in cgdmx as they are typed, marked 77, and registering
 * turns them into permanent lines. open() must come first, since it sets the number that added
 * lines carry; close() removes whatever was not registered. m_lines and m_amount mirror the stored
 * lines, but other stock windows can delete those, so registerDocument() compares the two before
 * it writes. Header, supplier sums, stock counters and line marks then change in one transaction.
 * A table of kinds supplies the columns, texts and signs, so all documents take the same path.
 */
#include "mgrdesk/stock_documents.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/stock_counters.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <algorithm>
#include <iterator>

namespace {

// A line being assembled; registered lines carry 0 for good.
constexpr int kEditingLineMark = 77;

// There is no condition on number or kind: opening or closing one document removes the editing
// lines of the others too. That is why registering has to check that its lines still stand.
constexpr auto kDeleteEditingLines = R"(DELETE FROM "cgdmx" WHERE "标识" = 77)";
constexpr auto kGoodsRow = R"(SELECT "商品名称", "商品类别", "所属部门", "数量" FROM "kfspk" WHERE "ID" = ?)";
// Every line writes all five number columns; %1 is the kind's, %2 the store column at add.
constexpr auto kAddLine = R"(INSERT INTO "cgdmx" ("采购单号", "退货单号", "报损报溢单号", "调拨单号", "领料单号",
 "商品名称", "类别", "单价", "数量", "金额", "标识"%2) VALUES (0, 0, 0, 0, 0, ?, ?, ?, ?, ?, 77%3))";
// A column name cannot be bound as a parameter, so it is put into the text; it comes from the
// kinds table, not from input.
constexpr auto kSetLineNumber = R"(UPDATE "cgdmx" SET "%1" = ? WHERE "rid" = ?)";
// The mark condition keeps a registered line from being deleted through an old key.
constexpr auto kDeleteLine = R"(DELETE FROM "cgdmx" WHERE "rid" = ? AND "标识" = 77)";
constexpr auto kEditingLine =
    R"(SELECT "商品名称", "原仓库", "单价", "数量", "金额" FROM "cgdmx" WHERE "rid" = ? AND "标识" = 77)";
// If a store holds the same goods name twice, the row with the lowest ID is the one used, so
// repeated lookups agree.
constexpr auto kGoodsInStore =
    R"(SELECT "ID" FROM "kfspk" WHERE "所属部门" = ? AND "商品名称" = ? ORDER BY "ID" LIMIT 1)";
// The nineteen values are bound by position; the header list in registerDocument() must keep this
// order.
constexpr auto kAddHeader = R"(INSERT INTO "cgd" ("采购单号", "退货单号", "报损报溢单号", "调拨单号", "领料单号",
 "供货商名称", "报损报溢类型", "时间", "操作员", "应付账款", "已付账款", "应收账款", "已收账款", "报损报溢金额",
 "调拨金额", "领料金额", "所属仓库", "备注", "经手人") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";
// Relative, on the first row of the name: roomdesk's sales move nothing here. The sums are
// stored rounded as every computed amount is.
const QString kMoveSupplier = sqlText(R"(UPDATE "gyszl" SET "供货商实收金额" = %1, "供货商应收金额" = %2, "欠款" = %3
 WHERE "rid" = (SELECT "rid" FROM "gyszl" WHERE "名称" = ? ORDER BY "rid" LIMIT 1))",
    roundedMoneySql(R"("供货商实收金额" + ?)"), roundedMoneySql(R"("供货商应收金额" + ?)"), roundedMoneySql(R"("欠款" + ?)"));
// The chosen store replaces the one a loss, overflow or issue line was given when it was added.
constexpr auto kMarkLine = R"(UPDATE "cgdmx" SET "标识" = 0, "所属仓库" = ?, "时间" = ?, "报损报溢类型" = ?
 WHERE "rid" = ?)";
constexpr auto kGoodsList = R"(SELECT "ID", "代码", "商品名称", "所属部门", "数量", "预警值", "商品类别"
 FROM "kfspk" ORDER BY %1)";
// %1 is the kind's column list, %2 its number column and %3 the sort order; rid comes first so
// that a listed line can be deleted by its key.
constexpr auto kEditingLines = R"(SELECT "rid", %1 FROM "cgdmx" WHERE "%2" = ? AND "标识" = 77 ORDER BY %3)";
constexpr auto kSupplierNames = R"(SELECT "名称" FROM "gyszl" ORDER BY "rid")";
constexpr auto kStoreNames = R"(SELECT "部门名称" FROM "bmmc" ORDER BY "rid")";

// The kfspk row a line is added from.
struct GoodsRow {
    QString name, type, store;
    double quantity = 0;
};

const QString kRegFail = QStringLiteral("数据有错，登记失败，请检查所录入的数据是否有误并重新");
const QString kMissingTail = QStringLiteral("  商品设置，请先设置好部门仓库中可以存放的各种商品名称，再进行");
const QString kCancelTail = QStringLiteral("登记？ （注：此次所登记商品将不保存！）      \n\r\n\r");

// Kinds start as a copy of an earlier one and override what differs, so a change to p or l reaches
// the kinds copied from it unless they set the field themselves. The order here is also the index
// order used by stockKind().
std::vector<StockKind> makeKinds()
{
    // The vector gets its full size at once; growing it later could invalidate the references
    // taken below.
    std::vector<StockKind> kinds(5);
    StockKind& p = kinds[0];
    p.id = StockKindId::Purchase;
    p.counter = Counter::Purchase;
    p.numberColumn = QStringLiteral("采购单号");
    p.title = QStringLiteral("商品采购单");
    p.goodsGroup = QStringLiteral("可选购商品列表");
    p.priceLabel = QStringLiteral("物品本次进货单价：    ");
    p.documentGroup = QStringLiteral("商品采购单");
    p.numberLabel = QStringLiteral("采购单号：    ");
    p.secondBoxLabel = QStringLiteral("供货商：    ");
    p.storeLabel = QStringLiteral("进货部门仓库：    ");
    p.linesLabel = QStringLiteral("进货清单：    ");
    p.amountLabel = QStringLiteral("应付账款：    ");
    p.secondAmountLabel = QStringLiteral("实付账款：    ");
    p.remarkLabel = QStringLiteral("货单备注：    ");
    p.addButton = QStringLiteral("  加入商品采购列表  &A");
    p.deleteButton = QStringLiteral("  删除选中商品  &D");
    // The number column must stay at index 0, since the other kinds replace that entry with their
    // own.
    p.lineColumns = {QStringLiteral("采购单号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                     QStringLiteral("数量"), QStringLiteral("金额")};
    p.quantityText = QStringLiteral("采购商品数量不能小于或等于零！ \n\r\n\r");
    p.noGoodsText = QStringLiteral("无可选购商品，请在商品设置中先设置预采购商品！ \n\r\n\r");
    p.missingTail = kMissingTail + QStringLiteral("采购进货登记。");
    p.noLinesText = QStringLiteral("采购列表中没有任何商品！ ");
    p.cancelText = QStringLiteral("确定取消进货") + kCancelTail;
    p.questionText = QStringLiteral("确定此次采购登记？    \n\r\n\r");
    p.successText = QStringLiteral("采购登记成功！\n\r\n\r");
    p.failureText = kRegFail + QStringLiteral("采购登记！\n\r\n\r");
    // A purchase raises what is owed to the supplier; a return, with -1, lowers it; 0 leaves
    // suppliers alone.
    p.supplierSign = 1;
    p.paidFollows = true;
    p.chooseSupplier = true;
    p.headerStoreChosen = true;

    StockKind& r = kinds[1];
    // The supplier choice, the header store and the remark and delete captions are kept from the
    // purchase.
    r = p;
    r.id = StockKindId::Return;
    r.counter = Counter::Return;
    r.numberColumn = QStringLiteral("退货单号");
    r.title = QStringLiteral("采购退货");
    r.goodsGroup = QStringLiteral("可退货商品列表");
    r.priceLabel = QStringLiteral("物品本次退货单价：    ");
    r.documentGroup = QStringLiteral("商品退货单");
    r.numberLabel = QStringLiteral("退货单号：    ");
    r.storeLabel = QStringLiteral("退货部门仓库：    ");
    r.linesLabel = QStringLiteral("退货清单：    ");
    r.amountLabel = QStringLiteral("应收账款：    ");
    r.secondAmountLabel = QStringLiteral("实收账款：    ");
    r.addButton = QStringLiteral("  加入商品退货列表  &A");
    r.lineColumns[0] = r.numberColumn;
    r.quantityText = QStringLiteral("退货商品数量不能小于或等于零！ \n\r\n\r");
    r.noGoodsText = QStringLiteral("无可退货商品！ \n\r\n\r");
    r.missingTail = kMissingTail + QStringLiteral("退货登记。");
    r.noLinesText = QStringLiteral("退货列表中没有任何商品！ ");
    r.cancelText = QStringLiteral("确定取消退货") + kCancelTail;
    r.questionText = QStringLiteral("确定此次退货登记？    \n\r\n\r");
    r.successText = QStringLiteral("退货登记成功！\n\r\n\r");
    r.failureText = kRegFail + QStringLiteral("退货登记！\n\r\n\r");
    // Goods leave the store, so addLine() compares the quantity with the stock.
    r.checksStock = true;
    r.supplierSign = -1;
    r.paidFollows = false;

    StockKind& l = kinds[2];
    // Copied from the purchase and not from the return, so the return's stock check does not come
    // along.
    l = p;
    l.id = StockKindId::LossOverflow;
    l.counter = Counter::LossOverflow;
    l.numberColumn = QStringLiteral("报损报溢单号");
    l.title = QStringLiteral("报损报溢");
    l.goodsGroup = QStringLiteral("现库存商品列表");
    l.priceLabel = QStringLiteral("物品本次报损报溢单价：    ");
    l.documentGroup = QStringLiteral("商品报损报溢单");
    l.numberLabel = QStringLiteral("报损报溢单号：    ");
    l.secondBoxLabel = QStringLiteral("单据类型：    ");
    l.storeLabel = QStringLiteral("报损报溢仓库：    ");
    l.linesLabel = QStringLiteral("报损报溢商品清单：    ");
    l.amountLabel = QStringLiteral("报损报溢金额：    ");
    // An empty label makes the window hide the field.
    l.secondAmountLabel.clear();
    l.remarkLabel = QStringLiteral("备注：    ");
    l.addButton = QStringLiteral("  加入商品报损报溢列表  &A");
    l.lineColumns[0] = l.numberColumn;
    // Becomes index 5, after the five purchase columns; the transfer replaces it there.
    l.lineColumns << QStringLiteral("所属仓库");
    l.quantityText = QStringLiteral("报损报溢商品数量不能小于或等于零！ \n\r\n\r");
    l.noGoodsText = QStringLiteral("无可报损报溢商品！ \n\r\n\r");
    l.missingTail = kMissingTail + QStringLiteral("报损报溢登记。");
    l.noLinesText = QStringLiteral("报损报溢商品列表中没有任何商品！ ");
    l.cancelText = QStringLiteral("确定取消报损报溢") + kCancelTail;
    // question() builds this text itself, because it names the chosen type.
    l.questionText.clear();
    l.successText = QStringLiteral("报损报溢登记成功！\n\r\n\r");
    l.failureText = kRegFail + QStringLiteral("进行报损报溢登记！\n\r\n\r");
    // The store of the goods row is written with the line, so the grid can show it before
    // registering.
    l.lineStoreAtAdd = QStringLiteral("所属仓库");
    l.supplierSign = 0;
    l.paidFollows = false;
    l.chooseSupplier = false;
    l.chooseType = true;
    // The header then gets a single space as its store; the chosen store is written on the lines
    // instead.
    l.headerStoreChosen = false;

    StockKind& t = kinds[3];
    t = l;
    t.id = StockKindId::Transfer;
    t.counter = Counter::Transfer;
    t.numberColumn = QStringLiteral("调拨单号");
    t.title = QStringLiteral("库存调拨");
    t.goodsGroup = QStringLiteral("可调拨商品列表");
    t.priceLabel = QStringLiteral("物品本次调拨单价：    ");
    t.documentGroup = QStringLiteral("商品调拨单");
    t.numberLabel = QStringLiteral("调拨单号：    ");
    t.secondBoxLabel.clear();
    t.storeLabel = QStringLiteral("目标仓库：    ");
    t.linesLabel = QStringLiteral("调拨清单：    ");
    t.amountLabel = QStringLiteral("调拨金额：    ");
    t.remarkLabel = QStringLiteral("货单备注：    ");
    t.addButton = QStringLiteral("  加入商品调拨列表  &A");
    t.lineColumns[0] = t.numberColumn;
    t.lineColumns[5] = QStringLiteral("原仓库");
    t.quantityText = QStringLiteral("调拨商品数量不能小于或等于零！ \n\r\n\r");
    t.noGoodsText = QStringLiteral("无可调拨商品！ \n\r\n\r");
    t.missingTail = kMissingTail + QStringLiteral("库存调拨。");
    t.noLinesText = QStringLiteral("调拨列表中没有任何商品！ ");
    t.cancelText = QStringLiteral("确定取消调拨") + kCancelTail;
    t.questionText = QStringLiteral("确定此次调拨登记？    \n\r\n\r");
    t.successText = QStringLiteral("调拨登记成功！\n\r\n\r");
    t.failureText = kRegFail + QStringLiteral("进行调拨登记！\n\r\n\r");
    t.checksStock = true;
    // Registering later takes the stock out of this store, so it has to be stored with the line
    // when it is added.
    t.lineStoreAtAdd = QStringLiteral("原仓库");
    t.chooseType = false;
    t.headerStoreChosen = true;

    StockKind& i = kinds[4];
    // Copied from the loss and overflow kind, not from the transfer, so a line keeps the plain
    // store column and the header store stays unset.
    i = l;
    i.id = StockKindId::Issue;
    i.counter = Counter::Issue;
    i.numberColumn = QStringLiteral("领料单号");
    i.title = QStringLiteral("领料出货");
    i.goodsGroup = QStringLiteral("可领物品列表");
    i.priceLabel = QStringLiteral("物品本次领料出货单价：    ");
    i.documentGroup = QStringLiteral("物品领料单");
    i.numberLabel = QStringLiteral("领料单号：    ");
    i.secondBoxLabel.clear();
    i.storeLabel = QStringLiteral("领料出货仓库：    ");
    i.linesLabel = QStringLiteral("领料清单：    ");
    i.amountLabel = QStringLiteral("领料物品金额：    ");
    i.remarkLabel = QStringLiteral("货单备注：    ");
    i.addButton = QStringLiteral("  加入物品领料列表  &A");
    i.deleteButton = QStringLiteral("  删除选中物品  &D");
    i.lineColumns[0] = i.numberColumn;
    i.quantityText = QStringLiteral("领料物品数量不能小于或等于零！ \n\r\n\r");
    i.noGoodsText = QStringLiteral("无可领料物品！ \n\r\n\r");
    i.missingTail = kMissingTail + QStringLiteral("领料出货登记。");
    i.noLinesText = QStringLiteral("领料物品列表中没有任何商品！ ");
    i.cancelText = QStringLiteral("确定取消领料登记？ （注：此次所登记物品将不保存！）      \n\r\n\r");
    i.questionText = QStringLiteral("确定此次领料出货登记？    \n\r\n\r");
    i.successText = QStringLiteral("领料出货登记成功！\n\r\n\r");
    i.failureText = kRegFail + QStringLiteral("进行领料出货登记！\n\r\n\r");
    i.chooseType = false;
    return kinds;
}

}  // namespace

// Gives the direction of stock in the chosen store. A transfer counts +1 because that store is its
// target; registerDocument() takes the goods out of the source separately. For loss and overflow
// any text other than kLoss counts as an increase.
int StockKind::stockSign(const QString& lossType) const
{
    switch (id) {
    case StockKindId::Purchase:
    case StockKindId::Transfer: return 1;
    case StockKindId::LossOverflow: return lossType == QString::fromUtf8(StockDocumentText::kLoss) ? -1 : 1;
    case StockKindId::Return:
    case StockKindId::Issue: return -1;
    }
    // Reached only by an id that none of the cases name.
    return 1;
}

QString StockKind::question(const QString& lossType) const
{
    // Only here does the wording depend on what the clerk chose; the other kinds have a fixed
    // question.
    if (id == StockKindId::LossOverflow)
        return QStringLiteral("确定此次商品 ") + lossType + QStringLiteral(" 登记？    \n\r\n\r");
    return questionText;
}

QString StockKind::missingText(const QString& store, const QString& goods) const
{
    return QStringLiteral("在部门仓库 ") + store + QStringLiteral("  中未发现有  ") + goods + missingTail +
           QStringLiteral("\n\r\n\r");
}

// The table is built on the first call and lives until the program ends, so the returned reference
// may be kept. The id is used as an index without a range check, so the enum values must follow
// the order in makeKinds().
const StockKind& stockKind(StockKindId id)
{
    static const std::vector<StockKind> kinds = makeKinds();
    return kinds[static_cast<size_t>(id)];
}

// orderBy is inserted as SQL text and must be a finished, quoted column expression.
QString goodsListSelect(const QString& orderBy) { return QString::fromUtf8(kGoodsList).arg(orderBy); }

// Leaves one placeholder, for the document number. For a purchase the text selects rid and the
// five purchase columns where 采购单号 equals that number and the mark is 77.
QString editingLinesSelect(const StockKind& kind, const QString& orderBy)
{
    QStringList columns;
    for (const QString& column : kind.lineColumns)
        columns << QLatin1Char('"') + column + QLatin1Char('"');
    // The three texts are given in one arg() call, so a percent sign in one of them is not taken
    // for a further placeholder.
    return QString::fromUtf8(kEditingLines).arg(columns.join(QStringLiteral(", ")), kind.numberColumn, orderBy);
}

Result<QStringList> supplierNames(const QSqlDatabase& main) { return readTexts(runSql(main, kSupplierNames), "名称"); }
Result<QStringList> storeNames(const QSqlDatabase& main) { return readTexts(runSql(main, kStoreNames), "部门名称"); }

// Touches no table; number and lines are only valid after open().
StockDocument::StockDocument(QSqlDatabase main, const StockKind& kind) : m_main(std::move(main)), m_kind(kind) {}

// Keys come in the order the lines were added. The window compares their count before and after
// registering to notice dropped lines.
std::vector<qint64> StockDocument::lineKeys() const
{
    std::vector<qint64> keys;
    for (const AddedStockLine& line : m_lines)
        keys.push_back(line.key);
    return keys;
}

// Memory is cleared before the database is touched, so even a failed open leaves no lines behind.
// If the delete or the counter fails, the previous number stays.
QString StockDocument::open()
{
    m_lines.clear();
    m_amount = 0;
    SqlResult deleted = runSql(m_main, kDeleteEditingLines);
    if (!deleted.ok())
        return deleted.error;
    // The counter is only read here, so two open documents of a kind can show the same number
    // until one of them registers.
    const Result<qint64> counter = readCounter(m_main, m_kind.counter);
    if (!counter.ok())
        return counter.error;
    m_number = counter.value;
    return {};
}

// Checks first and writes last: a refusal is a text for the clerk, an error comes from the
// database, and in both cases m_lines and m_amount are unchanged.
StockAddResult StockDocument::addLine(std::optional<qint64> goodsId, double unitPrice, double quantity)
{
    StockAddResult result;
    // Set at once so that early returns carry the unchanged amount.
    result.amount = m_amount;
    if (quantity <= 0) {
        result.refusal = m_kind.quantityText;
        return result;
    }
    // A figure no box takes, or a line that takes the document beyond them, is refused before
    // it is written: registering would store it in full while the boxes show it clamped.
    const double lineAmount = roundMoney(quantity * unitPrice);
    // With the document at 10, a line of 3 at 2.5 checks the price 2.5, the line amount 7.5 and
    // the new total 17.5.
    if (!validQuantity(quantity) || !validAmounts({unitPrice, lineAmount, roundMoney(m_amount + lineAmount)})) {
        result.refusal = databaseFailureText(AmountText::invalid);
        return result;
    }
    // Without an id this stays empty and ends in the same refusal as an id whose row no longer
    // exists.
    Result<std::optional<GoodsRow>> goods;
    if (goodsId) {
        goods = readFirstRow(runSql(m_main, kGoodsRow, {*goodsId}), [](RowReader& row) {
            return GoodsRow{row.text("商品名称"), row.text("商品类别"), row.text("所属部门"), row.number("数量")};
        });
    }
    if (!goods.ok()) {
        result.error = goods.error;
        return result;
    }
    if (!goods.value) {
        result.refusal = m_kind.noGoodsText;
        return result;
    }
    // Taking exactly what is in stock is allowed: 5 of 5 passes, 6 of 5 is refused. Only return
    // and transfer have this check, hence two texts.
    if (m_kind.checksStock && quantity > goods.value->quantity) {
        result.refusal = m_kind.id == StockKindId::Return
                             ? QStringLiteral("退货商品数量不能大于该仓库现有库存数量！ \n\r\n\r")
                             : QStringLiteral("调拨商品数量不能大于该仓库现有库存数量！ \n\r\n\r");
        return result;
    }
    // Same order as the placeholders in kAddLine; the store, if the kind has one, must come last.
    QVariantList values{goods.value->name, goods.value->type, unitPrice, quantity, lineAmount};
    QString storeColumn, storeValue;
    // For a transfer this adds the column 原仓库 and one more placeholder; for a purchase both texts
    // stay empty and the statement has five values.
    if (!m_kind.lineStoreAtAdd.isEmpty()) {
        storeColumn = QStringLiteral(", \"%1\"").arg(m_kind.lineStoreAtAdd);
        storeValue = QStringLiteral(", ?");
        values << goods.value->store;
    }
    SqlResult added = runSql(m_main, QString::fromUtf8(kAddLine).arg(storeColumn, storeValue), values);
    if (!added.ok()) {
        result.error = added.error;
        return result;
    }
    const qint64 key = added.query.lastInsertId().toLongLong();
    // The insert leaves all five numbers at 0; this sets the one of the kind, and until then the
    // lines grid, which filters by number, does not find the line.
    SqlResult numbered =
        runSql(m_main, QString::fromUtf8(kSetLineNumber).arg(m_kind.numberColumn), {m_number, key});
    if (!numbered.ok()) {
        result.error = numbered.error;
        return result;
    }
    // Recorded only after both statements succeeded, so the amount counts fully written lines
    // alone.
    m_lines.push_back({key, lineAmount});
    m_amount = roundMoney(m_amount + lineAmount);
    result.rowKey = key;
    result.amount = m_amount;
    return result;
}

// The stored line goes first and memory follows, so a failed delete leaves list and amount as they
// were.
Result<double> StockDocument::deleteLine(qint64 rowKey)
{
    SqlResult deleted = runSql(m_main, kDeleteLine, {rowKey});
    if (!deleted.ok())
        return Result<double>::failure(deleted.error);
    if (deleted.query.numRowsAffected() == 0)
        return {m_amount, QString()};  // no editing line any more
    // The grid lists every editing line of the number: only a line of this document moves its
    // amount, and of a key taken twice the later line is the one that stood.
    const auto mine = std::find_if(m_lines.rbegin(), m_lines.rend(),
                                   [rowKey](const AddedStockLine& added) { return added.key == rowKey; });
    if (mine != m_lines.rend()) {
        m_amount = roundMoney(m_amount - mine->amount);
        // base() of a reverse iterator points one element further on, so the iterator is advanced
        // first. If the line has index 1, mine.base() points to index 2 and next(mine).base() to
        // index 1, the one to erase.
        m_lines.erase(std::next(mine).base());
    }
    return {m_amount, QString()};
}

// Returns the driver's error, or an empty text on success. The list in memory is cleared in either
// case.
QString StockDocument::close()
{
    m_lines.clear();
    return runSql(m_main, kDeleteEditingLines).error;
}

namespace {

// A line as stored. source is the store that goods leave and is written only by transfers.
struct EditingLine {
    qint64 key = 0;
    QString goods, source;
    double price = 0, quantity = 0, amount = 0;
};

// The lines a document added that still stand, in the order they were added. Another stock
// window's opening deletes every editing line, and its key may come back on a later line: a
// line stands when its key holds an editing line of the amount it was added with and no later
// line of the document took the key.
struct StandingLines {
    std::vector<EditingLine> lines;
    // Set as soon as one added line no longer stands; lines then holds just the remaining ones.
    bool someGone = false;
};

// Reads each added key back and fails as a whole if a read fails, so a database error is not
// mistaken for a missing line.
Result<StandingLines> readLines(const QSqlDatabase& main, const std::vector<AddedStockLine>& added)
{
    StandingLines standing;
    for (auto it = added.begin(); it != added.end(); ++it) {
        const qint64 key = it->key;
        // If keys 5, 6 and 5 were added in turn, the first 5 counts as gone and only the last is
        // compared with the table.
        const bool takenAgain =
            std::any_of(std::next(it), added.end(), [key](const AddedStockLine& later) { return later.key == key; });
        std::optional<EditingLine> stored;
        if (!takenAgain) {
            const auto line = readFirstRow(runSql(main, kEditingLine, {key}), [key](RowReader& row) {
                return EditingLine{key, row.text("商品名称"), row.text("原仓库"), row.number("单价"), row.number("数量"),
                                   row.number("金额")};
            });
            if (!line.ok())
                return Result<StandingLines>::failure(line.error);
            stored = line.value;
        }
        // The amount guards against a key that now belongs to another window's line, which would
        // otherwise be registered here.
        if (stored && sameAmount(stored->amount, it->amount))
            standing.lines.push_back(*stored);
        else
            standing.someGone = true;
    }
    return {standing, QString()};
}

// Three outcomes: an error, an empty value when the store does not hold these goods, or the ID.
Result<std::optional<qint64>> goodsInStore(const QSqlDatabase& main, const QString& store, const QString& goods)
{
    const Result<QVariant> read = queryScalar(main, kGoodsInStore, "ID", {store, goods});
    if (!read.ok())
        return Result<std::optional<qint64>>::failure(read.error);
    if (!read.value.isValid())
        return {std::nullopt, QString()};
    return {read.value.toLongLong(), QString()};
}

}  // namespace

// Checks and the question come before the transaction, so nothing is held open while the clerk
// decides. Refused and Declined leave the document usable, Failed means the database gave an
// error, and Committed means all of it was stored.
OperationOutcome StockDocument::registerDocument(const StockRegistration& input, MessageService& messages,
                                                 const SystemClock& clock)
{
    auto fail = [&](const QString& driverError) {
        messages.info(withFailureCause(m_kind.failureText, driverError));
        return OperationOutcome::Failed;
    };

    // Lines deleted elsewhere leave this document too, so that its list and amount show what
    // stands; the document as the clerk saw it is not registered.
    auto keepStanding = [this](const StandingLines& standing) {
        m_lines.clear();
        m_amount = 0;
        for (const EditingLine& line : standing.lines) {
            m_lines.push_back({line.key, line.amount});
            // Rounded after each line, as addLine() does, so the rebuilt amount matches one built
            // line by line.
            m_amount = roundMoney(m_amount + line.amount);
        }
    };
    const auto before = readLines(m_main, m_lines);
    if (!before.ok())
        return fail(before.error);
    // m_lines has already shrunk when this returns; the window sees the different count and
    // refreshes.
    if (before.value.someGone) {
        keepStanding(before.value);
        messages.info(m_kind.noLinesText);
        return OperationOutcome::Refused;
    }
    // Goods set up in the chosen (target) store: one message per missing line, then stop.
    bool missing = false;
    // For a transfer this looks at the target store only; the source is checked when the stock is
    // moved.
    for (const EditingLine& line : before.value.lines) {
        const auto found = goodsInStore(m_main, input.store, line.goods);
        if (!found.ok())
            return fail(found.error);
        if (!found.value) {
            messages.info(m_kind.missingText(input.store, line.goods));
            missing = true;
        }
    }
    if (missing)
        return OperationOutcome::Refused;
    // An empty document passes the loops above without a message and is stopped here.
    if (m_lines.empty()) {
        messages.info(m_kind.noLinesText);
        return OperationOutcome::Refused;
    }
    if (!validAmounts({input.paid})) {
        messages.info(databaseFailureText(AmountText::invalid));
        return OperationOutcome::Refused;
    }
    if (messages.question(m_kind.question(input.lossType)) != MessageService::Yes)
        return OperationOutcome::Declined;

    // Taken once, after the question, so the header and its lines carry the same time.
    const QString now = DateTimeText::format(clock.now());
    QString refusal;
    QString error;
    {
        // The block ends before any message is shown, so the transaction is over by the time the
        // clerk reads it. Ways out other than commit() leave the work uncommitted.
        TransactionGuard guard(m_main);
        if (!guard.begun())
            return fail(guard.error());
        // Called on the spot: a return skips the remaining steps but still reaches the code after
        // the block, with the reason left in error or refusal.
        [&] {
            // Another stock window deletes every editing line: the document must still be whole.
            const auto lines = readLines(m_main, m_lines);
            if (!lines.ok()) {
                error = lines.error;
                return;
            }
            double sum = 0;
            for (const EditingLine& line : lines.value.lines)
                sum += line.amount;
            // Besides missing lines, the total must match the amount the clerk saw, since m_amount
            // is what goes into the header and the supplier's sums.
            if (lines.value.someGone || !sameAmount(sum, m_amount)) {
                keepStanding(lines.value);
                refusal = m_kind.noLinesText;
                return;
            }
            // Taken inside the transaction, so an attempt that does not commit does not use up a
            // number.
            const Result<qint64> taken = takeNextNumber(m_main, m_kind.counter);
            if (!taken.ok()) {
                error = taken.error;
                return;
            }
            const qint64 number = taken.value;
            // If this document opened with 12 and another took 12 meanwhile, its lines are moved
            // to the number taken now.
            if (number != m_number) {
                for (const EditingLine& line : lines.value.lines) {
                    error = runSql(m_main, QString::fromUtf8(kSetLineNumber).arg(m_kind.numberColumn),
                                   {number, line.key})
                                .error;
                    if (!error.isEmpty())
                        return;
                }
            }
            QVariantList numbers{0, 0, 0, 0, 0};
            // The kind's id is the index into the five number columns: a transfer gives 0, 0, 0,
            // number, 0. The enum order must therefore match the column order in kAddHeader.
            numbers[static_cast<int>(m_kind.id)] = number;
            const bool purchase = m_kind.id == StockKindId::Purchase;
            const bool ret = m_kind.id == StockKindId::Return;
            const bool loss = m_kind.id == StockKindId::LossOverflow;
            // A null string, which is stored as NULL and so differs from an empty text.
            const QVariant noText(QMetaType(QMetaType::QString));
            // Amounts go only into the columns of the document's own kind; the others get 0.
            QVariantList header = numbers;
            header << (m_kind.chooseSupplier ? QVariant(input.supplier) : noText)
                   << (loss ? QVariant(input.lossType) : noText) << now << input.operatorName
                   << (purchase ? m_amount : 0.0) << (purchase ? input.paid : 0.0) << (ret ? m_amount : 0.0)
                   << (ret ? input.paid : 0.0) << (loss ? m_amount : 0.0)
                   << (m_kind.id == StockKindId::Transfer ? m_amount : 0.0)
                   << (m_kind.id == StockKindId::Issue ? m_amount : 0.0)
                   << (m_kind.headerStoreChosen ? input.store : QStringLiteral(" ")) << input.remark
                   << input.handler;
            error = runSql(m_main, kAddHeader, header).error;
            if (!error.isEmpty())
                return;
            if (m_kind.supplierSign != 0) {
                const double sign = m_kind.supplierSign;
                // A purchase of 100 with 60 paid adds 60, 100 and 40 to the three sums; a return
                // with the same figures subtracts them. The name comes last because its
                // placeholder does.
                error = runSql(m_main, kMoveSupplier,
                               {sign * input.paid, sign * m_amount, roundMoney(sign * (m_amount - input.paid)),
                                input.supplier})
                            .error;
                if (!error.isEmpty())
                    return;
            }
            const int sign = m_kind.stockSign(input.lossType);
            // Returns true only when the stock was changed; otherwise it has set error or refusal,
            // and the caller has to stop. The goods are looked up again, as they may have gone
            // since the first check.
            auto move = [&](const QString& store, const EditingLine& line, int lineSign) {
                const auto goods = goodsInStore(m_main, store, line.goods);
                if (!goods.ok()) {
                    error = goods.error;
                    return false;
                }
                if (goods.value) {
                    const Result<bool> moved = StockCounters::stockIn(m_main, *goods.value, lineSign * line.quantity,
                                                                      line.price);
                    if (!moved.ok()) {
                        error = moved.error;
                        return false;
                    }
                    // A counter row that was not changed is treated like missing goods and falls
                    // through to the refusal.
                    if (moved.value)
                        return true;
                }
                refusal = m_kind.missingText(store, line.goods);
                return false;
            };
            for (const EditingLine& line : lines.value.lines) {
                // A transfer of 3 books -3 in the line's source store and then +3 in the target,
                // both at the line's price.
                if (m_kind.id == StockKindId::Transfer && !move(line.source, line, -1))
                    return;
                if (!move(input.store, line, sign))
                    return;
                // Mark 0 takes the line out of the editing lines, so later opens and closes no
                // longer delete it.
                error = runSql(m_main, kMarkLine, {input.store, now, loss ? QVariant(input.lossType) : noText,
                                                   line.key})
                            .error;
                if (!error.isEmpty())
                    return;
            }
            // An empty error means success below, so a failed commit without a driver text needs
            // one of its own.
            if (!guard.commit())
                error = guard.error().isEmpty() ? QStringLiteral("COMMIT") : guard.error();
        }();
    }
    // A refusal keeps the window open, while an error goes through fail() and closes it. The steps
    // above set at most one of the two.
    if (!refusal.isEmpty()) {
        messages.info(refusal);
        return OperationOutcome::Refused;
    }
    if (!error.isEmpty())
        return fail(error);
    // Shown only after the commit, so the clerk is not told of a success that could still be
    // undone.
    messages.info(m_kind.successText);
    return OperationOutcome::Committed;
}
