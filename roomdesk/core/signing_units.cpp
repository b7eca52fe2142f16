/*
 * Lists the unit names of qddw and looks up one unit by code or by name, both through firstUnit.
 */
#include "roomdesk/core/signing_units.h"

#include "schema/row_reader.h"

namespace {

constexpr auto kNames = R"(SELECT "签单单位名称" FROM "qddw" ORDER BY "rid")";
constexpr auto kByCode =
    R"(SELECT "签单单位名称", "折扣率", "上级单位" FROM "qddw" WHERE "代码" = ? ORDER BY "rid" LIMIT 1)";
// Where a name repeats, ORDER BY with LIMIT 1 settles on the lowest rid.
constexpr auto kByName =
    R"(SELECT "签单单位名称", "折扣率", "上级单位" FROM "qddw" WHERE "签单单位名称" = ? ORDER BY "rid" LIMIT 1)";

constexpr int kCodeLength = 3;

Result<std::optional<SigningUnit>> firstUnit(const QSqlDatabase& main, const char* sql, const QString& value)
{
    // Columns are read by name, so both lookup statements must select these three.
    return readFirstRow(runSql(main, sql, {value}), [](RowReader& row) {
        return SigningUnit{row.text("签单单位名称"), row.number("折扣率"), row.text("上级单位")};
    });
}

}  // namespace

Result<QStringList> readSigningUnitNames(const QSqlDatabase& main)
{
    return readTexts(runSql(main, kNames), "签单单位名称");
}

Result<std::optional<SigningUnit>> signingUnitByCode(const QSqlDatabase& main, const QString& typed)
{
    // A text such as ABCD returns here without a query.
    if (typed.size() != kCodeLength)
        return {};
    return firstUnit(main, kByCode, typed);
}

Result<std::optional<SigningUnit>> signingUnitByName(const QSqlDatabase& main, const QString& name)
{
    return firstUnit(main, kByName, name);
}
