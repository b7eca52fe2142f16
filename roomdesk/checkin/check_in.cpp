/*
 * Turns the picked rooms and the window's entries into one stay, in stages: checks that refuse
 * with a text, the operator's question, one transaction for the writing, then the slip and
 * key-card prompts. The pick list is read once, and the same list is checked and written. Inside
 * the transaction the checks that another desk can upset are made again, and a return before the
 * commit leaves nothing behind. The writing reports through two texts, a refusal for the operator
 * or a driver error, and both empty means success. One clock reading dates the rows and the cash
 * entry.
 */
#include "roomdesk/checkin/check_in.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/checkin/check_in_sql.h"
#include "roomdesk/checkin/guest_master.h"
#include "roomdesk/checkin/id_number.h"
#include "roomdesk/checkin/key_card_prompts.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/core/stay_ledger.h"
#include "schema/amounts.h"
#include "roomdesk/core/stored_value_adjustment.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/row_reader.h"
#include "schema/server_link.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

constexpr auto kPickList =
    R"(SELECT "客房号", "房间类型", "开房价", "凌晨房价", "计费方式", "预住时间" FROM "kflsk" ORDER BY "rid")";
constexpr auto kEarlyPriceSwitch = R"(SELECT "凌晨房价" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";

const QString kIdCard = QStringLiteral("身份证");

Result<std::vector<PickedRoom>> readPickList(const QSqlDatabase& main)
{
    return readRows(runSql(main, kPickList), [](RowReader& row) {
        return PickedRoom{row.text("客房号"),   row.text("房间类型"), row.number("开房价"),
                          row.number("凌晨房价"), row.text("计费方式"), row.number("预住时间")};
    });
}

// Check 1: another desk may have written a stay under this number since the window opened.
QString stayNumberTaken(const QSqlDatabase& main, qint64 stayNumber, bool& taken)
{
    taken = false;
    // A row in any one of the three tables is enough to claim the number, so the loop stops at the
    // first hit.
    for (const char* sql : {CheckInSql::kRoomRowsOfStay, CheckInSql::kRecordsOfStay, CheckInSql::kStayRow}) {
        SqlResult read = runSql(main, sql, {stayNumber});
        // An error leaves taken false, so a caller must look at the returned text before it relies
        // on the flag.
        if (!read.ok())
            return read.error;
        if (read.query.next()) {
            taken = true;
            return QString();
        }
    }
    return QString();
}

// The checks in their order; the first failing one's text, or empty.
QString refusal(const QSqlDatabase& main, const CheckInRequest& request, const std::vector<PickedRoom>& rooms)
{
    if (!validAmounts({request.deposit}))
        return databaseFailureText(AmountText::invalid);
    for (const PickedRoom& room : rooms) {
        if (!validAmounts({room.price, room.earlyPrice, room.plannedStay}))
            return databaseFailureText(AmountText::invalid);
    }
    bool taken = false;
    if (QString error = stayNumberTaken(main, request.stayNumber, taken); !error.isEmpty())
        return databaseFailureText(error);
    if (taken)
        return CheckInText::stayNumberTaken;
    if (request.guestName.isEmpty())
        return CheckInText::nameMissing;
    // Only an identity card number has a form to test; the other document kinds pass as typed,
    // even empty. The parsed details are not used here, just the verdict.
    if (request.documentKind == kIdCard) {
        TIDNumInfo info;
        if (!IdNumberParse(request.documentNumber, info))
            return CheckInText::idNumberWrong;
    }
    if (rooms.empty())
        return CheckInText::noRoomPicked;

    const QString& kind = request.paymentKind;
    if (QString text = accountEntriesRefusal(kind, request.signingUnit, request.bank, request.sharedEntry);
        !text.isEmpty())
        return text;
    if (kind == PaymentKind::storedValueCard) {
        if (request.sharedEntry.isEmpty())
            return CheckInText::storedValueCardMissing;
        // This balance read gives an early answer before the operator is asked. It is made outside
        // the transaction, so chargeCard has to test the balance again inside it.
        const auto card = findStoredValueCard(main, request.sharedEntry);
        if (!card.ok())
            return databaseFailureText(card.error);
        if (!card.value)
            return CheckInText::storedValueCardUnknown;
        if (!balanceCovers(card.value->balance, request.deposit))
            return CheckInText::storedValueTooLow;
    }
    // For a points card only the presence of a number is checked here; it is not looked up.
    if (kind == PaymentKind::pointsCard && request.sharedEntry.isEmpty())
        return CheckInText::pointsCardMissing;
    return QString();
}

bool isCardKind(const QString& kind)
{
    return kind == PaymentKind::storedValueCard || kind == PaymentKind::pointsCard;
}

// 团队名称: an individual guest has none, whatever the shared entry holds (a card number).
QString groupName(const CheckInRequest& request)
{
    if (request.guestKind == GuestKind::group && !request.sharedEntry.isEmpty())
        return request.sharedEntry;
    return GuestKind::noGroupName;
}

// The payment columns of a stay, room or record row; withTotal adds 合计预收款 (records only).
void addPaymentColumns(ColumnValues& row, const CheckInRequest& request, bool withTotal)
{
    const QString& kind = request.paymentKind;
    // A signed bill stores a deposit of 0 whatever the request carries: a request with 200 ends as
    // 0 in the row.
    const double deposit = kind == PaymentKind::signedBill ? 0.0 : request.deposit;
    row.emplace_back(QStringLiteral("付款方式"), kind);
    row.emplace_back(QStringLiteral("预收款"), deposit);
    if (withTotal)
        row.emplace_back(QStringLiteral("合计预收款"), deposit);
    // The set of columns depends on the kind. A cheque gives a room row five columns: kind,
    // deposit, the none mark for the signing unit, bank and account. A stored-value or points card
    // gives three and leaves the signing unit unset.
    if (kind == PaymentKind::cash || kind == PaymentKind::creditCard || kind == PaymentKind::cheque)
        row.emplace_back(QStringLiteral("签单单位"), Mark::none);
    if (kind == PaymentKind::signedBill)
        row.emplace_back(QStringLiteral("签单单位"), request.signingUnit);
    if (kind == PaymentKind::creditCard) {
        row.emplace_back(QStringLiteral("开户银行"), request.bank);
        row.emplace_back(QStringLiteral("信用卡号"), request.sharedEntry);
    }
    if (kind == PaymentKind::cheque) {
        row.emplace_back(QStringLiteral("开户银行"), request.bank);
        row.emplace_back(QStringLiteral("支票账号"), request.sharedEntry);
    }
    if (isCardKind(kind))
        row.emplace_back(QStringLiteral("会员卡号"), request.sharedEntry);
}

// The guest columns the room row and the check-in record share.
void addGuestColumns(ColumnValues& row, const CheckInRequest& request, const QString& operatorTag)
{
    row.emplace_back(QStringLiteral("业务单编号"), request.stayNumber);
    row.emplace_back(QStringLiteral("客人姓名"), request.guestName);
    row.emplace_back(QStringLiteral("证件类型"), request.documentKind);
    row.emplace_back(QStringLiteral("证件号码"), request.documentNumber);
    row.emplace_back(QStringLiteral("开房操作员"), operatorTag);
    row.emplace_back(QStringLiteral("性别"), request.sex);
    row.emplace_back(QStringLiteral("国籍"), request.nativePlace);
    row.emplace_back(QStringLiteral("性质"), request.guestKind);
    row.emplace_back(QStringLiteral("团队名称"), groupName(request));
    row.emplace_back(QStringLiteral("地址"), request.address);
}

// A room with an early-morning price gets a fixed sentence naming that price in place of the
// operator's remark, so two rooms of one stay can carry different remarks. At a price of 0 the
// operator's remark is kept.
QString earlyMorningRemark(const PickedRoom& room, const QString& remark)
{
    if (room.earlyPrice == 0.0)
        return remark;
    return QStringLiteral("凌晨开房当日房费按该房间凌晨房价： ") + numberText(room.earlyPrice)
        + QStringLiteral(" 元计算！  其后入住天数按正常开房价计算！ ");
}

// Step 2: the stored-value charge, the balance checked again under the write lock.
Written chargeCard(const QSqlDatabase& main, const CheckInRequest& request, const CheckInContext& context,
                   const QString& now)
{
    const StoredValueChargeResult charged = chargeStoredValueCard(
        main, {request.sharedEntry, request.deposit, StoredValueEvent::checkInCharge, request.stayNumber, now,
               context.operatorTag});
    // A missing card or a low balance is something the operator can settle, so it goes into the
    // refusal text. A failed charge leaves the switch and returns the driver error with the
    // refusal empty.
    switch (charged.outcome) {
    case StoredValueChargeOutcome::Charged: return {};
    case StoredValueChargeOutcome::NoCard: return {CheckInText::storedValueCardUnknown, QString()};
    case StoredValueChargeOutcome::BalanceTooLow: return {CheckInText::storedValueTooLow, QString()};
    case StoredValueChargeOutcome::Failed: break;
    }
    return {QString(), charged.error};
}

// Writes the whole stay or nothing. The order is: begin, number check, card charge, guest and
// history rows, a room row and a record for each pick, the stay row, the room states, the cash
// entry, the stay number, commit. A step that fails returns at once, and the guard is left without
// a commit, which takes back the steps before it, a card charge included.
Written writeStay(const QSqlDatabase& main, const CheckInRequest& request, const std::vector<PickedRoom>& rooms,
                  const CheckInContext& context, const QDateTime& systemNow)
{
    const QString now = DateTimeText::format(systemNow);
    TransactionGuard tx(main);
    if (!tx.begun()) {
        // The server out of reach: nothing of the confirm reached the database, so the window
        // keeps the guest's entries and picks for a confirm once it answers, as after a refusal.
        // Only a confirm that reached its transaction closes the window.
        if (isLostConnection(tx.error()))
            return {databaseFailureText(tx.error()), QString()};
        return failedStep("begin", tx.error());
    }

    // Check 1 again under the write lock: another window may have written a stay under this
    // number since the checks ran.
    bool taken = false;
    if (QString error = stayNumberTaken(main, request.stayNumber, taken); !error.isEmpty())
        return failedStep("read stay number", error);
    if (taken)
        return {CheckInText::stayNumberTaken, QString()};

    if (request.paymentKind == PaymentKind::storedValueCard) {
        if (Written charged = chargeCard(main, request, context, now);
            !charged.refusal.isEmpty() || !charged.error.isEmpty())
            return charged;
    }

    if (const QString error = recordGuest(main, {request.guestName, request.address, request.nativePlace, request.sex,
                                                 request.documentKind, request.documentNumber});
        !error.isEmpty())
        return {QString(), error};

    // One history row for each confirm, however many rooms are taken. The departure time holds the
    // open-end value because the guest has not left yet.
    SqlResult history = insertRow(main, DbFile::Main, QStringLiteral("lsrzkr"),
        {{QStringLiteral("姓名"), request.guestName},
         {QStringLiteral("地址"), request.address},
         {QStringLiteral("籍贯"), request.nativePlace},
         {QStringLiteral("性别"), request.sex},
         {QStringLiteral("证件类型"), request.documentKind},
         {QStringLiteral("证件号码"), request.documentNumber},
         {QStringLiteral("业务单编号"), request.stayNumber},
         {QStringLiteral("性质"), request.guestKind},
         {QStringLiteral("团队名称"), groupName(request)},
         {QStringLiteral("入住时间"), now},
         {QStringLiteral("离店时间"), DateTimeText::kOpenEndTime}});
    if (!history.ok())
        return failedStep("guest history", history.error);

    // The stored early-morning price follows the switch as it is now; the remark does not.
    const Result<QVariant> earlySwitch = queryScalar(main, kEarlyPriceSwitch, "凌晨房价");
    if (!earlySwitch.ok())
        return failedStep("read base data", earlySwitch.error);
    // Only the value 1 keeps the price; a null converts to 0 and counts as off.
    const bool keepEarlyPrice = earlySwitch.value.toInt() == 1;

    int place = 0;
    for (const PickedRoom& room : rooms) {
        // Print places count from 1 in pick order, so three rooms get 1, 2 and 3; the place goes
        // into the record alone.
        ++place;
        // The columns the room row and its check-in record share; the record's 开房时间 is the
        // room row's, so the two agree.
        ColumnValues shared;
        addGuestColumns(shared, request, context.operatorTag);
        shared.emplace_back(QStringLiteral("开房备注"), earlyMorningRemark(room, request.remark));
        shared.emplace_back(QStringLiteral("开房时间"), now);
        shared.emplace_back(QStringLiteral("所开房间号"), room.roomNumber);
        shared.emplace_back(QStringLiteral("房间类型"), room.roomType);
        shared.emplace_back(QStringLiteral("开房价"), room.price);
        shared.emplace_back(QStringLiteral("计费方式"), room.billingMode);
        shared.emplace_back(QStringLiteral("预住时间"), room.plannedStay);
        // With the switch off, a room with an early price of 80 stores 0 here while its remark
        // still names 80.
        shared.emplace_back(QStringLiteral("凌晨房价"), keepEarlyPrice ? room.earlyPrice : 0.0);

        ColumnValues roomRow = shared;
        // The full deposit is put into the row of each room, not a share of it. With 300 for two
        // rooms both room rows hold 300, while the cash book below takes 300 once, so adding up
        // the room rows would count it twice.
        addPaymentColumns(roomRow, request, false);
        roomRow.emplace_back(QStringLiteral("是否查房"), Mark::none);
        ColumnValues record = shared;
        addPaymentColumns(record, request, true);
        record.emplace_back(QStringLiteral("打印位置"), place);
        if (const auto failed = joinStay(main, {std::move(roomRow), std::move(record)}))
            return failedStep(*failed);
    }

    // The board's pictures: the guest kind and "deposit sufficient" until the fee monitor says otherwise.
    const bool individual = request.guestKind == GuestKind::individual;
    ColumnValues stay{
        {QStringLiteral("团队名称"), groupName(request)},
        {QStringLiteral("业务单编号"), request.stayNumber},
        {QStringLiteral("客人姓名"), request.guestName},
        {QStringLiteral("证件类型"), request.documentKind},
        {QStringLiteral("证件号码"), request.documentNumber},
        {QStringLiteral("性别"), request.sex},
        {QStringLiteral("国籍"), request.nativePlace},
        {QStringLiteral("性质"), request.guestKind},
        {QStringLiteral("开关1"), 0},
        {QStringLiteral("开关2"), 0},
        {QStringLiteral("开关3"), 0},
        {QStringLiteral("客人图2"),
         statePictureBytes(individual ? StatePicture::IndividualGuest : StatePicture::Group)},
        {QStringLiteral("客人图1"), statePictureBytes(StatePicture::DepositSufficient)},
        {QStringLiteral("地址"), request.address},
        {QStringLiteral("开房时间"), now}};
    // The stay row is written once, with the deposit of the whole stay and without the total
    // column.
    addPaymentColumns(stay, request, false);
    if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("zzkrk"), stay); !r.ok())
        return failedStep("stay row", r.error);

    // Only this stay's rooms: a room another desk has picked meanwhile stays picked. A pick
    // another desk released or took since is no room for this stay: nothing is written.
    for (const PickedRoom& room : rooms) {
        const StateChangeResult r = occupyPickedRoom(main, room.roomNumber);
        if (r.outcome == StateChangeOutcome::Failed)
            return failedStep("room state", r.error);
        // This refusal comes after the guest, room and stay rows have been written; nothing of
        // them remains, because the transaction is left uncommitted.
        if (r.outcome == StateChangeOutcome::ChangedElsewhere)
            return {RoomStateText::changed, QString()};
    }

    const QString& kind = request.paymentKind;
    // A stored-value deposit is left out because it was charged to the card above, and a signed
    // bill because it has no deposit. The other four kinds get an entry.
    if (kind == PaymentKind::cash || kind == PaymentKind::creditCard || kind == PaymentKind::cheque
        || kind == PaymentKind::pointsCard) {
        const Result<AppendedCash> cash = appendCashEntry(main, CashCategory::checkInReceipt, request.deposit,
                                                          context.operatorTag, systemNow, request.stayNumber);
        if (!cash.ok())
            return failedStep("cash book", cash.error);
    }

    // The number is committed inside the same transaction, so the stay and its number stand or
    // fall together.
    if (QString error = commitStayNumber(main, request.stayNumber); !error.isEmpty())
        return failedStep("stay number", error);

    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

// After the commit: a print failure is reported and the check-in stands.
void offerSlip(const QSqlDatabase& main, qint64 stayNumber, const CheckInContext& context)
{
    // An answer other than Yes skips the slip but not the key-card prompt, which the caller runs
    // next.
    if (context.messages.question(CheckInText::offerSlip) != MessageService::Yes)
        return;
    // The slip is filled from the rows just stored and not from the request, so the paper shows
    // what the database holds.
    const Result<SlipStay> stay = readSlipStay(main, stayNumber);
    if (!stay.ok()) {
        reportDatabaseFailure(context.messages, QStringLiteral("check-in slip"), stay.error, kSlipPrintFailureText);
        return;
    }
    // Copies are the printing layer's: a printout of no copies still goes to it.
    const CheckInSlipPrintout printout = fillCheckInSlip(stay.value, context.slip, context.operatorTag);
    // The printer is a function object that may be unset, and calling an empty one throws.
    if (printout.empty() || !context.printSlip)
        return;
    if (const QString error = context.printSlip(printout); !error.isEmpty()) {
        qWarning() << "check-in slip:" << error;
        context.messages.info(kSlipPrintFailureText);
    }
}

}  // namespace

QString CheckInText::question(const QString& guestName)
{
    return QStringLiteral("确定客人 ") + guestName + QStringLiteral(" 入住？       ") + QStringLiteral("\n\r\n\r");
}

QString accountEntriesRefusal(const QString& kind, const QString& signingUnit, const QString& bank,
                              const QString& number)
{
    if (kind == PaymentKind::signedBill
        && (signingUnit.isEmpty() || signingUnit == CheckInText::signingUnitPlaceholder))
        return CheckInText::signingUnitMissing;
    if (kind == PaymentKind::creditCard && (bank.isEmpty() || number.isEmpty()))
        return CheckInText::creditCardMissing;
    if (kind == PaymentKind::cheque && (bank.isEmpty() || number.isEmpty()))
        return CheckInText::chequeMissing;
    // Cash and the two card kinds need none of these entries and end here; the check of their card
    // numbers is made in refusal.
    return QString();
}

// Runs the stages in order and gives one outcome. The board is re-read on each way out, after the
// message or the prompts, so the room views do not keep a state this confirm changed or found
// outdated.
CheckInResult confirmCheckIn(HotelDb& db, const CheckInRequest& request, const CheckInContext& context)
{
    const QSqlDatabase main = db.main();
    auto reRead = [&] {
        if (context.reReadBoard)
            context.reReadBoard();
    };
    auto refuse = [&](const QString& text, const QString& checkInTime) {
        context.messages.info(text);
        reRead();
        return CheckInResult{OperationOutcome::Refused, text, QString(), checkInTime};
    };

    // Numbers below 10000 are the fixed document numbers, never a stay's.
    if (request.stayNumber < StayNumberRule::first) {
        context.messages.info(CheckInText::failed);
        reRead();
        return {OperationOutcome::Failed, CheckInText::failed, QStringLiteral("no StayNumber reserved"), QString()};
    }

    // Read once and passed to both the checks and the writing, so a room picked while the question
    // is open is not drawn into this stay.
    const Result<std::vector<PickedRoom>> picks = readPickList(main);
    if (!picks.ok())
        return refuse(databaseFailureText(picks.error), QString());
    if (const QString text = refusal(main, request, picks.value); !text.isEmpty())
        return refuse(text, QString());

    // The question is asked before the transaction begins, so no write lock is held while the
    // operator thinks.
    if (context.messages.question(CheckInText::question(request.guestName)) != MessageService::Yes) {
        reRead();
        return {OperationOutcome::Declined, QString(), QString(), QString()};
    }

    // Read after the answer, so the check-in time is the moment of confirming and not of opening
    // the window.
    const QDateTime systemNow = context.systemClock.now();
    const QString checkInTime = DateTimeText::format(systemNow);
    const Written written = writeStay(main, request, picks.value, context, systemNow);
    // From here on a refusal carries the check-in time, since the confirm has got as far as the
    // transaction; the earlier ones leave it empty.
    if (!written.refusal.isEmpty())
        return refuse(written.refusal, checkInTime);
    if (!written.error.isEmpty()) {
        const QString shown = withFailureCause(CheckInText::failed, written.error);
        reportDatabaseFailure(context.messages, QStringLiteral("check-in %1").arg(request.stayNumber), written.error,
                              shown);
        reRead();
        return {OperationOutcome::Failed, shown, written.error, checkInTime};
    }

    offerSlip(main, request.stayNumber, context);
    // Key-card trouble is reported but does not change the outcome, because the stay is already
    // committed.
    if (const QString error = promptKeyCards(db, request.stayNumber, context.messages); !error.isEmpty())
        reportDatabaseFailure(context.messages, QStringLiteral("key cards"), error);
    reRead();
    return {OperationOutcome::Committed, QString(), QString(), checkInTime};
}
