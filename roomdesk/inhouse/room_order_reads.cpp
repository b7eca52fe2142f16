/*
 * Builds and runs the SELECTs behind the order windows, with OrderKind choosing between the goods
 * tables and the service tables. Filter entries, item ids and room numbers travel as bound values.
 * The sort is the one part put into the SQL text, and orderOf lets it through only when its field
 * is in a fixed list. Read errors are returned to the caller, which has to report them.
 */
#include "roomdesk/inhouse/room_order_reads.h"

#include "schema/row_reader.h"
#include "schema/vocabulary.h"

namespace {

// Both filter queries name their column "entry", so one row reader serves either table.
constexpr auto kStores = R"(SELECT "部门名称" AS "entry" FROM "bmmc" ORDER BY "rid")";
constexpr auto kClasses = R"(SELECT "服务类别" AS "entry" FROM "fwlb" ORDER BY "rid")";
// %1: the ORDER BY of one of the list's own fields.
constexpr auto kGoodsItems =
    R"(SELECT "ID", "商品名称", "所属部门", "价格", "数量", "代码" FROM "kfspk"
       WHERE ? = 1 OR "所属部门" = ? ORDER BY %1, "ID")";
// The trailing "ID" keeps items with equal sort values in a fixed order from one read to the next.
constexpr auto kServiceItems =
    R"(SELECT "ID", "服务名称", "代码", "服务类别", "收费类别", "价格" FROM "fwxm"
       WHERE ? = 1 OR "服务类别" = ? ORDER BY %1, "ID")";
constexpr auto kGoodsCommissions = R"(SELECT "提成金额1", "提成金额2", "提成金额3" FROM "kfspk" WHERE "ID" = ?)";
constexpr auto kServiceCommissions = R"(SELECT "提成金额1", "提成金额2", "提成金额3" FROM "fwxm" WHERE "ID" = ?)";
constexpr auto kGoodsLines =
    R"(SELECT "rid", "房间号", "消费商品名称", "所属部门", "单价", "数量", "合计", "提成1工号", "提成1姓名",
              "提成1金额", "提成2工号", "提成2姓名", "提成2金额", "提成3工号", "提成3姓名", "提成3金额",
              "单据编号", "点单员", "点单时间"
       FROM "splsk" WHERE "房间号" = ? ORDER BY %1, "rid")";
constexpr auto kServiceLines =
    R"(SELECT "rid", "房间号", "服务消费名称", "服务类别", "单价", "数量", "合计", "提成1工号", "提成1姓名",
              "提成1金额", "提成2工号", "提成2姓名", "提成2金额", "提成3工号", "提成3姓名", "提成3金额",
              "单据编号", "点单员", "点单时间"
       FROM "fwlsk" WHERE "房间号" = ? ORDER BY %1, "rid")";

const QStringList kGoodsItemFields{"商品名称", "所属部门", "价格", "数量", "代码"};
const QStringList kServiceItemFields{"服务名称", "代码", "服务类别", "收费类别", "价格"};
// One list serves both kinds, so a sort must come from the grid of the same kind: 消费商品名称 exists
// only in the goods query, 服务消费名称 only in the service query.
const QStringList kLineFields{"房间号", "消费商品名称", "服务消费名称", "所属部门", "服务类别", "单价", "数量",
                              "合计", "提成1工号", "提成1姓名", "提成1金额", "提成2工号", "提成2姓名",
                              "提成2金额", "提成3工号", "提成3姓名", "提成3金额", "单据编号", "点单员", "点单时间"};

QString orderOf(const SortChoice& sort, const QStringList& fields, const SortChoice& otherwise)
{
    // An unlisted field drops the whole choice, direction included. "rid" is not in kLineFields,
    // so table order is reached through this fallback.
    return (fields.contains(sort.field) ? sort : otherwise).orderBy();
}

}  // namespace

Result<QStringList> itemFilterEntries(const QSqlDatabase& main, OrderKind kind)
{
    const auto entries = readRows(runSql(main, kind == OrderKind::Goods ? kStores : kClasses),
                                  [](RowReader& row) { return row.text("entry"); });
    if (!entries.ok())
        return Result<QStringList>::failure(entries.error);
    return {QStringList(entries.value.begin(), entries.value.end()), QString()};
}

SortChoice defaultItemSort()
{
    return {QStringLiteral("代码"), true};
}

SqlResult itemList(const QSqlDatabase& main, OrderKind kind, const QString& filterEntry, const SortChoice& sort)
{
    const bool goods = kind == OrderKind::Goods;
    const bool all = filterEntry == (goods ? RoomOrderText::allStores : RoomOrderText::allClasses);
    const QString order = orderOf(sort, goods ? kGoodsItemFields : kServiceItemFields, defaultItemSort());
    // With the "all" entry the first value is 1 and the WHERE holds for every row; with a single
    // store it is 0 and only the name comparison decides.
    return runSql(main, QString::fromUtf8(goods ? kGoodsItems : kServiceItems).arg(order), {all ? 1 : 0, filterEntry});
}

Result<std::array<double, 3>> itemCommissions(const QSqlDatabase& main, OrderKind kind, qint64 itemId)
{
    using Amounts = std::array<double, 3>;
    const auto amounts =
        readFirstRow(runSql(main, kind == OrderKind::Goods ? kGoodsCommissions : kServiceCommissions, {itemId}),
                     [](RowReader& row) {
                         return Amounts{row.number("提成金额1"), row.number("提成金额2"), row.number("提成金额3")};
                     });
    if (!amounts.ok())
        return Result<Amounts>::failure(amounts.error);
    // A failed read has returned above; a missing row is an empty optional here and becomes 0, 0,
    // 0.
    return {amounts.value.value_or(Amounts{}), QString()};
}

SqlResult pendingLineList(const QSqlDatabase& main, OrderKind kind, const QString& room, const SortChoice& sort)
{
    const QString order = orderOf(sort, kLineFields, SortChoice{QStringLiteral("rid"), true});
    return runSql(main, QString::fromUtf8(kind == OrderKind::Goods ? kGoodsLines : kServiceLines).arg(order), {room});
}
