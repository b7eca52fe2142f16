/*
 * Reads operator names from czyglk, by level or by staff number, and passes a failed read on as
 * the error of its own result type.
 */
#include "roomdesk/core/staff.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kReadCleaners = R"(SELECT "姓名" FROM "czyglk" WHERE "客房管理级别" = ? ORDER BY "rid")";
constexpr auto kReadStaffName = R"(SELECT "姓名" FROM "czyglk" WHERE "工号" = ? ORDER BY "rid" LIMIT 1)";

}  // namespace

Result<QStringList> readCleaners(const QSqlDatabase& main)
{
    Result<std::vector<QString>> names =
        readRows(runSql(main, kReadCleaners, {OperatorLevel::attendant}), [](RowReader& row) { return row.text("姓名"); });
    if (!names.ok())
        return Result<QStringList>::failure(names.error);
    return {QStringList(names.value.begin(), names.value.end()), {}};
}

Result<QString> staffNameByNumber(const QSqlDatabase& main, const QString& staffNumber)
{
    const Result<QVariant> name = queryScalar(main, kReadStaffName, {staffNumber});
    if (!name.ok())
        return Result<QString>::failure(name.error);
    // Without a match the text is empty, just as for a row whose name is empty, so callers can't
    // tell the two apart.
    return {name.value.toString(), {}};
}
