/*
 * Turns a check-out request into one database transaction and reports the outcome as plain values.
 * settleStay does what needs no transaction: it refuses an empty list or an over-wide amount, asks
 * the question and parses the desk's texts. SettlementWriter::run then reads the stay, checks the
 * desk's figures, settles the listed rooms one by one, closes the stay if it leaves whole, and
 * clears the list. Its steps share the writer's members, so their order matters. A step answers
 * with a Written: empty means go on, a refusal is shown to the operator, and an error becomes a
 * Failed result.
 */
#include "roomdesk/checkout/settlement.h"

#include "platform/desk_clock.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkout/move_pending_lines.h"
#include "roomdesk/checkout/settlement_fee.h"
#include "roomdesk/checkout/settlement_sql.h"
#include "roomdesk/checkout/settlement_stay.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/core/stay_ledger.h"
#include "roomdesk/core/stay_fee_loader.h"
#include "roomdesk/core/stored_value_adjustment.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QHash>
#include <cmath>

namespace {

// "S ≤ D" within half a fen: an equal balance takes the refund path.
bool notAboveDeposit(double receivable, double deposit)
{
    return notAboveAmount(receivable, deposit);
}

std::optional<double> amountOfText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The settled-document row (ywdzk) as the whole stay's settlement fills it.
struct DocumentRow {
    // Total of the whole stay from stayReceivable, not the desk's S, which covers only the rooms
    // on the list.
    double receivable = 0;  // 应收金额
    // Starts equal to receivable; settleBalance changes it only when the bad-debt or on-account
    // box applies.
    double received = 0;    // 实收金额
    double badDebt = 0;
    double onAccount = 0;
    QString remark;         // 结算备注
};

// Carries one settlement from start to end. An object is meant for a single run(), because the
// stay, the payment kind and the cached fee rows are kept in members and not reset. The accessors
// describe a finished settlement only after run() has returned an empty Written.
class SettlementWriter {
public:
    SettlementWriter(const QSqlDatabase& main, const SettlementRequest& request, const SettlementContext& context,
                     double deposit, double receivable, const QDateTime& systemNow)
        : m_main(main), m_request(request), m_context(context), m_deposit(deposit), m_receivable(receivable),
          m_systemNow(systemNow), m_now(DateTimeText::format(systemNow))
    {
    }

    // Any early return leaves before commit, so the writes made up to that point do not stay. This
    // matters for refusals too: a missing stored-value card is found only after rooms have already
    // been written.
    Written run()
    {
        TransactionGuard tx(m_main);
        if (!tx.begun())
            return failedStep("begin", tx.error());
        const Result<SettlementStay> stay = readSettlementStay(m_main, m_request.stayNumber, m_request.currentRoom);
        if (!stay.ok())
            return failedStep("read stay", stay.error);
        m_stay = stay.value;
        // Must stay ahead of the first write and inside the transaction: the operator may have
        // left the question open for a while, and the figures are compared with the rows as they
        // are now.
        if (const Written fresh = checkDeskFigures(m_main, m_request, m_stay, m_deposit, m_receivable); !fresh.ok())
            return fresh;
        // Decided from the rows under the write lock, not from the desk's counts.
        m_whole = listHoldsEveryRoom(m_stay);
        // The first room row decides the branch for the whole stay, whatever kind the listed rows
        // carry. front() needs an element, so a stay without room rows leaves the kind empty.
        m_kind = m_stay.rooms.empty() ? QString() : m_stay.rooms.front().paymentKind;
        // Every guest of the stay, also when only part of it leaves.
        if (SqlResult r = runSql(m_main, SettlementSql::kGuestsLeave, {m_now, m_request.stayNumber}); !r.ok())
            return failedStep("guests leave", r.error);
        for (const SettlementListRow& row : m_stay.list) {
            if (const Written settled = settleRoom(row); !settled.ok())
                return settled;
        }
        if (const Written closed = closeWholeStay(); !closed.ok())
            return closed;
        // Runs for a partial stay and also for a whole one whose stay row closeCashStay has just
        // deleted. A signed bill skips it and keeps its deposit as it was.
        if (m_kind != PaymentKind::signedBill) {
            if (const Written carried = carryDepositForward(); !carried.ok())
                return carried;
        }
        // Works from the list held in memory. The room rows go after the deposit has been carried
        // forward, and the list rows go last.
        for (const SettlementListRow& row : m_stay.list) {
            if (SqlResult r = runSql(m_main, SettlementSql::kRemoveStayRoom, {row.room, row.stayNumber}); !r.ok())
                return failedStep("remove stay room", r.error);
        }
        if (SqlResult r = runSql(m_main, SettlementSql::kDeleteList, {m_request.stayNumber}); !r.ok())
            return failedStep("delete list", r.error);
        if (!tx.commit())
            return failedStep("commit", tx.error());
        return {};
    }

    const QString& paymentKind() const { return m_kind; }
    // Reads the in-memory copy, so it still answers after run() has deleted the list rows.
    QString listedKind() const { return m_stay.list.empty() ? QString() : m_stay.list.front().paymentKind; }
    // Stays 0 unless a whole cash-type stay was closed.
    double totalDeposit() const { return m_totalDeposit; }
    bool cardBelowZero() const { return m_cardBelowZero; }

    bool whole() const { return m_whole; }

private:
    // Writes one room's departure: compute the system's fee, read the check-in record, store the
    // check-out line through leaveStay, move the pending lines, then change the room's state. The
    // first failure stops the room and, through run(), the whole settlement.
    Written settleRoom(const SettlementListRow& row)
    {
        // Besides returning the type, this call loads m_base, so it has to come before
        // systemRoomFee uses that member. A type without a value is not a failure here; the empty
        // optional is passed on to the fee rule.
        const Result<std::optional<StayFeeRoomType>> type = roomType(row.roomType);
        if (!type.ok())
            return failedStep("room type", type.error);
        const StayFeeRoom feeRoom{row.billingMode, row.checkInTime, row.openingPrice, 0, row.plannedStay};
        const SystemRoomFee fee =
            systemRoomFee(feeRoom, type.value, m_base, m_context.deskClock.now(), m_systemNow);

        // The stay number, room and check-in time together pick the record. It is read before
        // leaveStay, which receives it along with the line.
        const auto record = readCheckInRecord(m_main, row.stayNumber, row.room, row.checkInTime);
        if (!record.ok())
            return failedStep("check-in record", record.error);

        // Stores the listed fee beside the computed one. With 280 on the list and 300 from the fee
        // rule, 房费 gets 280 and 系统房费 gets 300, and 费用改动 keeps the answer of feeChanged. The credit
        // card, cheque and bank columns come from the desk's current room, so the lines of one
        // settlement share them.
        ColumnValues line{{QStringLiteral("业务单编号"), row.stayNumber},
                          {QStringLiteral("开房时间"), row.checkInTime},
                          {QStringLiteral("客人姓名"), row.guestName},
                          {QStringLiteral("房间号"), row.room},
                          {QStringLiteral("开房价"), row.openingPrice},
                          {QStringLiteral("预收款"), row.deposit},
                          {QStringLiteral("退房时间"), row.checkOutTime},
                          {QStringLiteral("房间消费商品价"), row.goods},
                          {QStringLiteral("服务费"), row.services},
                          {QStringLiteral("房间设施损坏赔偿"), row.damages},
                          {QStringLiteral("应收款"), row.receivable},
                          {QStringLiteral("电话费"), row.phone},
                          {QStringLiteral("房间类型"), row.roomType},
                          {QStringLiteral("在住时间"), row.stayedTime},
                          {QStringLiteral("房费"), row.fee},
                          {QStringLiteral("备注"), row.remark},
                          {QStringLiteral("付款方式"), row.paymentKind},
                          {QStringLiteral("计费方式"), row.billingMode},
                          {QStringLiteral("开房操作员"), row.openedBy},
                          {QStringLiteral("退房操作员"), m_context.operatorTag},
                          {QStringLiteral("查房人员"),
                           m_request.inspector.isEmpty() ? QStringLiteral("  ") : m_request.inspector},
                          {QStringLiteral("系统房费"), roundMoney(fee.fee)},
                          {QStringLiteral("费用改动"), feeChanged(row.fee, fee.fee) ? Mark::yes : Mark::no},
                          {QStringLiteral("信用卡号"), m_stay.current.creditCard},
                          {QStringLiteral("支票账号"), m_stay.current.chequeAccount},
                          {QStringLiteral("开户银行"), m_stay.current.bank}};
        // Decided by this row's own payment kind, not by m_kind.
        if (row.paymentKind == PaymentKind::signedBill)
            line.emplace_back(QStringLiteral("签单单位"), m_request.signingUnit);
        // Without a day count the column is left out of the line instead of being written as 0.
        if (fee.dayCount)
            line.emplace_back(QStringLiteral("系统计时"), *fee.dayCount);
        // The line is moved away here and must not be used afterwards.
        if (const auto failed = leaveStay(m_main, {std::move(line), record.value, m_now}))
            return failedStep(*failed);

        const Result<int> moved =
            MovePendingLines(m_main, row.room, row.checkOutTime, m_context.systemClock, m_context.operatorTag);
        if (!moved.ok())
            return {QString(), moved.error};
        // A room that is not "有客" (or has no row) is left as it is: the stay still held it.
        const StateChangeResult state = leaveChangedRoom(m_main, row.room, RoomAfterChange::Cleaning);
        if (state.outcome == StateChangeOutcome::Failed)
            return failedStep("room state", state.error);
        return {};
    }

    // The fee rule's rows, read once per settlement and room type.
    Result<std::optional<StayFeeRoomType>> roomType(const QString& name)
    {
        // The flag is set only after a successful read, so m_base is not taken as loaded when the
        // read failed.
        if (!m_baseRead) {
            const Result<StayFeeBase> base = loadStayFeeBase(m_main);
            if (!base.ok())
                return Result<std::optional<StayFeeRoomType>>::failure(base.error);
            m_base = base.value;
            m_baseRead = true;
        }
        // Looks for the key instead of testing the value, because a type without a value is cached
        // too and need not be queried again for the next room.
        if (const auto known = m_types.constFind(name); known != m_types.constEnd())
            return {*known, QString()};
        const Result<std::optional<StayFeeRoomType>> type = loadStayFeeRoomType(m_main, name);
        if (type.ok())
            m_types.insert(name, type.value);
        return type;
    }

    // Does nothing for a partial stay. A whole stay whose kind is neither a signed bill nor
    // cash-type also passes through without a document, and its stay row is not deleted here.
    Written closeWholeStay()
    {
        if (!m_whole)
            return {};
        if (m_kind == PaymentKind::signedBill)
            return closeSignedStay();
        if (PaymentKind::isCashType(m_kind))
            return closeCashStay();
        return {};
    }

    Result<double> stayReceivable()
    {
        const Result<QVariant> total =
            queryScalar(m_main, SettlementSql::kStayReceivable, "total", {m_request.stayNumber});
        if (!total.ok())
            return Result<double>::failure(total.error);
        // An SQL NULL total reads as 0.
        return {roundMoney(total.value.toDouble()), QString()};
    }

    // The columns both kinds of whole stay take from the stay's first room row.
    ColumnValues documentColumns() const
    {
        // Needs at least one stay room and one list row, since front() and back() are undefined on
        // an empty container. The settlement time is the check-out time of the last listed row,
        // not the clock reading.
        const SettlementStayRoom& first = m_stay.rooms.front();
        return {{QStringLiteral("业务单编号"), m_request.stayNumber},
                {QStringLiteral("结算时间"), m_stay.list.back().checkOutTime},
                {QStringLiteral("客人姓名"), first.guestName},
                {QStringLiteral("证件类型"), first.documentKind},
                {QStringLiteral("证件号码"), first.documentNumber},
                {QStringLiteral("性别"), first.sex},
                {QStringLiteral("国籍"), first.nativePlace},
                {QStringLiteral("地址"), first.address},
                {QStringLiteral("付款方式"), first.paymentKind},
                {QStringLiteral("结算操作员"), m_context.operatorTag}};
    }

    Written closeSignedStay()
    {
        const Result<double> receivable = stayReceivable();
        if (!receivable.ok())
            return failedStep("stay receivable", receivable.error);
        const auto unit = signingUnitByName(m_main, m_request.signingUnit);
        if (!unit.ok())
            return failedStep("signing unit", unit.error);
        ColumnValues document = documentColumns();
        document.emplace_back(QStringLiteral("签单单位"), m_request.signingUnit);
        // A unit name that is not found does not stop the settlement; the parent is then stored as
        // 无.
        document.emplace_back(QStringLiteral("上一级单位"), unit.value ? unit.value->parentUnit : QStringLiteral("无"));
        // The unit owes the whole amount: nothing is received, no money or points move.
        document.emplace_back(QStringLiteral("应收金额"), receivable.value);
        if (SqlResult r = insertRow(m_main, DbFile::Main, QStringLiteral("ywdzk"), document); !r.ok())
            return failedStep("settled document", r.error);
        if (SqlResult r = runSql(m_main, SettlementSql::kDeleteStayRow, {m_request.stayNumber}); !r.ok())
            return failedStep("stay row", r.error);
        return {};
    }

    Written closeCashStay()
    {
        const Result<double> receivable = stayReceivable();
        if (!receivable.ok())
            return failedStep("stay receivable", receivable.error);
        // The full receivable is assumed received until settleBalance says otherwise.
        DocumentRow row{receivable.value, receivable.value, 0, 0, QString()};
        // Has to precede settleBalance, which may change row.received; afterwards the points would
        // be based on the adjusted amount.
        if (const Written points = addPoints(row.received); !points.ok())
            return points;
        if (const Written balance = settleBalance(row); !balance.ok())
            return balance;

        // K is written here, not after the commit, so that a print error cannot leave it out.
        const Result<QVariant> total =
            queryScalar(m_main, SettlementSql::kFirstCheckInRecord, "合计预收款", {m_request.stayNumber});
        if (!total.ok())
            return failedStep("total deposit", total.error);
        // Kept in a member because both the document below and the caller's result need it.
        m_totalDeposit = total.value.toDouble();
        const Result<QVariant> group = queryScalar(m_main, SettlementSql::kFirstGuest, "团队名称", {m_request.stayNumber});
        if (!group.ok())
            return failedStep("group name", group.error);

        const SettlementStayRoom& first = m_stay.rooms.front();
        ColumnValues document = documentColumns();
        document.emplace_back(QStringLiteral("信用卡号"), first.creditCard);
        document.emplace_back(QStringLiteral("支票账号"), first.chequeAccount);
        document.emplace_back(QStringLiteral("开户银行"), first.bank);
        document.emplace_back(QStringLiteral("会员卡号"), first.memberCard);
        document.emplace_back(QStringLiteral("团队名称"), group.value.toString());
        document.emplace_back(QStringLiteral("应收金额"), row.receivable);
        document.emplace_back(QStringLiteral("实收金额"), row.received);
        document.emplace_back(QStringLiteral("呆账金额"), row.badDebt);
        document.emplace_back(QStringLiteral("挂账金额"), row.onAccount);
        document.emplace_back(QStringLiteral("结算备注"), row.remark);
        document.emplace_back(QStringLiteral("合计预收款"), m_totalDeposit);
        if (SqlResult r = insertRow(m_main, DbFile::Main, QStringLiteral("ywdzk"), document); !r.ok())
            return failedStep("settled document", r.error);
        if (SqlResult r = runSql(m_main, SettlementSql::kDeleteStayRow, {m_request.stayNumber}); !r.ok())
            return failedStep("stay row", r.error);
        return {};
    }

    // Points on the amount received before any bad debt or on-account adjustment, halves to
    // even: to the number's points card, else to its first card of any kind.
    Written addPoints(double received)
    {
        // The number is that of the desk's current room. No number, or a number without any card
        // row, means no points and no failure.
        const QString& number = m_stay.current.memberCard;
        if (number.isEmpty())
            return {};
        const auto cards = readRows(runSql(m_main, SettlementSql::kCardsOfNumber, {number}), [](RowReader& row) {
            return std::pair<qint64, QString>{row.integer("rid"), row.text("性质")};
        });
        if (!cards.ok())
            return failedStep("member card", cards.error);
        if (cards.value.empty())
            return {};
        // Falls back to the first row returned; the loop replaces it with the first points card,
        // if there is one.
        qint64 card = cards.value.front().first;
        for (const auto& [rid, kind] : cards.value) {
            if (kind == CardKind::points) {
                card = rid;
                break;
            }
        }
        // Rounded to whole points: 880.5 adds 880, while 881.5 adds 882.
        if (SqlResult r = runSql(m_main, SettlementSql::kAddPoints, {double(roundHalfEvenToInteger(received)), card});
            !r.ok())
            return failedStep("points", r.error);
        return {};
    }

    // Works out the balance from the desk's D and S but adjusts the received amount of the whole
    // stay. Take a stay total of 720. With D 500 and S 420 the refund is 80, and a checked bad
    // debt records 80 and raises received to 800. With S 580 the refund is -80, and a checked
    // on-account records 80 and lowers received to 640. In both cases no money moves.
    Written settleBalance(DocumentRow& row)
    {
        const double refund = roundMoney(m_deposit - m_receivable);  // negative for an extra payment
        if (notAboveDeposit(m_receivable, m_deposit)) {
            // Each box counts only on its own side of the comparison: an on-account tick is
            // ignored here, as a bad-debt tick is when S is above D.
            if (m_request.badDebt.checked) {
                row.badDebt = refund;
                row.received = roundMoney(row.receivable + refund);
                row.remark = QStringLiteral("有呆账");
                return {};
            }
            return moveMoney(refund, CashCategory::checkOutRefund, StoredValueEvent::checkOutBalance);
        }
        if (m_request.onAccount.checked) {
            row.onAccount = -refund;
            row.received = roundMoney(row.receivable + refund);
            row.remark = QStringLiteral("有挂账");
            return {};
        }
        return moveMoney(refund, CashCategory::checkOutPayment, StoredValueEvent::checkOutCharge);
    }

    // refund = D − S: paid out (or, negative, taken in) through the cash book, or given back to
    // (taken off) the stored-value card.
    Written moveMoney(double refund, const QString& category, const QString& cardEvent)
    {
        // Both targets take the opposite sign of refund. A refund of 80 becomes a cash entry or
        // card charge of -80, and an extra payment of 80, which arrives as -80, becomes +80.
        if (m_kind != PaymentKind::storedValueCard) {
            const Result<AppendedCash> cash = appendCashEntry(m_main, category, -refund, m_context.operatorTag,
                                                              m_systemNow, m_request.stayNumber);
            if (!cash.ok())
                return failedStep("cash book", cash.error);
            return {};
        }
        StoredValueCharge charge{m_stay.current.memberCard, -refund, cardEvent, m_request.stayNumber, m_now,
                                 m_context.operatorTag};
        // Lets the charge go through without enough balance. The card may then end below zero,
        // which m_cardBelowZero passes on to the caller.
        charge.coverRequired = false;
        const StoredValueChargeResult charged = chargeStoredValueCard(m_main, charge);
        switch (charged.outcome) {
        case StoredValueChargeOutcome::Charged:
            m_cardBelowZero = belowZero(charged.balanceAfter);
            return {};
        // Both outcomes become a refusal instead of an error, so the operator gets the card
        // message and not the general failure text.
        case StoredValueChargeOutcome::NoCard:
        case StoredValueChargeOutcome::BalanceTooLow:
            return {SettlementText::cardNotFound, QString()};
        case StoredValueChargeOutcome::Failed:
            break;
        }
        return {QString(), charged.error};
    }

    // What is left of the deposit stays with the stay's records (and its rooms still in house).
    Written carryDepositForward()
    {
        // The desk's deposit less the listed rooms' sum. With D 500 and S 420, 80 is left for the
        // rooms that stay; with S 580 the stored deposit is -80.
        const double left = roundMoney(m_deposit - m_receivable);
        const auto failed = setStayDeposit(m_main, m_request.stayNumber, {left});
        return failed ? failedStep("deposit carried forward", failed->driverText) : Written{};
    }

    // The three references are not owned: the database, request and context must outlive the
    // writer, as they do inside settleStay.
    const QSqlDatabase& m_main;
    const SettlementRequest& m_request;
    const SettlementContext& m_context;
    const double m_deposit;
    const double m_receivable;
    // One clock reading shared by the day fee, the cash entry and the text in m_now, so these
    // cannot disagree when a settlement runs across midnight.
    const QDateTime m_systemNow;
    const QString m_now;
    SettlementStay m_stay;
    QString m_kind;
    bool m_whole = false;  // the list holds every room of the stay in house
    StayFeeBase m_base;
    bool m_baseRead = false;
    // An entry may hold no value; the presence of the key is what shows that the type was read.
    QHash<QString, std::optional<StayFeeRoomType>> m_types;
    double m_totalDeposit = 0;
    bool m_cardBelowZero = false;
};

// Copies the request's panels and boxes into the result whatever the outcome, so the caller can
// rely on them after a refusal too. The fields meant for a committed settlement keep their
// defaults until settleStay fills them.
SettlementResult resultFor(const SettlementRequest& request, OperationOutcome outcome, const QString& text = {},
                           const QString& driverError = {})
{
    SettlementResult result;
    result.outcome = outcome;
    result.text = withFailureCause(text, driverError);
    result.driverError = driverError;
    result.stayNumber = request.stayNumber;
    result.cashPanel = request.cashPanel;
    result.signedPanel = request.signedPanel;
    result.onAccount = request.onAccount;
    result.badDebt = request.badDebt;
    return result;
}

}  // namespace

SettlementResult settleStay(const QSqlDatabase& main, const SettlementRequest& request,
                            const SettlementContext& context)
{
    // An early look that spares the operator the question; the list is read again inside the
    // transaction.
    const Result<int> listed = countListedRooms(main, request.stayNumber);
    if (!listed.ok())
        return resultFor(request, OperationOutcome::Failed, SettlementText::failed, listed.error);
    if (listed.value == 0) {
        context.messages.info(SettlementText::emptyList);
        return resultFor(request, OperationOutcome::Refused, SettlementText::emptyList);
    }
    // The desk's figures, when they are numbers, hold what a box can: a wider one was typed or
    // ordered around the entry rules.
    for (const QString& text : {request.depositText, request.receivableText}) {
        bool number = false;
        // The initializer sets number before the condition tests it. Text that is no number passes
        // this loop and is caught after the question, where it gives Failed instead of Refused.
        if (const double figure = text.trimmed().toDouble(&number); number && !validAmounts({figure})) {
            const QString refusal = databaseFailureText(AmountText::invalid);
            context.messages.info(refusal);
            return resultFor(request, OperationOutcome::Refused, refusal);
        }
    }
    // Asked before the transaction begins, so the database is not kept locked while the operator
    // thinks.
    if (context.messages.question(SettlementText::question) != MessageService::Yes)
        return resultFor(request, OperationOutcome::Declined);

    const std::optional<double> deposit = amountOfText(request.depositText);
    const std::optional<double> receivable = amountOfText(request.receivableText);
    if (!deposit || !receivable)
        return resultFor(request, OperationOutcome::Failed, SettlementText::failed,
                         QStringLiteral("deposit or receivable is no number: %1, %2")
                             .arg(request.depositText, request.receivableText));

    // The clock is read after the answer, so time spent at the question counts towards the
    // check-out.
    SettlementWriter writer(main, request, context, *deposit, *receivable, context.systemClock.now());
    const Written written = writer.run();
    // The transaction guard is local to run() and already gone here, so showing the box holds no
    // lock.
    if (!written.refusal.isEmpty()) {
        context.messages.info(written.refusal);
        return resultFor(request, OperationOutcome::Refused, written.refusal);
    }
    if (!written.error.isEmpty())
        return resultFor(request, OperationOutcome::Failed, SettlementText::failed, written.error);

    // From here the writes are permanent, and the writer's accessors can be read.
    SettlementResult result = resultFor(request, OperationOutcome::Committed);
    result.whole = writer.whole();
    result.paymentKind = writer.paymentKind();
    result.listedKind = writer.listedKind();
    result.totalDeposit = writer.totalDeposit();
    result.cardBelowZero = writer.cardBelowZero();
    result.deposit = *deposit;
    result.receivable = *receivable;
    return result;
}
