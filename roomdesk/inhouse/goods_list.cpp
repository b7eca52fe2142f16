/*
 * Lists, adds, replaces, stocks in and deletes rows of kfspk, and tells the operator when a change
 * is refused or fails. addGoods looks the name up first and then goes on to replaceGoods or
 * appendGoods, while stockInGoods leaves the writing to writeStockIn, which covers counters and
 * log row with one transaction. The changing calls share refused and failed, which show the text
 * and build the result, so a caller has only the outcome to read. A default ListResult is returned
 * when there was no row to act on.
 */
#include "roomdesk/inhouse/goods_list.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/stock_counters.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

// %1: the ORDER BY of one of the list's own fields.
constexpr auto kGoods =
    R"(SELECT "ID", "代码", "商品名称", "所属部门", "价格", "数量", "总成本", "总销售数量", "总销售额", "预警值"
       FROM "kfspk" ORDER BY %1, "ID")";
// The row of the name in the chosen store first, else the first row of the name.
constexpr auto kRowToReplace =
    R"(SELECT "ID" FROM "kfspk" WHERE "商品名称" = ?
       ORDER BY CASE WHEN "所属部门" = ? THEN 0 ELSE 1 END, "ID" LIMIT 1)";
// The values are bound by position in replaceGoods, so both orders must change together. Stock,
// cost and sales figures are left out on purpose of the statement: a replaced row keeps them.
constexpr auto kReplace =
    R"(UPDATE "kfspk" SET "商品名称" = ?, "价格" = ?, "代码" = ?, "预警值" = ?, "所属部门" = ? WHERE "ID" = ?)";
constexpr auto kGoodsOf = R"(SELECT "商品名称", "所属部门" FROM "kfspk" WHERE "ID" = ?)";
constexpr auto kGoodsName = R"(SELECT "商品名称" FROM "kfspk" WHERE "ID" = ?)";
constexpr auto kDelete = R"(DELETE FROM "kfspk" WHERE "ID" = ?)";

// A field name cannot be bound as a value and goes into the text of the ORDER BY, so goodsList
// lets through just these names and otherwise uses the default order.
const QStringList kFields{"代码", "商品名称", "所属部门", "价格", "数量", "总成本", "总销售数量", "总销售额", "预警值"};

ListResult refused(MessageService& messages, const QString& text)
{
    messages.info(text);
    return {OperationOutcome::Refused, text, QString()};
}

// The step and the database's error go to the log, and the error also into the result. The
// operator sees the general text alone.
ListResult failed(MessageService& messages, const char* step, const QString& error)
{
    qWarning().noquote() << "goods list:" << step << error;
    messages.info(GoodsText::failed);
    return {OperationOutcome::Failed, GoodsText::failed, error};
}

// Widens a plain result by assigning its base part as a whole. The defaults suit results that
// wrote nothing: not replaced, ID 0.
GoodsAddResult added(const ListResult& result, bool replaced = false, qint64 goodsId = 0)
{
    GoodsAddResult out;
    static_cast<ListResult&>(out) = result;
    out.replaced = replaced;
    out.goodsId = goodsId;
    return out;
}

GoodsAddResult replaceGoods(const QSqlDatabase& main, qint64 id, const GoodsEntry& entry, MessageService& messages)
{
    SqlResult replaced =
        runSql(main, kReplace, {entry.name, entry.price, entry.code, entry.threshold, entry.category, id});
    if (!replaced.ok())
        return added(failed(messages, "replace", replaced.error));
    // An UPDATE that matches no row is no SQL error. The row may have been deleted while the
    // replace question was open, and the count is what turns that into a failure.
    if (replaced.query.numRowsAffected() != 1)
        return added(failed(messages, "replace", QStringLiteral("no kfspk row of ID %1").arg(id)));
    return added({OperationOutcome::Committed, QString(), QString()}, true, id);
}

// The counters start at 0 and not at NULL, because in SQL a sum with NULL stays NULL. Stock
// arrives later through stockInGoods. The default code is filled in here alone; a replacement
// stores an empty code as it is.
GoodsAddResult appendGoods(const QSqlDatabase& main, const GoodsEntry& entry, MessageService& messages)
{
    const ColumnValues row{{QStringLiteral("商品名称"), entry.name},
                           {QStringLiteral("价格"), entry.price},
                           {QStringLiteral("所属部门"), entry.category},
                           {QStringLiteral("数量"), 0},
                           {QStringLiteral("代码"), entry.code.isEmpty() ? GoodsText::defaultCode : entry.code},
                           {QStringLiteral("总成本"), 0},
                           {QStringLiteral("总销售数量"), 0},
                           {QStringLiteral("总销售额"), 0},
                           {QStringLiteral("接班库存"), 0},
                           {QStringLiteral("本班库存增加"), 0},
                           {QStringLiteral("本班消费数"), 0},
                           {QStringLiteral("预警值"), entry.threshold}};
    SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("kfspk"), row);
    if (!inserted.ok())
        return added(failed(messages, "add", inserted.error));
    return added({OperationOutcome::Committed, QString(), QString()}, false,
                 inserted.query.lastInsertId().toLongLong());
}

struct Goods {
    QString name;
    QString store;
};

// Gives nothing on success, else the name of the failed step with its error, which stockInGoods
// hands to failed. The caller must have checked that goodsId is set, as it is dereferenced without
// a test.
std::optional<std::pair<const char*, QString>> writeStockIn(const QSqlDatabase& main, const GoodsStockIn& stockIn,
                                                            const QString& operatorTag, const QString& now)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return std::pair{"begin", tx.error()};
    // Read inside the transaction, so the name and store in the log belong to the row whose
    // counters are moved.
    const auto goods = readFirstRow(runSql(main, kGoodsOf, {*stockIn.goodsId}), [](RowReader& row) {
        return Goods{row.text("商品名称"), row.text("所属部门")};
    });
    if (!goods.ok())
        return std::pair{"goods", goods.error};
    const Result<bool> moved = StockCounters::stockIn(main, *stockIn.goodsId, stockIn.quantity, stockIn.unitCost);
    if (!moved.ok())
        return std::pair{"counters", moved.error};
    // A missing row is not a query error, so both results are tested for it before a log row is
    // written.
    if (!goods.value || !moved.value)
        return std::pair{"goods", QStringLiteral("no kfspk row of ID %1").arg(*stockIn.goodsId)};
    const ColumnValues log{{QStringLiteral("入库时间"), now},
                           {QStringLiteral("商品名称"), goods.value->name},
                           {QStringLiteral("入库数量"), stockIn.quantity},
                           {QStringLiteral("操作员"), operatorTag},
                           {QStringLiteral("所属部门"), goods.value->store}};
    if (const SqlResult logged = insertRow(main, DbFile::Main, QStringLiteral("rkjl"), log); !logged.ok())
        return std::pair{"log", logged.error};
    // Reached only when counters and log row have both been written, so neither is committed
    // without the other.
    if (!tx.commit())
        return std::pair{"commit", tx.error()};
    return std::nullopt;
}

}  // namespace

QString GoodsText::deleteQuestion(const QString& goodsName)
{
    return QStringLiteral("确定删除商品: ") + goodsName + QStringLiteral(" ？ ") + QStringLiteral("\n\r\n\r")
           + QStringLiteral(" 警告：删除后该商品的销售额以及成本等数值将不可恢复！  ") + QStringLiteral("\n\r\n\r");
}

SqlResult goodsList(const QSqlDatabase& main, const SortChoice& sort)
{
    return runSql(main, sqlText(kGoods, (kFields.contains(sort.field) ? sort : defaultGoodsSort()).orderBy()));
}

SortChoice defaultGoodsSort()
{
    return {QStringLiteral("代码"), true};
}

GoodsAddResult addGoods(const QSqlDatabase& main, const GoodsEntry& entry, MessageService& messages)
{
    if (entry.name.isEmpty())
        return added(refused(messages, GoodsText::emptyName));
    // The chosen store decides between rows of one name. With the name at ID 3 in 商品 and ID 8 in
    // 洗涤用品, choosing 洗涤用品 finds 8. Choosing 一次性用品 matches neither, so the lower ID, 3, is found
    // and a replacement moves it to that store.
    const Result<QVariant> listed = queryScalar(main, kRowToReplace, "ID", {entry.name, entry.category});
    if (!listed.ok())
        return added(failed(messages, "name", listed.error));
    if (listed.value.isValid()) {
        if (messages.question(GoodsText::replaceQuestion) != MessageService::Yes)
            return added({OperationOutcome::Declined, QString(), QString()});
        return replaceGoods(main, listed.value.toLongLong(), entry, messages);
    }
    // Tested after the lookup, so it concerns new names only: a listed name may be replaced with
    // price 0, a new one is refused.
    if (priceIsZero(entry.price))
        return added(refused(messages, GoodsText::zeroPrice));
    return appendGoods(main, entry, messages);
}

ListResult stockInGoods(const QSqlDatabase& main, const GoodsStockIn& stockIn, const QString& operatorTag,
                        const SystemClock& systemClock, MessageService& messages)
{
    if (stockIn.quantity == 0)
        return refused(messages, GoodsText::noQuantity);
    // No selected row is no error and shows no message. The quantity is tested first, so a missing
    // quantity is reported even when the list is empty.
    if (!stockIn.goodsId)
        return {};
    const QString now = DateTimeText::format(systemClock.now());
    // The message is shown after writeStockIn has returned and its transaction guard is gone, so
    // no transaction waits for the operator to close it.
    if (const auto failure = writeStockIn(main, stockIn, operatorTag, now))
        return failed(messages, failure->first, failure->second);
    return {OperationOutcome::Committed, QString(), QString()};
}

ListResult deleteGoods(const QSqlDatabase& main, std::optional<qint64> goodsId, MessageService& messages)
{
    if (!goodsId)
        return {};
    // The name is needed for the question, and reading it also shows whether the row still exists.
    // If it does not, nothing is asked.
    const Result<QVariant> name = queryScalar(main, kGoodsName, "商品名称", {*goodsId});
    if (!name.ok())
        return failed(messages, "name", name.error);
    if (!name.value.isValid())
        return {};
    if (messages.question(GoodsText::deleteQuestion(name.value.toString())) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};
    // The number of deleted rows is not looked at: a row that vanished while the question was open
    // is gone either way and counts as committed.
    if (const SqlResult deleted = runSql(main, kDelete, {*goodsId}); !deleted.ok())
        return failed(messages, "delete", deleted.error);
    return {OperationOutcome::Committed, QString(), QString()};
}
