#include "roomdesk/checkin/deposit_top_up.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/core/stay_ledger.h"
#include "roomdesk/core/stored_value_adjustment.h"
#include "schema/amounts.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

constexpr auto kStay =
    R"(SELECT "客人姓名", "付款方式", "会员卡号", "预收款" FROM "zzkrk"
       WHERE "业务单编号" = ? AND "付款方式" IN (?, ?, ?, ?, ?) ORDER BY "rid" LIMIT 1)";
constexpr auto kStayRowCount = R"(SELECT COUNT(*) AS "rows" FROM "zzkrk" WHERE "业务单编号" = ?)";
// D and T: the first room row's deposit and the first record's total, in table order.
// The kinds of topUpPaymentKinds(), one mark each.
constexpr auto kTopUpStays =
    R"(SELECT "rid", "业务单编号", "客人姓名", "证件类型", "证件号码", "地址", "付款方式", "预收款", "费用不足",
              "当前房费", "客人图1", "客人图2"
       FROM "zzkrk" WHERE "付款方式" IN (?, ?, ?, ?, ?))";
constexpr auto kFirstRoomDeposit = R"(SELECT "预收款" FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kFirstRecordTotal = R"(SELECT "合计预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";

constexpr auto kClearRoomLatches =
    R"(UPDATE "kfztk" SET "开关1" = 0, "开关2" = 0, "开关3" = 0
       WHERE "客房号" IN (SELECT "所开房间号" FROM "krrzk" WHERE "业务单编号" = ?))";

struct TopUpStay {
    QString guestName;
    QString paymentKind;
    QString memberCard;
    double deposit = 0;  // D, the new deposits start from it
    double total = 0;    // T
};

struct StayRead {
    std::optional<TopUpStay> stay;  // none: no listed stay of that number
    QString error;
};

StayRead readStay(const QSqlDatabase& main, qint64 stayNumber)
{
    QVariantList values{stayNumber};
    for (const QString& kind : topUpPaymentKinds())
        values << kind;
    const auto stay = readFirstRow(runSql(main, kStay, values), [](RowReader& row) {
        return TopUpStay{row.text("客人姓名"), row.text("付款方式"), row.text("会员卡号"), row.number("预收款"), 0};
    });
    if (!stay.ok() || !stay.value)
        return {std::nullopt, stay.error};
    TopUpStay read = *stay.value;
    const Result<QVariant> deposit = queryScalar(main, kFirstRoomDeposit, "预收款", {stayNumber});
    if (!deposit.ok())
        return {std::nullopt, deposit.error};
    // A stay without room rows keeps its own deposit as the base.
    if (deposit.value.isValid())
        read.deposit = deposit.value.toDouble();
    const Result<QVariant> total = queryScalar(main, kFirstRecordTotal, "合计预收款", {stayNumber});
    if (!total.ok())
        return {std::nullopt, total.error};
    read.total = total.value.toDouble();
    return {read, QString()};
}

// The refusal for a listed stay that is no longer a top-up stay: it left, or (rarely) it now
// pays by 签单. Either way the window re-reads its list.
QString notListableText(const QSqlDatabase& main, qint64 stayNumber)
{
    const Result<QVariant> rows = queryScalar(main, kStayRowCount, "rows", {stayNumber});
    return rows.ok() && rows.value.toLongLong() > 0 ? TopUpText::noStay : TopUpText::stayLeft;
}

bool isStoredValue(const TopUpStay& stay)
{
    return stay.paymentKind == PaymentKind::storedValueCard;
}

// The checks that hold before the question and again under the write lock; empty when they pass.
QString refusal(const QSqlDatabase& main, const TopUpStay& stay, double amount)
{
    if (amount < 0 && (isStoredValue(stay) || belowZero(stay.deposit + amount)))
        return TopUpText::depositBelowZero;
    if (!isStoredValue(stay))
        return QString();
    const auto card = findStoredValueCard(main, stay.memberCard);
    if (!card.ok())
        return databaseFailureText(card.error);
    if (!card.value)
        return TopUpText::cardUnknown;
    if (!balanceCovers(card.value->balance, amount))
        return TopUpText::cardTooLow;
    return QString();
}

Written writeTopUp(const QSqlDatabase& main, qint64 stayNumber, const TopUpRequest& request,
                   const TopUpContext& context, const QDateTime& systemNow)
{
    const QString now = DateTimeText::format(systemNow);
    const double amount = request.amount;
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());

    // Read again under the write lock: another desk may have topped up or checked out meanwhile.
    const StayRead read = readStay(main, stayNumber);
    if (!read.error.isEmpty())
        return failedStep("read stay", read.error);
    if (!read.stay)
        return {notListableText(main, stayNumber), QString()};
    const TopUpStay& stay = *read.stay;
    if (amount < 0) {
        if (const QString text = refusal(main, stay, amount); !text.isEmpty())
            return {text, QString()};
    }

    if (isStoredValue(stay)) {
        const StoredValueChargeResult charged = chargeStoredValueCard(
            main, {stay.memberCard, amount, StoredValueEvent::extensionCharge, stayNumber, now, context.operatorTag});
        if (charged.outcome == StoredValueChargeOutcome::NoCard)
            return {TopUpText::cardUnknown, QString()};
        if (charged.outcome == StoredValueChargeOutcome::BalanceTooLow)
            return {TopUpText::cardTooLow, QString()};
        if (charged.outcome == StoredValueChargeOutcome::Failed)
            return {QString(), charged.error};
    }

    const double deposit = roundMoney(stay.deposit + amount);
    if (SqlResult r = runSql(main, kClearRoomLatches, {stayNumber}); !r.ok())
        return failedStep("room latches", r.error);
    // The stay row's latches go back with it; records of rooms already checked out carry the
    // stay's deposit too.
    if (const auto failed = setStayDeposit(main, stayNumber, {deposit, roundMoney(stay.total + amount), true}))
        return failedStep(*failed);

    // Every kind but the stored-value card books its money at the desk, 信用卡 and 积分卡 too.
    if (!isStoredValue(stay)) {
        const Result<AppendedCash> cash =
            appendCashEntry(main, CashCategory::topUpReceipt, amount, context.operatorTag, systemNow, stayNumber);
        if (!cash.ok())
            return failedStep("cash book", cash.error);
    }

    SqlResult log = insertRow(main, DbFile::Main, QStringLiteral("xfjlk"),
        {{QStringLiteral("业务单编号"), stayNumber},
         {QStringLiteral("客人姓名"), stay.guestName},
         {QStringLiteral("续费金额"), amount},
         {QStringLiteral("续费时间"), now},
         {QStringLiteral("操作员"), context.operatorTag},
         {QStringLiteral("备注"), request.remark}});
    if (!log.ok())
        return failedStep("top-up log", log.error);

    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

// After the commit: the slip is outside the top-up, so a print failure is reported and the
// top-up stands.
void offerReprint(const QSqlDatabase& main, qint64 stayNumber, const TopUpContext& context)
{
    if (context.messages.question(TopUpText::offerReprint) != MessageService::Yes)
        return;
    context.messages.info(TopUpText::takeBackOldSlip);
    const Result<SlipStay> stay = readSlipStay(main, stayNumber);
    if (!stay.ok()) {
        qWarning() << "top-up slip:" << stay.error;
        context.messages.info(kSlipPrintFailureText);
        return;
    }
    // Only the kinds listed here reach this point: the check-in slip, never the signed form.
    const CheckInSlipPrintout printout = fillCheckInSlip(stay.value, context.slip, context.operatorTag);
    if (printout.empty() || !context.printSlip)
        return;
    if (const QString error = context.printSlip(printout); !error.isEmpty()) {
        qWarning() << "top-up slip:" << error;
        context.messages.info(kSlipPrintFailureText);
    }
}

}  // namespace

QString TopUpText::question(const QString& guestName, double amount)
{
    return QStringLiteral("确定客人  ") + guestName + QStringLiteral("  续 费  ") + numberText(amount)
        + QStringLiteral("  元？") + QStringLiteral("\n\r\n\r");
}

const QStringList& topUpPaymentKinds()
{
    static const QStringList kinds{PaymentKind::cash, PaymentKind::creditCard, PaymentKind::cheque,
                                   PaymentKind::storedValueCard, PaymentKind::pointsCard};
    return kinds;
}

KeyedQuery topUpStaysView()
{
    return {kTopUpStays, QStringLiteral(R"("业务单编号")"), QStringLiteral("业务单编号"), {}};
}

QVariantList topUpStayFilter()
{
    QVariantList values;
    for (const QString& kind : topUpPaymentKinds())
        values << kind;
    return values;
}

TopUpResult topUpDeposit(HotelDb& db, const TopUpRequest& request, const TopUpContext& context)
{
    const QSqlDatabase main = db.main();
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return TopUpResult{OperationOutcome::Refused, text, QString()};
    };
    if (!request.stayNumber)
        return refuse(TopUpText::noStay);
    if (!validAmounts({request.amount}))
        return refuse(databaseFailureText(AmountText::invalid));
    const qint64 stayNumber = *request.stayNumber;

    const StayRead read = readStay(main, stayNumber);
    if (!read.error.isEmpty())
        return refuse(databaseFailureText(read.error));
    // Checked out or changed to 签单 at another desk since the list was read.
    if (!read.stay)
        return refuse(notListableText(main, stayNumber));
    if (const QString text = refusal(main, *read.stay, request.amount); !text.isEmpty())
        return refuse(text);

    if (context.messages.question(TopUpText::question(read.stay->guestName, request.amount)) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};

    const Written written = writeTopUp(main, stayNumber, request, context, context.systemClock.now());
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.error.isEmpty()) {
        qWarning() << "top-up" << stayNumber << written.error;
        const QString shown = withFailureCause(TopUpText::failed, written.error);
        context.messages.info(shown);
        return {OperationOutcome::Failed, shown, written.error};
    }
    offerReprint(main, stayNumber, context);
    return {OperationOutcome::Committed, QString(), QString()};
}
