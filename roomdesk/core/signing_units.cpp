#include "roomdesk/core/signing_units.h"

#include "schema/sql_run.h"

namespace {

constexpr auto kNames = R"(SELECT "签单单位名称" FROM "qddw" ORDER BY "rid")";
constexpr auto kByCode =
    R"(SELECT "签单单位名称", "折扣率", "上级单位" FROM "qddw" WHERE "代码" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kByName =
    R"(SELECT "签单单位名称", "折扣率", "上级单位" FROM "qddw" WHERE "签单单位名称" = ? ORDER BY "rid" LIMIT 1)";

constexpr int kCodeLength = 3;

SigningUnit firstUnit(const QSqlDatabase& main, const char* sql, const QString& value)
{
    SigningUnit unit;
    SqlResult read = runSql(main, QString::fromUtf8(sql), {value});
    if (!read.ok()) {
        unit.error = read.error;
        return unit;
    }
    if (read.query.next()) {
        unit.found = true;
        unit.name = read.query.value(0).toString();
        unit.discountRate = read.query.value(1).toDouble();
        unit.parentUnit = read.query.value(2).toString();
    }
    return unit;
}

}  // namespace

SigningUnitNames readSigningUnitNames(const QSqlDatabase& main)
{
    SigningUnitNames list;
    SqlResult read = runSql(main, QString::fromUtf8(kNames));
    if (!read.ok()) {
        list.error = read.error;
        return list;
    }
    while (read.query.next())
        list.names << read.query.value(0).toString();
    return list;
}

SigningUnit signingUnitByCode(const QSqlDatabase& main, const QString& typed)
{
    if (typed.size() != kCodeLength)
        return {};
    return firstUnit(main, kByCode, typed);
}

SigningUnit signingUnitByName(const QSqlDatabase& main, const QString& name)
{
    return firstUnit(main, kByName, name);
}
