/*
 * Checks a small cash receipt and books it. SmallCashReceipt tests the reason, then the form of
 * the amount, then its range, all before a transaction opens. writeReceipt then adds the lssx row
 * and the cash book entry with the same amount and operator. Its result keeps a refusal apart from
 * a database error, and that decides the outcome returned.
 */
#include "roomdesk/cash/small_cash_receipt.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/cash/cash_hand_in.h"
#include "roomdesk/core/cash_book.h"
#include "schema/amounts.h"
#include "schema/failure_cause.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <limits>

namespace {

// Every early return comes before the commit, so a receipt row is not kept without its cash entry.
Written writeReceipt(const QSqlDatabase& main, const SmallCashReceiptRequest& request, int amount,
                     const SmallCashReceiptContext& context)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    SqlResult row = insertRow(main, DbFile::Main, QStringLiteral("lssx"),
        {{QStringLiteral("收现日期"), request.deskDate},
         {QStringLiteral("收现时间"), request.deskTime},
         {QStringLiteral("收现操作员"), context.operatorTag},
         {QStringLiteral("收现金额"), amount},
         {QStringLiteral("收现事由"), request.reason}});
    if (!row.ok())
        return failedStep("receipt row", row.error);
    // Ends the insert statement before the cash entry and the commit use the same connection.
    row.query.finish();
    const Result<AppendedCash> cash =
        appendCashEntry(main, CashCategory::smallCashReceipt, amount, context.operatorTag, context.systemClock.now());
    if (!cash.ok())
        return cashBookFailure(cash.error);
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

// Narrower than QChar::isDigit, which also takes digits of other scripts, full-width ones among
// them.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

std::optional<int> wholeCashAmount(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype digitsFrom = trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    // True for an empty text (0 == 0) and for a lone minus sign (1 == 1); neither holds a digit.
    if (trimmed.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < trimmed.size(); ++i) {
        if (!isAsciiDigit(trimmed.at(i)))
            return std::nullopt;
    }
    bool ok = false;
    // Read in 64 bits first, so that 2147483648 still converts and is turned away by the int
    // range; a text too long even for 64 bits clears ok.
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

SmallCashReceiptResult SmallCashReceipt(const QSqlDatabase& main, const SmallCashReceiptRequest& request,
                                        const SmallCashReceiptContext& context)
{
    auto refuse = [&](const QString& text) {
        context.messages.plain(text);
        return SmallCashReceiptResult{OperationOutcome::Refused, text};
    };
    if (request.reason.isEmpty())
        return refuse(SmallCashReceiptText::noReason);
    const std::optional<int> amount = wholeCashAmount(request.amountText);
    if (!amount)
        return refuse(SmallCashReceiptText::notWholeNumber);
    if (!validAmounts({double(*amount)}))
        return refuse(databaseFailureText(AmountText::invalid));

    const Written written = writeReceipt(main, request, *amount, context);
    // The refusal is tested before ok(), so that an amount the cash book turns down ends as
    // Refused and not as a database failure.
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.ok()) {
        const QString shown = withFailureCause(CashHandInText::failed, written.error);
        reportDatabaseFailure(context.messages, QStringLiteral("small cash receipt"), written.error, shown);
        return {OperationOutcome::Failed, shown};
    }
    context.messages.plain(SmallCashReceiptText::succeeded);
    return {OperationOutcome::Committed, SmallCashReceiptText::succeeded};
}
