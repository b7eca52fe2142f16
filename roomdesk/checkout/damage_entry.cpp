/*
 * Reads, adds and deletes the pending damage lines of a room. An add makes its checks and shows a
 * refusal before a transaction opens; writeDamage then repeats the reads that another desk can
 * have outdated, inserts the line and returns its outcome as data, so that the text is shown after
 * the transaction has ended. A delete first reads the line, because the ownership rule and the
 * question both need its contents, and lets the affected row count tell whether the line was still
 * there.
 */
#include "roomdesk/checkout/damage_entry.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/own_lines_rule.h"
#include "roomdesk/core/voucher.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <QDebug>
#include <QStringList>

namespace {

// %1: the ORDER BY of one of the list's own fields.
constexpr auto kKinds = R"(SELECT "rid", "损坏现象", "参考赔偿金额" FROM "kfyswpk" ORDER BY %1, "rid")";
constexpr auto kLines =
    R"(SELECT "rid", "房间号", "房间设施损坏现象", "赔偿金额", "损坏数量", "合计", "单据编号", "点单员", "点单时间"
       FROM "shlsk" WHERE "房间号" = ? ORDER BY %1, "rid")";
// The room is matched together with the stay number, so a room that meanwhile belongs to another
// stay gives no row. The order with LIMIT 1 keeps the pick repeatable when several rows match.
constexpr auto kStayRoom =
    R"(SELECT "客人姓名", "开房时间" FROM "krrzk" WHERE "业务单编号" = ? AND "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kKind = R"(SELECT "损坏现象" FROM "kfyswpk" WHERE "rid" = ?)";
constexpr auto kLine = R"(SELECT "房间号", "房间设施损坏现象", "点单员" FROM "shlsk" WHERE "rid" = ?)";
constexpr auto kDeleteLine = R"(DELETE FROM "shlsk" WHERE "rid" = ?)";

const QStringList kKindFields{"损坏现象", "参考赔偿金额"};
const QStringList kLineFields{"房间号", "房间设施损坏现象", "赔偿金额", "损坏数量", "合计", "单据编号", "点单员", "点单时间"};
const SortChoice kTableOrder{QStringLiteral("rid"), true};

// The order goes into the statement as SQL text and cannot be a bound value, so only a field from
// the given list gets through. A sort by 合计 is kept for the lines but falls back to rid for the
// price list, which has no such column.
QString orderOf(const SortChoice& sort, const QStringList& fields)
{
    return (fields.contains(sort.field) ? sort : kTableOrder).orderBy();
}

struct StayRoom {
    QString guestName;
    QString checkInTime;
};

struct Line {
    QString room;
    QString damage;
    QString orderedBy;
};

// What the transaction of an add ends with.
struct DamageWritten {
    // A failure outranks a refusal; with both empty the line is committed.
    std::optional<StepFailure> failure;
    QString refusal;  // the stay gone or the voucher taken meanwhile
};

// An empty text opens no box, yet the outcome still goes back to the caller.
DamageResult shown(MessageService& messages, OperationOutcome outcome, const QString& text, bool clearVoucher = false)
{
    if (!text.isEmpty())
        messages.info(text);
    return {outcome, text, clearVoucher, QString()};
}

// Serves both moments at which a line can turn out to be missing: before the question and at the
// delete itself. The outcome is a refusal, so linesChanged is what makes the window read its list
// again.
DamageResult lineGone(MessageService& messages)
{
    DamageResult result = shown(messages, OperationOutcome::Refused, OwnLinesText::lineGone);
    result.linesChanged = true;
    return result;
}

// The driver's own text goes to the log and into the result, while the operator sees only the
// fixed sentence.
DamageResult failed(MessageService& messages, const StepFailure& failure)
{
    qWarning().noquote() << "damage entry:" << failure.step << failure.driverText;
    messages.info(DamageText::failed);
    return {OperationOutcome::Failed, DamageText::failed, false, failure.driverText};
}

// Each return before the commit leaves the line unwritten. The caller must have checked that
// kindKey is set, since it is dereferenced here.
DamageWritten writeDamage(const QSqlDatabase& main, const RoomOrderContext& context, const DamageRequest& request,
                          const QString& operatorTag, const QString& now)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {StepFailure{"begin", tx.error()}, {}};
    const auto stay = readFirstRow(runSql(main, kStayRoom, {context.stayNumber, context.room}), [](RowReader& row) {
        return StayRoom{row.text("客人姓名"), row.text("开房时间")};
    });
    if (!stay.ok())
        return {StepFailure{"stay room", stay.error}, {}};
    if (!stay.value)
        return {{}, RoomOrderText::stayGone};
    // An empty voucher is allowed and needs no second look. A given one is checked again because
    // another desk may have used it since the check in addDamage.
    if (!request.voucher.isEmpty()) {
        const VoucherCheckResult voucher = VoucherCheck(main, request.voucher);
        // The driver error is tested first, so that a failed read counts as a failure and not as a
        // refused voucher.
        if (!voucher.driverError.isEmpty())
            return {StepFailure{"voucher", voucher.driverError}, {}};
        // The substitute text matters: addDamage takes an empty refusal for success and would
        // report a line that was never written.
        if (!voucher.accepted)
            return {{}, voucher.message.isEmpty() ? VoucherText::used : voucher.message};
    }
    // The request carries only the key, so the damage text written is the one the price list holds
    // now.
    const auto kind = readFirstRow(runSql(main, kKind, {*request.kindKey}),
                                   [](RowReader& row) { return row.text("损坏现象"); });
    if (!kind.ok())
        return {StepFailure{"damage kind", kind.error}, {}};
    // A price row deleted since the list was shown ends as a failure, with its key in the log.
    if (!kind.value)
        return {StepFailure{"damage kind", QStringLiteral("no kfyswpk row %1").arg(*request.kindKey)}, {}};

    // Guest name and check-in time come from the stay row read in this transaction, not from the
    // context. The total is a whole-number product: quantity 3 at 50 gives 150.
    const ColumnValues line{{QStringLiteral("业务单编号"), context.stayNumber},
                            {QStringLiteral("房间号"), context.room},
                            {QStringLiteral("客人姓名"), stay.value->guestName},
                            {QStringLiteral("开房时间"), stay.value->checkInTime},
                            {QStringLiteral("房间设施损坏现象"), *kind.value},
                            {QStringLiteral("赔偿金额"), request.amount},
                            {QStringLiteral("损坏数量"), request.quantity},
                            {QStringLiteral("合计"), request.quantity * request.amount},
                            // Empty, never NULL: the readers compare the text.
                            {QStringLiteral("单据编号"), request.voucher.isEmpty() ? QStringLiteral("") : request.voucher},
                            {QStringLiteral("点单员"), operatorTag},
                            {QStringLiteral("点单时间"), now}};
    if (const SqlResult written = insertRow(main, DbFile::Main, QStringLiteral("shlsk"), line); !written.ok())
        return {StepFailure{"line", written.error}, {}};
    if (!tx.commit())
        return {StepFailure{"commit", tx.error()}, {}};
    return {};
}

// Three answers are possible: a failed read, a successful read without a row, and the line.
Result<std::optional<Line>> readLine(const QSqlDatabase& main, qint64 key)
{
    return readFirstRow(runSql(main, kLine, {key}), [](RowReader& row) {
        return Line{row.text("房间号"), row.text("房间设施损坏现象"), row.text("点单员")};
    });
}

}  // namespace

QString DamageText::deleteQuestion(const QString& room, const QString& damage)
{
    return QStringLiteral("确定删除 ") + room + QStringLiteral(" 房间 ") + damage + QStringLiteral("  赔偿点单？       ")
           + QStringLiteral("\n\r\n\r");
}

SqlResult damageKindList(const QSqlDatabase& main, const SortChoice& sort)
{
    return runSql(main, sqlText(kKinds, orderOf(sort, kKindFields)));
}

// Halves go to the even neighbour, so 12.5 becomes 12 and 13.5 becomes 14.
qint64 wholeDamageAmount(double referenceAmount)
{
    return roundHalfEvenToInteger(referenceAmount);
}

SqlResult damageLineList(const QSqlDatabase& main, const QString& room, const SortChoice& sort)
{
    return runSql(main, sqlText(kLines, orderOf(sort, kLineFields)), {room});
}

DamageResult addDamage(const QSqlDatabase& main, const RoomOrderContext& context, const DamageRequest& request,
                       const DamageServices& services)
{
    MessageService& messages = services.messages;
    const VoucherCheckResult voucher = VoucherCheck(main, request.voucher);
    if (!voucher.accepted)
        return shown(messages, OperationOutcome::Refused, voucher.message, voucher.clearField);
    // Without a price row there is nothing to add: the default result is a refusal with no text,
    // and no box opens.
    if (!request.kindKey)
        return {};
    if (request.amount < 0) {
        messages.plain(DamageText::negativeAmount);
        return {OperationOutcome::Refused, DamageText::negativeAmount, false, QString()};
    }
    if (request.quantity < 1) {
        messages.plain(DamageText::quantityBelowOne);
        return {OperationOutcome::Refused, DamageText::quantityBelowOne, false, QString()};
    }
    // The unit amount and the total are both put to the check, since a small amount times a large
    // quantity can leave the range on its own. The product is formed in double here, before
    // writeDamage multiplies the whole numbers.
    const double amount = double(request.amount);
    if (!validQuantity(double(request.quantity)) || !validAmounts({amount, double(request.quantity) * amount}))
        return shown(messages, OperationOutcome::Refused, databaseFailureText(AmountText::invalid));
    const QString now = DateTimeText::format(services.systemClock.now());
    const DamageWritten written = writeDamage(main, context, request, services.operatorTag, now);
    if (written.failure)
        return failed(messages, *written.failure);
    // A refusal other than the lost stay comes from the voucher, so just that case empties the
    // voucher field.
    if (!written.refusal.isEmpty())
        return shown(messages, OperationOutcome::Refused, written.refusal, written.refusal != RoomOrderText::stayGone);
    return {OperationOutcome::Committed, QString(), false, QString()};
}

DamageResult deleteDamage(const QSqlDatabase& main, const DamageDeleteRequest& request, MessageService& messages)
{
    if (!request.lineKey)
        return shown(messages, OperationOutcome::Refused, OwnLinesText::nothingToDelete);
    const Result<std::optional<Line>> line = readLine(main, *request.lineKey);
    if (!line.ok())
        return failed(messages, StepFailure{"line", line.error});
    if (!line.value)
        return lineGone(messages);
    // The rule compares with the operator stored on the line as it is now, and comes before the
    // question so that nobody confirms a delete that is then refused.
    const OwnLinesDecision own = OwnLinesRule(main, request.userName, request.operatorTag, line.value->orderedBy);
    if (!own.allowed)
        return shown(messages, OperationOutcome::Refused, own.refusal);
    // No transaction is open while the question waits, so other desks are not held up by an
    // unanswered box.
    if (messages.question(DamageText::deleteQuestion(line.value->room, line.value->damage)) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), false, QString()};

    // One statement: nothing else moves with a damage line.
    SqlResult deleted = runSql(main, kDeleteLine, {*request.lineKey});
    if (!deleted.ok())
        return failed(messages, StepFailure{"delete", deleted.error});
    // The line can vanish while the question is open. The statement then succeeds with 0 rows
    // affected, which is told apart from a real delete here.
    if (deleted.query.numRowsAffected() != 1)
        return lineGone(messages);
    return {OperationOutcome::Committed, QString(), false, QString()};
}
