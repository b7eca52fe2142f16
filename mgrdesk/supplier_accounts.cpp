/*
 * Builds the criteria for the list of purchase and return documents and books later payments
 * against one of them. The two filter functions only choose conditions and the values bound to
 * them, which is why the documents' SELECT carries no WHERE of its own. supplierPayment reads the
 * document, finds its supplier and raises the sums inside one TransactionGuard; the outcome is
 * told to the user only after the guard's scope has ended.
 */
#include "mgrdesk/supplier_accounts.h"

#include "platform/message_service.h"
#include "schema/amounts.h"
#include "schema/failure_cause.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

const char kSupplierDocuments[] = R"(SELECT "rid", "采购单号", "退货单号", "供货商名称", "应付账款", "已付账款",
 "应收账款", "已收账款", "操作员", "时间", "所属仓库" FROM "cgd")";
const char kSupplierDocumentLines[] = R"(SELECT "rid", "采购单号", "退货单号", "商品名称", "单价", "数量", "金额",
 "所属仓库" FROM "cgdmx" WHERE "采购单号" = ? AND "退货单号" = ?)";
const char kSuppliers[] = R"(SELECT "rid", "名称", "供货商应收金额", "供货商实收金额", "欠款" FROM "gyszl")";

namespace {

// The outer parentheses keep the OR together when the condition is joined to others by AND.
constexpr auto kPurchasesAndReturns = R"(("采购单号" > 0 OR "退货单号" > 0))";
constexpr auto kPurchaseNumber = R"(("采购单号" = ?))";
constexpr auto kReturnNumber = R"(("退货单号" = ?))";
constexpr auto kPurchases = R"(("采购单号" > 0))";
constexpr auto kReturns = R"(("退货单号" > 0))";
constexpr auto kSupplier = R"(("供货商名称" = ?))";
constexpr auto kStore = R"(("所属仓库" = ?))";
constexpr auto kOperator = R"(("操作员" = ?))";
constexpr auto kPeriod = R"(("时间" >= ?) AND ("时间" <= ?))";

constexpr auto kDocument = R"(SELECT "采购单号", "退货单号", "供货商名称" FROM "cgd" WHERE "rid" = ?)";
// Several suppliers may share a name; ordering by rid makes the choice the same each time.
constexpr auto kFirstSupplier = R"(SELECT "rid" FROM "gyszl" WHERE "名称" = ? ORDER BY "rid" LIMIT 1)";
// The sums are stored rounded as every computed amount is.
const QString kRaisePaid = sqlText(R"(UPDATE "cgd" SET "已付账款" = %1 WHERE "rid" = ?)", roundedMoneySql(R"("已付账款" + ?)"));
const QString kRaiseReceived =
    sqlText(R"(UPDATE "cgd" SET "已收账款" = %1 WHERE "rid" = ?)", roundedMoneySql(R"("已收账款" + ?)"));
// Relative: another program's purchase booked meanwhile stays in the balances.
const QString kMoveSupplier = sqlText(R"(UPDATE "gyszl" SET "供货商实收金额" = %1, "欠款" = %2 WHERE "rid" = ?)",
                                      roundedMoneySql(R"("供货商实收金额" + ?)"), roundedMoneySql(R"("欠款" - ?)"));

// Whether purchase or ret is above 0 decides which paid or received sum a payment raises.
struct Document {
    qint64 purchase = 0;
    qint64 ret = 0;
    QString supplier;
};

}  // namespace

CriteriaFilter supplierDocumentsOpening()
{
    CriteriaFilter filter;
    filter.add(true, kPurchasesAndReturns);
    return filter;
}

CriteriaFilter supplierDocumentFilter(const SupplierDocumentCriteria& c)
{
    CriteriaFilter filter;
    const bool numbered = c.number.has_value();
    // The 0 only fills the list when no number is given; the conditions that bind it are then
    // switched off.
    const QVariantList number{c.number.value_or(0)};
    // The first four conditions exclude each other: an exact number replaces the wider "> 0" test
    // of its kind. Number 12 with returns false gives 采购单号 = 12 alone, no number gives 采购单号 > 0.
    filter.add(numbered && !c.returns, kPurchaseNumber, number)
        .add(numbered && c.returns, kReturnNumber, number)
        .add(!numbered && !c.returns, kPurchases)
        .add(!numbered && c.returns, kReturns)
        .add(c.supplier, kSupplier)
        .add(c.store, kStore)
        .add(c.handler, kOperator)
        .add(c.period, kPeriod);
    return filter;
}

OperationOutcome supplierPayment(const QSqlDatabase& main, qint64 documentRid, double amount,
                                     MessageService& messages)
{
    if (!validAmounts({amount})) {
        messages.info(databaseFailureText(AmountText::invalid));
        return OperationOutcome::Refused;
    }
    // The text outlives the guard's scope, so no transaction waits while the message is on screen.
    QString error;
    {
        TransactionGuard guard(main);
        error = guard.error();
        if (guard.begun()) {
            // The lambda lets each step leave early with its error text, and an empty text means
            // no error. A return before the commit leaves the guard uncommitted.
            error = [&]() -> QString {
                const auto document = readFirstRow(runSql(main, kDocument, {documentRid}), [](RowReader& row) {
                    return Document{row.integer("采购单号"), row.integer("退货单号"), row.text("供货商名称")};
                });
                if (!document.ok())
                    return document.error;
                if (!document.value)
                    return {};
                // The supplier is looked up before the first UPDATE, so a failed lookup has
                // nothing to undo. No match is not an error here; book tests for it.
                const auto supplier = queryScalar(main, kFirstSupplier, "rid", {document.value->supplier});
                if (!supplier.ok())
                    return supplier.error;
                // +1 a payment to the supplier, -1 a refund from it.
                auto book = [&](const QString& raise, double sign) -> QString {
                    if (const SqlResult raised = runSql(main, raise, {amount, documentRid}); !raised.ok())
                        return raised.error;
                    if (!supplier.value.isValid())
                        return {};
                    // With 300 paid and 700 owed, a payment of 200 gives 500 and 500; a refund of
                    // 200 binds -200 and gives 100 and 900.
                    return runSql(main, kMoveSupplier, {sign * amount, sign * amount, supplier.value}).error;
                };
                if (document.value->purchase > 0)
                    if (const QString failed = book(kRaisePaid, 1); !failed.isEmpty())
                        return failed;
                // This is a separate test and not an else: a row with both numbers above 0 raises
                // both sums, and its two supplier moves offset each other.
                if (document.value->ret > 0)
                    if (const QString failed = book(kRaiseReceived, -1); !failed.isEmpty())
                        return failed;
                // A failed commit without a text of its own must still return something, or the
                // empty text would pass for success.
                if (!guard.commit())
                    return guard.error().isEmpty() ? QStringLiteral("COMMIT") : guard.error();
                return {};
            }();
        }
    }
    if (!error.isEmpty()) {
        messages.info(withFailureCause(SupplierAccountsText::paymentFailed, error));
        return OperationOutcome::Failed;
    }
    return OperationOutcome::Committed;
}
