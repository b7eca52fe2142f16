/*
 * Moves a stay to another payment kind in four tables and logs it, all in one transaction.
 * changePaymentKind first checks the entries by themselves, then the stay in the database, and
 * then asks the desk. writeChange repeats the stay check inside its transaction, because the
 * question can stand open while another desk works on the same stay. The helpers hand back a
 * refusal text or a driver error, and changePaymentKind alone shows messages and turns them into
 * an outcome.
 */
#include "roomdesk/inhouse/payment_kind_change.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkin/check_in.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

// With several rows for one stay the lowest rid supplies the name and the deposit.
constexpr auto kStay =
    R"(SELECT "客人姓名", "预收款" FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kCheckOutLines = R"(SELECT COUNT(*) AS "lines" FROM "tfzk" WHERE "业务单编号" = ?)";
// %1 the table, %2 the account columns of the new kind (our own names, never typed text).
constexpr auto kSetKind = R"(UPDATE "%1" SET "付款方式" = ?%2 WHERE "业务单编号" = ?)";

// In the order the change writes them.
const char* const kTables[] = {"krrzk", "rzjl", "tfzk", "zzkrk"};

struct Stay {
    QString guestName;
    double deposit = 0;
};

// Has three results: an error when the query fails, an empty optional when the stay has no row,
// and the stay itself. checkStay turns the empty one into the stayGone refusal.
Result<std::optional<Stay>> readStay(const QSqlDatabase& main, qint64 stayNumber)
{
    return readFirstRow(runSql(main, kStay, {stayNumber}),
                        [](RowReader& row) { return Stay{row.text("客人姓名"), row.number("预收款")}; });
}

// A deposit within half a fen of 0 is none.
bool holdsDeposit(const Stay& stay)
{
    // Either sign counts: a deposit of -50.00 blocks the change just as 50.00 does.
    return !sameAmount(stay.deposit, 0);
}

// The new kind's account columns and their values, in the stay tables' column names.
std::vector<std::pair<QString, QString>> accountColumns(const PaymentKindChangeRequest& request)
{
    const QString& kind = request.newKind;
    if (kind == PaymentKind::signedBill)
        return {{QStringLiteral("签单单位"), request.signingUnit}};
    if (kind == PaymentKind::storedValueCard || kind == PaymentKind::pointsCard)
        return {{QStringLiteral("会员卡号"), request.number}};
    if (kind == PaymentKind::creditCard)
        return {{QStringLiteral("信用卡号"), request.number}, {QStringLiteral("开户银行"), request.bank}};
    if (kind == PaymentKind::cheque)
        return {{QStringLiteral("支票账号"), request.number}, {QStringLiteral("开户银行"), request.bank}};
    // Cash has no account columns, so the update then sets the payment kind alone.
    return {};
}

// True when exactly one side is a signed bill: cash to signed bill crosses, cash to credit card
// does not, and neither does signed bill to signed bill.
bool crossesSignedBill(const PaymentKindChangeRequest& request)
{
    return (request.shownKind == PaymentKind::signedBill) != (request.newKind == PaymentKind::signedBill);
}

// The checks after the entries: the deposit and, across 签单, the settled rooms. Run before the
// question and again under the write lock. Empty when they pass, or the refusal or driver text.
struct StayCheck {
    // At most one of the two is filled. Callers test the error first, since after a failed read
    // there is no verdict on the stay.
    QString refusal;
    QString error;
};

StayCheck checkStay(const QSqlDatabase& main, qint64 stayNumber, const PaymentKindChangeRequest& request,
                    std::optional<Stay>& stay)
{
    const auto read = readStay(main, stayNumber);
    if (!read.ok())
        return {QString(), read.error};
    if (!read.value)
        return {PaymentKindChangeText::stayGone, QString()};
    // Filled before the remaining checks, so the caller holds the stay even when one of them
    // refuses; after a pass it is certain to be set.
    stay = read.value;
    if (holdsDeposit(*stay))
        return {PaymentKindChangeText::depositHeld, QString()};
    if (request.shownKind == request.newKind)
        return {PaymentKindChangeText::sameKind, QString()};
    // Check-out lines matter for a crossing alone; other changes skip this query and may go ahead
    // on a stay with settled rooms.
    if (crossesSignedBill(request)) {
        const Result<QVariant> lines = queryScalar(main, kCheckOutLines, "lines", {stayNumber});
        if (!lines.ok())
            return {QString(), lines.error};
        if (lines.value.toLongLong() > 0)
            return {PaymentKindChangeText::settledSignedBill, QString()};
    }
    return {};
}

// Carries out the change after the desk has agreed. The returns before the commit leave the
// transaction uncommitted, so a failure at the third table does not leave the first two changed.
// An empty result means success.
Written writeChange(const QSqlDatabase& main, qint64 stayNumber, const PaymentKindChangeRequest& request,
                    const ChangeContext& context)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    // Again under the write lock: a top-up or a check-out at another desk meanwhile.
    std::optional<Stay> stay;
    const StayCheck check = checkStay(main, stayNumber, request, stay);
    if (!check.error.isEmpty())
        return failedStep("read stay", check.error);
    if (!check.refusal.isEmpty())
        return {check.refusal, QString()};

    QString assignments;
    // The values follow the order of the question marks in kSetKind: new kind, account values,
    // stay number. For a credit card the assignments become two extra columns, giving four marks
    // for kind, number, bank and stay; for cash there are two, kind and stay.
    QVariantList values{request.newKind};
    for (const auto& [column, value] : accountColumns(request)) {
        assignments += QStringLiteral(", \"%1\" = ?").arg(column);
        values << value;
    }
    values << stayNumber;
    // The same assignments go to all four tables, so an account column added to accountColumns has
    // to exist in each of them. Row counts are not looked at: a stay without check-out lines
    // simply changes nothing in tfzk.
    for (const char* table : kTables) {
        if (SqlResult r = runSql(main, sqlText(kSetKind, QLatin1String(table), assignments), values); !r.ok())
            return failedStep(table, r.error);
    }

    // Written before the commit, so a change cannot be stored without its log line. The content
    // joins the old and new kind with an arrow, and the old kind is the one the request says was
    // shown.
    SqlResult log = insertRow(main, DbFile::Main, QStringLiteral("bgjl"),
        {{QStringLiteral("变更时间"), DateTimeText::format(context.systemClock.now())},
         {QStringLiteral("变更业务单"), stayNumber},
         {QStringLiteral("变更内容"), request.shownKind + QStringLiteral("-->") + request.newKind},
         {QStringLiteral("操作员"), context.operatorTag},
         {QStringLiteral("变更备注"), request.remark}});
    if (!log.ok())
        return failedStep("change log", log.error);
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

// The entries of the new kind, in the order the window checks them.
QString entryRefusal(const PaymentKindChangeRequest& request)
{
    // The two member card kinds are tested first to give each its own text for a missing number;
    // other cases are left to accountEntriesRefusal.
    if (request.newKind == PaymentKind::storedValueCard && request.number.isEmpty())
        return PaymentKindChangeText::storedValueCardMissing;
    if (request.newKind == PaymentKind::pointsCard && request.number.isEmpty())
        return PaymentKindChangeText::pointsCardMissing;
    return accountEntriesRefusal(request.newKind, request.signingUnit, request.bank, request.number);
}

constexpr auto kStayRooms =
    R"(SELECT "rid", "业务单编号", "所开房间号", "房间类型", "开房价", "开房时间", "预住时间", "计费方式"
       FROM "krrzk" WHERE "业务单编号" = ?)";

}  // namespace

QString PaymentKindChangeText::question(const QString& guestName, qint64 stayNumber, const QString& oldKind,
                                        const QString& newKind)
{
    return QStringLiteral("确定将客人： ") + guestName + QStringLiteral(" 业务单编号：   ") + QString::number(stayNumber)
        + QStringLiteral("   的付款方式由   ") + oldKind + QStringLiteral("   转为       ") + newKind
        + QStringLiteral("   ？  ") + QStringLiteral("\n\r\n\r");
}

const QStringList PaymentKindChangeLists::kinds{PaymentKind::cash,       PaymentKind::storedValueCard,
                                                PaymentKind::signedBill, PaymentKind::creditCard,
                                                PaymentKind::cheque,     PaymentKind::pointsCard};

// Starts from the defaults, which hide the number, bank and unit boxes, and switches on what the
// kind needs. Cash returns them untouched, and a signed bill leaves the number prompt empty, so
// its number box stays hidden. Text that matches none of the six kinds, an empty one included,
// clears known.
PaymentKindBoxes paymentKindBoxes(const QString& kind)
{
    PaymentKindBoxes boxes;
    if (kind == PaymentKind::cash)
        return boxes;
    if (kind == PaymentKind::signedBill) {
        boxes.signingUnitShown = true;
    } else if (kind == PaymentKind::creditCard || kind == PaymentKind::cheque) {
        boxes.bankShown = true;
        boxes.numberPrompt = kind == PaymentKind::creditCard ? QStringLiteral("请输入信用卡号：    ")
                                                             : QStringLiteral("请输入支票账号：    ");
    } else if (kind == PaymentKind::storedValueCard || kind == PaymentKind::pointsCard) {
        boxes.numberPrompt = QStringLiteral("请输入会员卡号：    ");
        // Typing is open for a points card and closed for a stored-value card, though both share
        // the prompt.
        boxes.numberEnabled = kind == PaymentKind::pointsCard;
    } else {
        boxes.known = false;
    }
    return boxes;
}

ChangeResult changePaymentKind(const QSqlDatabase& main, const PaymentKindChangeRequest& request,
                               const ChangeContext& context)
{
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return ChangeResult{OperationOutcome::Refused, text, QString()};
    };
    // Without a current stay the call ends silently: refused, with no message and an empty text.
    if (!request.stayNumber)
        return {OperationOutcome::Refused, QString(), QString()};
    const qint64 stayNumber = *request.stayNumber;
    if (const QString text = entryRefusal(request); !text.isEmpty())
        return refuse(text);

    std::optional<Stay> stay;
    const StayCheck check = checkStay(main, stayNumber, request, stay);
    // Nothing has been written at this point, so a failed read is reported as refused, with the
    // driver's text in the message. Failed is kept for errors after the desk has agreed.
    if (!check.error.isEmpty())
        return refuse(databaseFailureText(check.error));
    if (!check.refusal.isEmpty())
        return refuse(check.refusal);

    const QString question =
        PaymentKindChangeText::question(stay->guestName, stayNumber, request.shownKind, request.newKind);
    // Asked before the transaction begins, so no lock of this change is held while the desk
    // decides. Answers other than Yes count as declined.
    if (context.messages.question(question) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};

    // A refusal here means that the stay changed while the question was open, for instance through
    // a new deposit; the desk gets the same text as from the first check.
    const Written written = writeChange(main, stayNumber, request, context);
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.error.isEmpty()) {
        qWarning() << "payment kind change" << stayNumber << written.error;
        context.messages.info(PaymentKindChangeText::failed);
        return {OperationOutcome::Failed, PaymentKindChangeText::failed, written.error};
    }
    context.messages.info(PaymentKindChangeText::succeeded);
    return {OperationOutcome::Committed, QString(), QString()};
}

KeyedQuery paymentKindStayRoomsView()
{
    return {kStayRooms, QString(), QStringLiteral("rid"), {}};
}
