#include "roomdesk/inhouse/split_merge.h"

#include "platform/message_service.h"
#include "platform/text_format.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/stay_ledger.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

constexpr auto kOpenStays = R"(SELECT "业务单编号", "客人姓名" FROM "zzkrk" ORDER BY "rid")";

constexpr auto kRoomRow =
    R"(SELECT "rid", "开房时间", "客人姓名", "证件类型", "证件号码", "性别", "国籍", "地址", "付款方式", "签单单位",
              "信用卡号", "支票账号", "开户银行", "会员卡号", "性质"
       FROM "krrzk" WHERE "rid" = ? AND "业务单编号" = ? AND "所开房间号" = ?)";
constexpr auto kOtherRooms = R"(SELECT COUNT(*) AS "n" FROM "krrzk" WHERE "业务单编号" = ? AND "rid" <> ?)";
constexpr auto kStayRow =
    R"(SELECT "预收款", "合计预收款", "总预收款", "付款方式", "签单单位", "开户银行", "信用卡号", "支票账号", "会员卡号"
       FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
// The room's open record: an hourly room changed back to the same room keeps its 开房时间.
constexpr auto kCurrentRecord =
    R"(SELECT "rid" FROM "rzjl" WHERE "业务单编号" = ? AND "所开房间号" = ? AND "开房时间" = ? AND "退房时间" = ?
       ORDER BY "rid" LIMIT 1)";
constexpr auto kRowsLeftBehind =
    R"(SELECT (EXISTS (SELECT 1 FROM "tfzk" WHERE "业务单编号" = ?)
               OR EXISTS (SELECT 1 FROM "rzjl" WHERE "业务单编号" = ? AND "rid" <> ?)) AS "left")";
// The settlement and add-room read the stay's total from its first record.
constexpr auto kFirstRecordTotal =
    R"(SELECT "合计预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "打印位置", "rid" LIMIT 1)";

constexpr auto kDeleteStay = R"(DELETE FROM "zzkrk" WHERE "业务单编号" = ?)";
constexpr auto kMoveHistory = R"(UPDATE "lsrzkr" SET "业务单编号" = ? WHERE "业务单编号" = ?)";

struct RoomRow {
    qint64 rid = 0;
    QString checkInTime;
    // The columns a split's new stay row copies, by column.
    ColumnValues guest;
};

// A stay row: its deposits and how it pays.
struct StayRow {
    double deposit = 0, total = 0, grandTotal = 0;  // 预收款, 合计预收款, 总预收款
    QString paymentKind;
    QVariantList payment;  // 付款方式, 签单单位, 开户银行, 信用卡号, 支票账号, 会员卡号
};

// What the question says about the source, decided again under the write lock.
struct Source {
    RoomRow room;
    std::optional<qint64> recordRid;
    bool lastRoom = false;
    bool rowsLeftBehind = false;
    StayRow stay;  // zero when the stay row is gone
};

Result<std::optional<StayRow>> readStayRow(const QSqlDatabase& main, qint64 stayNumber)
{
    return readFirstRow(runSql(main, kStayRow, {stayNumber}), [](RowReader& row) {
        StayRow s;
        s.deposit = row.number("预收款");
        s.total = row.number("合计预收款");
        s.grandTotal = row.number("总预收款");
        s.paymentKind = row.text("付款方式");
        s.payment = {s.paymentKind,        row.value("签单单位"), row.value("开户银行"),
                     row.value("信用卡号"), row.value("支票账号"), row.value("会员卡号")};
        return s;
    });
}

// Nothing when the room row is no longer the chosen room of that stay.
Result<std::optional<Source>> readSource(const QSqlDatabase& main, const RoomToMove& move)
{
    using Read = Result<std::optional<Source>>;
    const auto room = readFirstRow(runSql(main, kRoomRow, {move.roomRowRid, move.stayNumber, move.roomNumber}),
                                   [](RowReader& row) {
                                       RoomRow r;
                                       r.rid = row.integer("rid");
                                       r.checkInTime = row.text("开房时间");
                                       for (const char* column : {"开房时间", "客人姓名", "证件类型", "证件号码", "性别",
                                                                  "国籍", "地址", "付款方式", "签单单位", "信用卡号",
                                                                  "支票账号", "开户银行", "会员卡号", "性质"})
                                           r.guest.emplace_back(QString::fromUtf8(column), row.value(column));
                                       return r;
                                   });
    if (!room.ok())
        return Read::failure(StepFailure{"room row", room.error}.text());
    if (!room.value)
        return {std::nullopt, QString()};
    Source s;
    s.room = *room.value;
    const Result<QVariant> record = queryScalar(
        main, kCurrentRecord, "rid", {move.stayNumber, move.roomNumber, s.room.checkInTime, DateTimeText::kOpenEndTime});
    if (!record.ok())
        return Read::failure(StepFailure{"current record", record.error}.text());
    if (record.value.isValid())
        s.recordRid = record.value.toLongLong();
    const Result<QVariant> others = queryScalar(main, kOtherRooms, "n", {move.stayNumber, s.room.rid});
    if (!others.ok())
        return Read::failure(StepFailure{"other rooms", others.error}.text());
    s.lastRoom = others.value.toLongLong() == 0;
    if (s.lastRoom) {
        const Result<QVariant> left =
            queryScalar(main, kRowsLeftBehind, "left", {move.stayNumber, move.stayNumber, s.recordRid.value_or(-1)});
        if (!left.ok())
            return Read::failure(StepFailure{"rows left behind", left.error}.text());
        s.rowsLeftBehind = left.value.toLongLong() != 0;
    }
    const auto stay = readStayRow(main, move.stayNumber);
    if (!stay.ok())
        return Read::failure(StepFailure{"source stay", stay.error}.text());
    s.stay = stay.value.value_or(StayRow{});
    return {s, QString()};
}

// How a stay takes its deposit: signed bills take none, a card is charged, the rest go
// through the cash book.
enum class DepositWay { SignedBill, StoredValueCard, CashBook };

DepositWay depositWay(const QString& paymentKind)
{
    if (paymentKind == PaymentKind::signedBill)
        return DepositWay::SignedBill;
    if (paymentKind == PaymentKind::storedValueCard)
        return DepositWay::StoredValueCard;
    return DepositWay::CashBook;
}

// The refusal of a last room whose deposit the target cannot take; empty when it may go.
QString depositRefusal(const Source& source, const StayRow& target)
{
    if (!source.lastRoom || sameAmount(source.stay.deposit, 0))
        return QString();
    if (depositWay(source.stay.paymentKind) == depositWay(target.paymentKind))
        return QString();
    return depositWay(target.paymentKind) == DepositWay::SignedBill ? SplitMergeText::signedTarget
                                                                     : SplitMergeText::otherPaymentWay;
}

// Two stays pay the same way when their kinds and the account of that kind agree: a deposit
// merged across would be refunded to another card or in another way at the settlement.
QString paymentWayRefusal(const StayRow& source, const StayRow& target)
{
    if (source.paymentKind != target.paymentKind)
        return SplitMergeText::differentPaymentWays;
    // StayRow::payment: 付款方式, 签单单位, 开户银行, 信用卡号, 支票账号, 会员卡号.
    int account = -1;
    if (source.paymentKind == PaymentKind::signedBill)
        account = 1;
    else if (source.paymentKind == PaymentKind::creditCard)
        account = 3;
    else if (source.paymentKind == PaymentKind::cheque)
        account = 4;
    else if (source.paymentKind == PaymentKind::storedValueCard || source.paymentKind == PaymentKind::pointsCard)
        account = 5;
    if (account >= 0 && source.payment.value(account).toString() != target.payment.value(account).toString())
        return SplitMergeText::differentPaymentWays;
    return QString();
}

// The same room, the same last-room answer and the same deposit as when the question was asked.
bool asAsked(const Source& asked, const Source& now)
{
    return asked.lastRoom == now.lastRoom && !now.rowsLeftBehind && asked.recordRid == now.recordRid &&
           (!asked.lastRoom || sameAmount(asked.stay.deposit, now.stay.deposit));
}

std::optional<double> lastRoomDeposit(const Source& source)
{
    return source.lastRoom ? std::optional<double>(source.stay.deposit) : std::nullopt;
}

// Every row of the target carries the merged deposit; each record's total rises by it once.
QString mergeDeposit(const QSqlDatabase& main, qint64 target, double targetDeposit, double added)
{
    const double deposit = roundMoney(targetDeposit + added);
    if (const auto failed = setStayDeposit(main, target, {deposit, std::nullopt, false, false}))
        return QStringLiteral("target ") + failed->text();
    if (const auto failed = changeStayDeposit(main, target, {added, false, true}))
        return QStringLiteral("target ") + failed->text();
    return QString();
}

// The source stay goes with its last room; its guest history follows the room.
QString removeSource(const QSqlDatabase& main, qint64 source, qint64 newStay)
{
    if (SqlResult r = runSql(main, kDeleteStay, {source}); !r.ok())
        return StepFailure{"source stay", r.error}.text();
    if (SqlResult r = runSql(main, kMoveHistory, {newStay, source}); !r.ok())
        return StepFailure{"guest history", r.error}.text();
    return QString();
}

struct MoveWritten : Written {
    bool sourceDeleted = false;
};

// A failure its step has labelled already; none: the rows changed since the question.
MoveWritten failedMove(const QString& error)
{
    MoveWritten written;
    written.error = error.isEmpty() ? QStringLiteral("changed since the question") : error;
    return written;
}

MoveWritten writeMerge(const QSqlDatabase& main, const RoomToMove& move, qint64 target, const Source& asked,
                       const std::optional<StayRow>& askedTarget)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep<MoveWritten>("begin", tx.error());
    const auto targetRow = readStayRow(main, target);
    if (!targetRow.ok())
        return failedStep<MoveWritten>("target stay", targetRow.error);
    if (!targetRow.value)
        return {{SplitMergeText::targetMissing, QString()}, false};
    const StayRow& t = *targetRow.value;
    const auto source = readSource(main, move);
    if (!source.ok())
        return failedMove(source.error);
    if (!source.value || !asAsked(asked, *source.value) || !depositRefusal(*source.value, t).isEmpty()
        || !paymentWayRefusal(source.value->stay, t).isEmpty())
        return failedMove(QString());
    const Source& s = *source.value;
    if (askedTarget && askedTarget->paymentKind != t.paymentKind)
        return failedMove(QString());

    // Read before the move, from the target's own records, as add-room takes it.
    const Result<QVariant> firstTotal = queryScalar(main, kFirstRecordTotal, "合计预收款", {target});
    if (!firstTotal.ok())
        return failedStep<MoveWritten>("target first record", firstTotal.error);
    const TakenDeposit taken{t.deposit, firstTotal.value.toDouble(), t.total, t.payment};
    if (const auto failed = moveRoomToStay(main, {target, s.recordRid, s.room.rid, taken, false}))
        return failedStep<MoveWritten>(*failed);
    if (s.lastRoom) {
        if (QString error = removeSource(main, move.stayNumber, target); !error.isEmpty())
            return failedMove(error);
        if (QString error = mergeDeposit(main, target, t.deposit, s.stay.deposit); !error.isEmpty())
            return failedMove(error);
    }
    if (!tx.commit())
        return failedStep<MoveWritten>("commit", tx.error());
    return {{}, s.lastRoom};
}

MoveWritten writeSplit(const QSqlDatabase& main, const RoomToMove& move, qint64 newStay, const Source& asked)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep<MoveWritten>("begin", tx.error());
    const auto source = readSource(main, move);
    if (!source.ok())
        return failedMove(source.error);
    if (!source.value || !asAsked(asked, *source.value))
        return failedMove(QString());
    const Source& s = *source.value;
    // Joins this transaction: a failure below gives the number back with everything else.
    const Result<qint64> taken = reserveStayNumber(main);
    if (!taken.ok())
        return failedStep<MoveWritten>("stay number", taken.error);
    if (taken.value != newStay)
        return failedMove(QStringLiteral("the next stay number is now %1").arg(taken.value));

    // A room that leaves others behind starts its new stay without deposit; a last room keeps
    // its deposit columns, as its stay row's deposit moves to the new stay row.
    if (const auto failed = moveRoomToStay(main, {newStay, s.recordRid, s.room.rid, std::nullopt, !s.lastRoom}))
        return failedStep<MoveWritten>(*failed);
    ColumnValues stay = s.room.guest;
    stay.emplace_back(QStringLiteral("业务单编号"), newStay);
    const double deposit = s.lastRoom ? s.stay.deposit : 0, total = s.lastRoom ? s.stay.total : 0,
                 grandTotal = s.lastRoom ? s.stay.grandTotal : 0;
    stay.emplace_back(QStringLiteral("预收款"), deposit);
    stay.emplace_back(QStringLiteral("合计预收款"), total);
    stay.emplace_back(QStringLiteral("总预收款"), grandTotal);
    stay.emplace_back(QStringLiteral("当前房费"), 0.0);
    stay.emplace_back(QStringLiteral("剩余款"), 0.0);
    // Until the fee monitor's next pass works it out.
    stay.emplace_back(QStringLiteral("费用不足"), Mark::yes);
    if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("zzkrk"), stay); !r.ok())
        return failedStep<MoveWritten>("new stay row", r.error);
    if (s.lastRoom) {
        if (QString error = removeSource(main, move.stayNumber, newStay); !error.isEmpty())
            return failedMove(error);
    }
    if (!tx.commit())
        return failedStep<MoveWritten>("commit", tx.error());
    return {{}, s.lastRoom};
}

// Reads the source before the question; shows the failure text when it cannot.
std::optional<Source> sourceBeforeQuestion(const QSqlDatabase& main, const RoomToMove& move, MoveResult& result,
                                           MessageService& messages)
{
    const auto source = readSource(main, move);
    if (source.ok() && source.value) {
        if (source.value->lastRoom && source.value->rowsLeftBehind) {
            messages.info(SplitMergeText::rowsLeftBehind);
            result.outcome = MoveOutcome::Refused;
            return std::nullopt;
        }
        return source.value;
    }
    // Settled or moved by another desk since the list was read.
    result = {MoveOutcome::Failed, false, source.ok() ? QStringLiteral("the room row is gone") : source.error};
    qWarning().noquote() << "split or merge:" << result.error;
    messages.info(SplitMergeText::failed);
    return std::nullopt;
}

MoveResult finish(const MoveWritten& written, const QString& committedText, const QString& lastRoomText,
                  MessageService& messages)
{
    if (!written.refusal.isEmpty()) {
        messages.info(written.refusal);
        return {MoveOutcome::Refused, false, QString()};
    }
    if (!written.error.isEmpty()) {
        qWarning().noquote() << "split or merge:" << written.error;
        // A lock held elsewhere (the split takes its stay number under it) or a full disk is named.
        messages.info(withFailureCause(SplitMergeText::failed, written.error));
        return {MoveOutcome::Failed, false, written.error};
    }
    messages.info(written.sourceDeleted ? lastRoomText : committedText);
    return {MoveOutcome::Committed, written.sourceDeleted, QString()};
}

constexpr auto kOpenRooms =
    R"(SELECT "rid", "业务单编号", "所开房间号", "客人姓名", "开房时间", "预收款", "性质" FROM "krrzk")";

}  // namespace

QString SplitMergeText::mergeQuestion(qint64 source, const QString& room, const QString& targetItem,
                                      std::optional<double> lastRoomDeposit)
{
    QString text = QStringLiteral("确定将 ") + QString::number(source) + QStringLiteral("   ") + room +
                   QStringLiteral(" 房间并入  ") + targetItem + QStringLiteral(" 客人业务单下？   ") +
                   QStringLiteral("\n\r\n\r");
    if (lastRoomDeposit)
        text += QStringLiteral("原业务单已无其他在住房间，其预收款 ") + numberText(*lastRoomDeposit) +
                QStringLiteral(" 元将并入目标业务单！\n\r\n\r");
    return text;
}

QString SplitMergeText::splitQuestion(qint64 source, const QString& room, qint64 newStay,
                                      std::optional<double> lastRoomDeposit)
{
    QString text = QStringLiteral("确定将 ") + QString::number(source) + QStringLiteral("   ") + room +
                   QStringLiteral(" 房间拆分至新业务单  ") + QString::number(newStay) + QStringLiteral(" 里？   ") +
                   QStringLiteral("\n\r\n\r");
    if (lastRoomDeposit)
        text += QStringLiteral("原业务单已无其他在住房间，其预收款 ") + numberText(*lastRoomDeposit) +
                QStringLiteral(" 元将转入新业务单！\n\r\n\r");
    return text;
}

QString SplitMergeText::targetItem(qint64 stayNumber, const QString& guestName)
{
    return QString::number(stayNumber) + QStringLiteral("   ") + guestName;
}

KeyedQuery openRoomsView()
{
    return {kOpenRooms, QString(), QStringLiteral("rid"), {}};
}

Result<std::vector<OpenStay>> openStays(const QSqlDatabase& main)
{
    return readRows(runSql(main, kOpenStays),
                    [](RowReader& row) { return OpenStay{row.integer("业务单编号"), row.text("客人姓名")}; });
}

MoveResult mergeRoom(const QSqlDatabase& main, const std::optional<RoomToMove>& room, std::optional<qint64> target,
                     const QString& targetItemText, MessageService& messages)
{
    if (!room || !target)
        return {};
    if (room->stayNumber == *target) {
        messages.info(SplitMergeText::sameStay);
        return {MoveOutcome::Refused, false, QString()};
    }
    MoveResult result;
    const std::optional<Source> asked = sourceBeforeQuestion(main, *room, result, messages);
    if (!asked)
        return result;
    // The target is looked up for good only after the answer; here only for the deposit rule.
    const auto targetRow = readStayRow(main, *target);
    if (!targetRow.ok()) {
        qWarning().noquote() << "merge: target stay:" << targetRow.error;
        messages.info(SplitMergeText::failed);
        return {MoveOutcome::Failed, false, targetRow.error};
    }
    if (targetRow.value) {
        QString refusal = paymentWayRefusal(asked->stay, *targetRow.value);
        if (refusal.isEmpty())
            refusal = depositRefusal(*asked, *targetRow.value);
        if (!refusal.isEmpty()) {
            messages.info(refusal);
            return {MoveOutcome::Refused, false, QString()};
        }
    }
    const QString question =
        SplitMergeText::mergeQuestion(room->stayNumber, room->roomNumber, targetItemText, lastRoomDeposit(*asked));
    if (messages.question(question) != MessageService::Yes)
        return {MoveOutcome::Declined, false, QString()};
    return finish(writeMerge(main, *room, *target, *asked, targetRow.value), SplitMergeText::merged,
                  SplitMergeText::mergedLast, messages);
}

MoveResult splitRoom(const QSqlDatabase& main, const std::optional<RoomToMove>& room, std::optional<qint64> newStay,
                     MessageService& messages)
{
    if (!room || !newStay)
        return {};
    MoveResult result;
    const std::optional<Source> asked = sourceBeforeQuestion(main, *room, result, messages);
    if (!asked)
        return result;
    const QString question =
        SplitMergeText::splitQuestion(room->stayNumber, room->roomNumber, *newStay, lastRoomDeposit(*asked));
    if (messages.question(question) != MessageService::Yes)
        return {MoveOutcome::Declined, false, QString()};
    return finish(writeSplit(main, *room, *newStay, *asked), SplitMergeText::split, SplitMergeText::splitLast,
                  messages);
}
