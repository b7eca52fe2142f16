/*
 * Looks up operator names in czyglk by staff number or by level, with the lowest rid winning when
 * a number occurs twice.
 */
#include "roomdesk/core/staff_lookup.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kNameByNumber = R"(SELECT "姓名" FROM "czyglk" WHERE "工号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kNamesOfLevel = R"(SELECT "姓名" FROM "czyglk" WHERE "客房管理级别" = ? ORDER BY "rid")";

}  // namespace

// Has three outcomes to check in order: an error, no row, or a name, which may itself be empty.
Result<std::optional<QString>> staffNameByNumber(const QSqlDatabase& main, const QString& staffNumber)
{
    return readFirstRow(runSql(main, kNameByNumber, {staffNumber}), [](RowReader& row) { return row.text("姓名"); });
}

Result<QStringList> attendantNames(const QSqlDatabase& main)
{
    const auto names =
        readRows(runSql(main, kNamesOfLevel, {OperatorLevel::attendant}), [](RowReader& row) { return row.text("姓名"); });
    if (!names.ok())
        return Result<QStringList>::failure(names.error);
    return {QStringList(names.value.begin(), names.value.end()), QString()};
}
