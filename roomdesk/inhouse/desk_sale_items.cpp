/*
 * Looks up the items that can be sold at the desk, either all of a group or one by its name or
 * code. Goods and services come from different tables, but the queries rename their columns alike,
 * so a single reader builds a SaleItem from both. The public functions choose a condition and an
 * order, and selectItems() puts them into the query for the kind.
 */
#include "roomdesk/inhouse/desk_sale_items.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// %1: one more bound condition; %2: the order.
constexpr auto kGoods =
    R"(SELECT "ID", "代码", "商品名称" AS "name", "所属部门" AS "group", "商品类别" AS "kind", "价格",
              "提成金额1", "提成金额2", "提成金额3"
       FROM "kfspk" WHERE "所属部门" = ? %1 ORDER BY %2)";
constexpr auto kServices =
    R"(SELECT "ID", "代码", "服务名称" AS "name", "服务类别" AS "group", "服务类别" AS "kind", "价格",
              "提成金额1", "提成金额2", "提成金额3"
       FROM "fwxm" WHERE "服务类别" = ? %1 ORDER BY %2)";
// Used where the group is the only bound value, so it must not bring in a placeholder.
constexpr auto kAll = "";
// The ID settles the order among equal codes.
constexpr auto kListOrder = R"("代码", "ID")";
// Among equal names or codes the first row of the table.
constexpr auto kTableOrder = R"("ID")";
// Each of these conditions adds one placeholder, bound after the group.
constexpr auto kGoodsByName = R"(AND "商品名称" = ?)";
constexpr auto kServiceByName = R"(AND "服务名称" = ?)";
constexpr auto kByCode = R"(AND "代码" = ?)";

// An empty field binds as "", never NULL, so it matches an item with an empty name or code.
QString typed(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// For services group and kind are the same column, so both fields hold the class.
SaleItem readItem(RowReader& row)
{
    return SaleItem{row.integer("ID"),
                    row.text("代码"),
                    row.text("name"),
                    row.text("group"),
                    row.text("kind"),
                    row.number("价格"),
                    {row.number("提成金额1"), row.number("提成金额2"), row.number("提成金额3")}};
}

// The values must match the placeholders in number and order: the group first, then the
// condition's value.
SqlResult selectItems(const QSqlDatabase& main, OrderKind kind, const char* condition, const char* order,
                      const QVariantList& values)
{
    return runSql(main,
                  sqlText(kind == OrderKind::Goods ? kGoods : kServices, QString::fromUtf8(condition),
                          QString::fromUtf8(order)),
                  values);
}

// Of two items with the same code and the IDs 4 and 9, the one with 4 is returned. No match gives
// an empty optional, not an error.
Result<std::optional<SaleItem>> firstItem(const QSqlDatabase& main, OrderKind kind, const char* condition,
                                          const QString& group, const QString& text)
{
    return readFirstRow(selectItems(main, kind, condition, kTableOrder, {typed(group), typed(text)}), readItem);
}

}  // namespace

Result<std::vector<SaleItem>> saleItems(const QSqlDatabase& main, OrderKind kind, const QString& group)
{
    return readRows(selectItems(main, kind, kAll, kListOrder, {typed(group)}), readItem);
}

Result<std::optional<SaleItem>> saleItemNamed(const QSqlDatabase& main, OrderKind kind, const QString& group,
                                              const QString& name)
{
    return firstItem(main, kind, kind == OrderKind::Goods ? kGoodsByName : kServiceByName, group, name);
}

Result<std::optional<SaleItem>> saleItemCoded(const QSqlDatabase& main, OrderKind kind, const QString& group,
                                              const QString& code)
{
    return firstItem(main, kind, kByCode, group, code);
}
