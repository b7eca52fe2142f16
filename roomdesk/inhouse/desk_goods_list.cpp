/*
 * Reads and changes the desk goods table and turns the result of each change into a ListResult.
 * The changing functions check their input first, then write, and return Committed only when the
 * write went through. Refusals and failures pass through two small helpers that show the text and
 * build the result, so callers need not show anything more. Taking in stock touches two tables and
 * therefore runs in a transaction; adding and deleting are single statements.
 */
#include "roomdesk/inhouse/desk_goods_list.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

// %1: the ORDER BY of one of the list's own fields.
constexpr auto kList = R"(SELECT "rid", "商品名称", "价格", "数量", "所属部门" FROM "qtspk" ORDER BY %1, "rid")";
// The same name may exist once in each department, so both columns are compared.
constexpr auto kSameName =
    R"(SELECT COUNT(*) AS "count" FROM "qtspk" WHERE "商品名称" = ? AND "所属部门" = ?)";
// The sum is formed in the database, so it builds on the stock at the time of the update and not
// on the number shown in the grid.
constexpr auto kAddStock = R"(UPDATE "qtspk" SET "数量" = "数量" + ? WHERE "rid" = ?)";
constexpr auto kName = R"(SELECT "商品名称" FROM "qtspk" WHERE "rid" = ?)";
constexpr auto kDelete = R"(DELETE FROM "qtspk" WHERE "rid" = ?)";

// Only these names may reach the ORDER BY, since a column name is put into the SQL text and cannot
// be bound like a value.
const QStringList kFields{"商品名称", "价格", "数量", "所属部门"};

ListResult refused(MessageService& messages, const QString& text)
{
    messages.info(text);
    return {OperationOutcome::Refused, text, QString()};
}

// The operator sees the general text; the step and the driver's error go to the log, and the error
// also into the result.
ListResult failed(MessageService& messages, const char* step, const QString& error)
{
    qWarning().noquote() << "desk goods list:" << step << error;
    messages.info(DeskGoodsText::failed);
    return {OperationOutcome::Failed, DeskGoodsText::failed, error};
}

// Gives nullopt on success, otherwise the failed step and its error. An early return leaves before
// commit(), so stock and log row are stored together or not at all.
std::optional<std::pair<const char*, QString>> writeStockIn(const QSqlDatabase& main, qint64 rid, qint64 quantity,
                                                            const QString& operatorTag, const QDateTime& now)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return std::pair{"begin", tx.error()};
    const Result<QVariant> name = queryScalar(main, kName, "商品名称", {rid});
    if (!name.ok())
        return std::pair{"goods", name.error};
    SqlResult added = runSql(main, kAddStock, {quantity, rid});
    if (!added.ok())
        return std::pair{"stock", added.error};
    // An UPDATE that matches no row still succeeds. For a rid deleted meanwhile there is no name
    // and 0 rows are changed, and this check keeps a log row from being written for it.
    if (!name.value.isValid() || added.query.numRowsAffected() != 1)
        return std::pair{"goods", QStringLiteral("no qtspk row %1").arg(rid)};
    // Date and time come from the same reading of the clock, so they cannot fall on different
    // sides of midnight.
    const ColumnValues log{{QStringLiteral("入库日期"), DateTimeText::dateOnly(now.date())},
                           {QStringLiteral("入库时间"), DateTimeText::timeOfDay(now.time())},
                           {QStringLiteral("商品名称"), name.value.toString()},
                           {QStringLiteral("入库数量"), quantity},
                           {QStringLiteral("操作员"), operatorTag},
                           {QStringLiteral("所属部门"), DeskGoodsText::desk}};
    if (const SqlResult logged = insertRow(main, DbFile::Main, QStringLiteral("rkjl"), log); !logged.ok())
        return std::pair{"log", logged.error};
    if (!tx.commit())
        return std::pair{"commit", tx.error()};
    return std::nullopt;
}

}  // namespace

SqlResult deskGoodsList(const QSqlDatabase& main, const SortChoice& sort)
{
    // An unknown sort field falls back to rid instead of failing the query.
    const SortChoice order = kFields.contains(sort.field) ? sort : SortChoice{QStringLiteral("rid"), true};
    return runSql(main, sqlText(kList, order.orderBy()));
}

ListResult addDeskGoods(const QSqlDatabase& main, const DeskGoodsEntry& entry, MessageService& messages)
{
    // The first failing check decides the text: a duplicate name with price 0 is reported as a
    // duplicate.
    if (entry.name.isEmpty())
        return refused(messages, DeskGoodsText::emptyName);
    const Result<QVariant> same = queryScalar(main, kSameName, "count", {entry.name, entry.department});
    if (!same.ok())
        return failed(messages, "duplicate", same.error);
    if (same.value.toLongLong() > 0)
        return refused(messages, DeskGoodsText::duplicate);
    if (priceIsZero(entry.price))
        return refused(messages, DeskGoodsText::zeroPrice);
    if (entry.department.isEmpty())
        return refused(messages, DeskGoodsText::noDepartment);
    // New goods start at 0 pieces; stock comes in through stockInDeskGoods().
    const ColumnValues row{{QStringLiteral("商品名称"), entry.name},
                           {QStringLiteral("价格"), entry.price},
                           {QStringLiteral("数量"), 0},
                           {QStringLiteral("所属部门"), entry.department}};
    if (const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("qtspk"), row); !added.ok())
        return failed(messages, "add", added.error);
    return {OperationOutcome::Committed, QString(), QString()};
}

ListResult stockInDeskGoods(const QSqlDatabase& main, std::optional<qint64> rid, qint64 quantity,
                            const QString& operatorTag, const SystemClock& systemClock, MessageService& messages)
{
    // Only 0 is refused. A quantity of -5 lowers a stock of 20 to 15 and is logged as -5.
    if (quantity == 0)
        return refused(messages, DeskGoodsText::noQuantity);
    // Without a selected row nothing is written and no message appears.
    if (!rid)
        return {};
    if (const auto failure = writeStockIn(main, *rid, quantity, operatorTag, systemClock.now()))
        return failed(messages, failure->first, failure->second);
    return {OperationOutcome::Committed, QString(), QString()};
}

ListResult deleteDeskGoods(const QSqlDatabase& main, std::optional<qint64> rid, MessageService& messages)
{
    if (!rid)
        return {};
    // The number of deleted rows is not looked at, so a row already gone also counts as committed
    // and the caller reads the list again.
    if (const SqlResult deleted = runSql(main, kDelete, {*rid}); !deleted.ok())
        return failed(messages, "delete", deleted.error);
    return {OperationOutcome::Committed, QString(), QString()};
}
