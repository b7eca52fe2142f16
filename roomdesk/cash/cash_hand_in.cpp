/*
 * Hands cash over in two stages. CashHandIn checks the amount, looks up the receiver, then
 * verifies the password and the level, all before any transaction is open. writeHandIn then stores
 * the jkjl row and the matching cash entry under one TransactionGuard. The checks stop at the
 * first refusal, so nothing has been written when its text is shown. The write can refuse as well,
 * through the refusal field, and CashHandIn shows that text like its own.
 */
#include "roomdesk/cash/cash_hand_in.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/room_fine_rights.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/password.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

namespace {

// Where a user name occurs more than once, the row with the lowest rid decides.
constexpr auto kReceiver =
    R"(SELECT "姓名", "密码", "客房管理级别" FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";

struct Receiver {
    QString name;
    QString password;
    QString level;
};

// The balance counts only when the write went through; on a refusal or failure it stays 0.
struct HandInWritten : Written {
    double balance = 0;
};

HandInWritten writeHandIn(const QSqlDatabase& main, const CashHandInRequest& request, const QString& receiverName,
                          const CashHandInContext& context)
{
    // Read once, so that the hand-in row and the cash entry carry the same time.
    const QDateTime now = context.systemClock.now();
    // A zero amount is stored as 0, never -0.
    const double amount = request.amount == 0 ? 0.0 : request.amount;
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep<HandInWritten>("begin", tx.error());
    SqlResult row = insertRow(main, DbFile::Main, QStringLiteral("jkjl"),
        {{QStringLiteral("缴款时间"), DateTimeText::format(now)},
         {QStringLiteral("交款人员"), context.operatorTag},
         {QStringLiteral("收款人员"), receiverName},
         {QStringLiteral("缴款金额"), amount},
         {QStringLiteral("备注"), request.remark}});
    if (!row.ok())
        return failedStep<HandInWritten>("hand-in row", row.error);
    // Releases the insert's statement before appendCashEntry works on the same connection.
    row.query.finish();
    // The sign turns here: a hand-in of 300 books -300, and a negative amount brings cash in.
    // Subtracting from 0 keeps a zero amount at 0, where a unary minus would give -0.
    const Result<AppendedCash> cash =
        appendCashEntry(main, CashCategory::financeReceipt, 0 - amount, context.operatorTag, now);
    if (!cash.ok())
        return cashBookFailure<HandInWritten>(cash.error);
    if (!tx.commit())
        return failedStep<HandInWritten>("commit", tx.error());
    HandInWritten written;
    written.balance = cash.value.balance;
    return written;
}

}  // namespace

QString CashHandInText::succeeded(double balance)
{
    return QStringLiteral("缴款成功!-----当前前台现金量为: ") + numberText(balance) + QStringLiteral("\n\r\n\r");
}

CashHandInResult CashHandIn(const QSqlDatabase& main, const CashHandInRequest& request,
                            const CashHandInContext& context)
{
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return CashHandInResult{OperationOutcome::Refused, text, std::nullopt};
    };
    // The step name and the raw error go to the report; the result carries the general failure
    // text joined with the cause.
    auto fail = [&](const char* step, const QString& error) {
        const QString shown = withFailureCause(CashHandInText::failed, error);
        reportDatabaseFailure(context.messages, QStringLiteral("cash hand-in: %1").arg(QLatin1String(step)), error,
                              shown);
        return CashHandInResult{OperationOutcome::Failed, shown, std::nullopt};
    };

    if (!validAmounts({request.amount}))
        return refuse(databaseFailureText(AmountText::invalid));
    // The user name exactly as typed, before the password is looked at.
    const auto found = readFirstRow(runSql(main, kReceiver, {request.receiverUserName}), [](RowReader& row) {
        return Receiver{row.text("姓名"), row.text("密码"), row.text("客房管理级别")};
    });
    if (!found.ok())
        return fail("receiver", found.error);
    if (!found.value)
        return refuse(CashHandInText::unknownUser);
    // Hashed before the write lock is taken: a derivation takes a noticeable moment.
    if (!verifyPassword(request.receiverPassword, found.value->password))
        return refuse(CashHandInText::wrongPassword);
    if (!isManagerLevel(found.value->level))
        return refuse(CashHandInText::managerOnly);

    const HandInWritten written = writeHandIn(main, request, found.value->name, context);
    // Looked at before ok(), so that a refused amount ends as Refused and not in the failure
    // report.
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.ok())
        return fail("write", written.error);
    const QString text = CashHandInText::succeeded(written.balance);
    context.messages.info(text);
    return {OperationOutcome::Committed, text, written.balance};
}
