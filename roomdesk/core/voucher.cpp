/*
 * Checks a typed voucher against the issued vouchers and the pending lines, and later records its
 * use. The check goes through length, issued state and pending lines in that order, stops at the
 * first refusal and writes nothing. The use writes a usage row and marks the issued voucher
 * without repeating the check, so the caller must have run the check first.
 */
#include "roomdesk/core/voucher.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

// A voucher is used once: a pending line already carrying it counts as its use.
constexpr auto kVoucherOnPendingLine =
    R"(SELECT 1 AS "found" FROM "splsk" WHERE "单据编号" = ?
       UNION ALL SELECT 1 FROM "fwlsk" WHERE "单据编号" = ?
       UNION ALL SELECT 1 FROM "shlsk" WHERE "单据编号" = ?)";

VoucherCheckResult accepted()
{
    return {true, QString(), false, QString()};
}

// The field is emptied by default, ready for another number; the refusal without a text passes
// false, so the typed voucher stays.
VoucherCheckResult refused(const QString& message, bool clearField = true)
{
    return {false, message, clearField, QString()};
}

VoucherCheckResult failed(const QString& driverError)
{
    return {false, databaseFailureText(driverError), false, driverError};
}

}  // namespace

VoucherCheckResult VoucherCheck(const QSqlDatabase& main, const QString& voucher)
{
    if (voucher.isEmpty())
        return accepted();
    // size() counts UTF-16 units, so a common Chinese character counts as one. The split below
    // relies on this length: "AB1234567" becomes kind "AB" and number "1234567".
    if (voucher.size() != VoucherNumber::length)
        return refused(VoucherText::wrongLength);
    const VoucherNumber number{voucher};
    const auto state = readFirstRow(runSql(main, VoucherSql::kIssuedVoucher, {number.kind(), number.number()}),
                                    [](RowReader& row) { return row.text("单据状态"); });
    if (!state.ok())
        return failed(state.error);
    if (!state.value)
        return refused(VoucherText::notIssued);
    if (*state.value == VoucherState::used)
        return refused(VoucherText::used);
    if (*state.value == VoucherState::voided)
        return refused(VoucherText::voided);
    if (*state.value != VoucherState::unused)
        return refused(QString(), false);
    // The pending lines are searched by the whole voucher text, not by its split parts, hence the
    // same value bound three times.
    const Result<QVariant> onLine = queryScalar(main, kVoucherOnPendingLine, "found", {voucher, voucher, voucher});
    if (!onLine.ok())
        return failed(onLine.error);
    // The issued voucher still reads as unused at this point, because it is marked only when its
    // line becomes final.
    if (onLine.value.isValid())
        return refused(VoucherText::used);
    return accepted();
}

Result<bool> VoucherUse(const QSqlDatabase& main, const VoucherUseLine& line, const QString& operatorTag,
                        const QString& now)
{
    if (line.voucher.isEmpty())
        return {false, QString()};
    const VoucherNumber number{line.voucher};
    const Result<QVariant> kind = queryScalar(main, VoucherSql::kVoucherKind, "单据类别", {number.kind()});
    if (!kind.ok())
        return Result<bool>::failure(kind.error);
    const SqlResult used = insertRow(main, DbFile::Main, QStringLiteral("djzk"),
                                     {{QStringLiteral("单据类别"), kind.value.isValid() ? kind.value.toString() : QString()},
                                      {QStringLiteral("单据编号"), line.voucher},
                                      {QStringLiteral("消费价格"), line.price},
                                      {QStringLiteral("消费日期"), now},
                                      {QStringLiteral("数量"), line.quantity},
                                      {QStringLiteral("消费金额"), line.amount},
                                      {QStringLiteral("消费房间号"), line.room},
                                      {QStringLiteral("业务单编号"), line.stayNumber},
                                      {QStringLiteral("操作员"), operatorTag}});
    if (!used.ok())
        return Result<bool>::failure(used.error);
    SqlResult marked =
        runSql(main, VoucherSql::kMarkUsed, {now, operatorTag, VoucherState::used, number.kind(), number.number()});
    // The usage row is already inserted here; on failure the caller has to roll back, or that row
    // would stay without the mark.
    if (!marked.ok())
        return Result<bool>::failure(marked.error);
    // With no issued row MIN(rid) is NULL and matches nothing, so the value is false with no
    // error.
    return {marked.query.numRowsAffected() > 0, QString()};
}
