/*
 * Adds, deletes and lists goods types, reporting each change as a GoodsTypeResult instead of
 * showing messages. Adding checks the name once before the transaction and once inside it, then
 * inserts and commits; deleting is a single statement.
 */
#include "mgrdesk/goods_types.h"

#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

namespace {

constexpr auto kTypeCount = R"(SELECT COUNT(*) AS "n" FROM "splb" WHERE "商品类别" = ?)";
constexpr auto kDeleteType = R"(DELETE FROM "splb" WHERE "rid" = ?)";
constexpr auto kTypeList = R"(SELECT "rid", "商品类别" FROM "splb")";

// On a failure the text is the driver's own and the step names the place, so the two must not be
// swapped.
GoodsTypeResult failed(const char* step, const QString& driverText)
{
    return {OperationOutcome::Failed, driverText, QString::fromLatin1(step)};
}

}  // namespace

QString GoodsTypeText::added(const QString& type)
{
    return QStringLiteral("新增商品类型：") + type + QStringLiteral("成功!   \n\r\n\r");
}

GoodsTypeResult addGoodsType(const QSqlDatabase& main, const QString& type, const std::function<void()>& beforeWrite)
{
    // Only a text of length zero is refused; nothing is trimmed.
    if (type.isEmpty())
        return {OperationOutcome::Refused, GoodsTypeText::missing, QString()};
    const Result<QVariant> count = queryScalar(main, kTypeCount, "n", {type});
    if (!count.ok())
        return failed("goods type check", count.error);
    if (count.value.toInt() > 0)
        return {OperationOutcome::Refused, GoodsTypeText::taken, QString()};
    // Runs before the transaction opens, so a row added by the callback is found by the second
    // check and the name is refused as taken.
    if (beforeWrite)
        beforeWrite();
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed("begin", tx.error());
    // Another program may have added the name since the check above.
    const Result<QVariant> clash = queryScalar(main, kTypeCount, "n", {type});
    if (!clash.ok())
        return failed("goods type check", clash.error);
    if (clash.value.toInt() > 0)
        return {OperationOutcome::Refused, GoodsTypeText::taken, QString()};
    if (const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("splb"), {{QStringLiteral("商品类别"), type}});
        !added.ok())
        return failed("goods type row", added.error);
    if (!tx.commit())
        return failed("commit", tx.error());
    return {OperationOutcome::Committed, GoodsTypeText::added(type), QString()};
}

GoodsTypeResult deleteGoodsType(const QSqlDatabase& main, const QVariant& rid)
{
    if (!rid.isValid())
        return {OperationOutcome::Refused, QString(), QString()};
    // Only the statement's success is tested: a rid whose row is already gone deletes nothing and
    // still gives Committed.
    if (const SqlResult deleted = runSql(main, kDeleteType, {rid}); !deleted.ok())
        return failed("goods type delete", deleted.error);
    return {OperationOutcome::Committed, QString(), QString()};
}

KeyedQuery goodsTypeList()
{
    return {kTypeList, QString(), QStringLiteral("rid"), {}};
}
