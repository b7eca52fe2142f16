/*
 * Adds the picked rooms to a stay already in house and runs the desk's follow-up. confirmAddRooms
 * drives it: addRooms checks, asks the operator and hands the picks to writeAddition; only after a
 * commit does afterAddingRooms prompt for key cards and offer a new slip. writeAddition reads the
 * stay again inside its transaction, so the rows rest on that reading, not on the one behind the
 * question. The picks are read once, before the question, and that same list is written. The
 * result travels back as a refusal text, an error text or the added rooms.
 */
#include "roomdesk/checkin/add_room.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/checkin/key_card_prompts.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/core/stay_ledger.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

// A stay can hold several room rows; the one with the lowest rid is the source of the copied guest
// and payment columns.
constexpr auto kStay =
    R"(SELECT "客人姓名", "证件类型", "证件号码", "性别", "国籍", "性质", "付款方式", "预收款", "签单单位",
              "开户银行", "信用卡号", "支票账号", "地址", "会员卡号"
       FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kRecordCount = R"(SELECT COUNT(*) AS "n" FROM "rzjl" WHERE "业务单编号" = ?)";
// The total comes from the record with the lowest 打印位置; rid settles a tie.
constexpr auto kFirstRecordTotal =
    R"(SELECT "合计预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "打印位置", "rid" LIMIT 1)";
// The query has no filter, so each row of kflsk is a pick. The rid order also decides which room
// gets which print place.
constexpr auto kPickList =
    R"(SELECT "客房号", "房间类型", "开房价", "凌晨房价", "计费方式", "出租方式", "预住时间"
       FROM "kflsk" ORDER BY "rid")";
constexpr auto kEarlyPriceSwitch = R"(SELECT "凌晨房价" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
// Both columns are matched, so a row that another stay holds for the same room is left alone.
constexpr auto kStayRoomRow =
    R"(SELECT "rid" FROM "krrzk" WHERE "业务单编号" = ? AND "所开房间号" = ? ORDER BY "rid" LIMIT 1)";

// The stay row's columns every added row copies.
struct StayRow {
    QString guestName, documentKind, documentNumber, sex, nationality, guestKind, paymentKind;
    double deposit = 0;
    QString signingUnit, bank, creditCard, chequeAccount, address, memberCard;
};

// A room as it stood in the pick list before the question; writeAddition takes prices and modes
// from here and does not read them again.
struct Pick {
    QString roomNumber, roomType;
    double price = 0, earlyPrice = 0;
    QString billingMode, rentKind;
    double plannedStay = 0;
};

Result<std::optional<StayRow>> readStay(const QSqlDatabase& main, qint64 stayNumber)
{
    // A missing stay is no error: the result is ok with an empty value, and callers test the two
    // cases apart to choose the right text.
    return readFirstRow(runSql(main, kStay, {stayNumber}), [](RowReader& row) {
        StayRow s;
        s.guestName = row.text("客人姓名");
        s.documentKind = row.text("证件类型");
        s.documentNumber = row.text("证件号码");
        s.sex = row.text("性别");
        s.nationality = row.text("国籍");
        s.guestKind = row.text("性质");
        s.paymentKind = row.text("付款方式");
        s.deposit = row.number("预收款");
        s.signingUnit = row.text("签单单位");
        s.bank = row.text("开户银行");
        s.creditCard = row.text("信用卡号");
        s.chequeAccount = row.text("支票账号");
        s.address = row.text("地址");
        s.memberCard = row.text("会员卡号");
        return s;
    });
}

Result<std::vector<Pick>> readPicks(const QSqlDatabase& main)
{
    return readRows(runSql(main, kPickList), [](RowReader& row) {
        // The values fill Pick by position, so their order must follow its fields. Swapping the
        // two prices would still compile and would store the early price as the normal one.
        return Pick{row.text("客房号"),   row.text("房间类型"),  row.number("开房价"),   row.number("凌晨房价"),
                    row.text("计费方式"), row.text("出租方式"), row.number("预住时间")};
    });
}

// The remark follows the pick's price alone, whatever the switch.
QString remarkOf(const Pick& pick)
{
    // A price of 0 stands for no early price. A pick with 80 gets the long remark naming it, even
    // when sharedColumns stores 0 because the switch is off.
    if (pick.earlyPrice == 0.0)
        return AddRoomText::normalRemark;
    return QStringLiteral("凌晨开房当日房费按该房间凌晨房价： ") + numberText(pick.earlyPrice)
        + QStringLiteral(" 元计算！  其后入住天数按正常开房价计算！ ");
}

// The columns a room row and a record of the pick share.
ColumnValues sharedColumns(qint64 stayNumber, const StayRow& s, const Pick& p, const QString& operatorTag,
                           const QString& now, bool keepEarlyPrice)
{
    // Built once per pick so that the room row and the record cannot differ in these columns;
    // writeAddition appends what only one of them takes. With keepEarlyPrice false the early price
    // is stored as 0 even if the pick has one.
    return {{QStringLiteral("业务单编号"), stayNumber},
            {QStringLiteral("客人姓名"), s.guestName},
            {QStringLiteral("证件类型"), s.documentKind},
            {QStringLiteral("证件号码"), s.documentNumber},
            {QStringLiteral("性别"), s.sex},
            {QStringLiteral("国籍"), s.nationality},
            {QStringLiteral("性质"), s.guestKind},
            {QStringLiteral("付款方式"), s.paymentKind},
            {QStringLiteral("预收款"), s.deposit},
            {QStringLiteral("签单单位"), s.signingUnit},
            {QStringLiteral("开户银行"), s.bank},
            {QStringLiteral("信用卡号"), s.creditCard},
            {QStringLiteral("支票账号"), s.chequeAccount},
            {QStringLiteral("地址"), s.address},
            // The settlement takes the card from the stay's current room row.
            {QStringLiteral("会员卡号"), s.memberCard},
            {QStringLiteral("开房操作员"), operatorTag},
            {QStringLiteral("开房时间"), now},
            {QStringLiteral("所开房间号"), p.roomNumber},
            {QStringLiteral("房间类型"), p.roomType},
            {QStringLiteral("开房价"), p.price},
            {QStringLiteral("计费方式"), p.billingMode},
            {QStringLiteral("出租方式"), p.rentKind},
            {QStringLiteral("预住时间"), p.plannedStay},
            {QStringLiteral("凌晨房价"), keepEarlyPrice ? p.earlyPrice : 0.0}};
}

// With refusal and error both empty, addRooms takes this as a committed addition, so every path
// that gives up must fill one of the two.
struct RoomsWritten : Written {
    std::vector<AddedRoom> added;
};

// Writes all picks or none: every early return leaves before the commit, so rooms joined earlier
// in the loop are dropped with the transaction. The caller tells a refusal, which the operator can
// act on, from a failed step, which is also logged.
RoomsWritten writeAddition(const QSqlDatabase& main, qint64 stayNumber, const std::vector<Pick>& picks,
                           const AddRoomsContext& context, const QString& now)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep<RoomsWritten>("begin", tx.error());

    // Read under the write lock: another desk may have settled the stay or added rooms.
    const Result<std::optional<StayRow>> stay = readStay(main, stayNumber);
    if (!stay.ok())
        return failedStep<RoomsWritten>("stay row", stay.error);
    if (!stay.value)
        return {{AddRoomText::noStay, QString()}, {}};
    const Result<int> records = stayRecordCount(main, stayNumber);
    if (!records.ok())
        return failedStep<RoomsWritten>("record count", records.error);
    const Result<QVariant> total = queryScalar(main, kFirstRecordTotal, "合计预收款", {stayNumber});
    if (!total.ok())
        return failedStep<RoomsWritten>("first record", total.error);
    const Result<QVariant> earlySwitch = queryScalar(main, kEarlyPriceSwitch, "凌晨房价");
    if (!earlySwitch.ok())
        return failedStep<RoomsWritten>("read base data", earlySwitch.error);
    // Only 1 turns the early price on; a null or non-numeric value converts to 0 and leaves it
    // off.
    const bool keepEarlyPrice = earlySwitch.value.toInt() == 1;

    RoomsWritten outcome;
    // Print places continue after the records counted above: with 2 records on the stay, the first
    // pick gets 3 and the second 4. The count has to precede the loop, since each joinStay adds a
    // record.
    int place = records.value;
    for (const Pick& pick : picks) {
        ++place;
        const ColumnValues shared = sharedColumns(stayNumber, *stay.value, pick, context.operatorTag, now,
                                                  keepEarlyPrice);
        // Declared inside the loop so that each room starts with empty column lists; emplace_back
        // would otherwise pile up columns from the room before.
        StayJoin join;
        // A row the stay still has for the room is overwritten, keeping its 开房备注.
        const Result<std::optional<qint64>> existing = readFirstRow(
            runSql(main, kStayRoomRow, {stayNumber, pick.roomNumber}), [](RowReader& row) { return row.integer("rid"); });
        if (!existing.ok())
            return failedStep<RoomsWritten>("room row", existing.error);
        // Stays empty when the stay has no row for this room yet.
        join.overwrittenRoomRow = existing.value;
        join.roomRow = shared;
        join.roomRow.emplace_back(QStringLiteral("开房备注"), remarkOf(pick));
        join.roomRow.emplace_back(QStringLiteral("是否查房"), Mark::none);
        join.record = shared;
        join.record.emplace_back(QStringLiteral("开房备注"), remarkOf(pick));
        // No deposit is taken for added rooms, so the new record repeats the total already on the
        // stay's first record.
        join.record.emplace_back(QStringLiteral("合计预收款"), total.value.toDouble());
        join.record.emplace_back(QStringLiteral("打印位置"), place);
        if (const auto failed = joinStay(main, join))
            return failedStep<RoomsWritten>(*failed);
        // Carries the stored time and print place along, so that the key cards and the overprint
        // use the same values as the rows.
        outcome.added.push_back({pick.roomNumber, pick.billingMode, pick.plannedStay, now, place});
    }

    // Only the picked rooms, each while still picked: another desk's pick stays its own, and a
    // pick released or taken elsewhere is no room for this stay.
    for (const Pick& pick : picks) {
        const StateChangeResult r = occupyPickedRoom(main, pick.roomNumber);
        if (r.outcome == StateChangeOutcome::Failed)
            return failedStep<RoomsWritten>("room state", r.error);
        // One lost pick refuses the whole addition: of three picks with the third taken elsewhere,
        // the first two are not kept either.
        if (r.outcome == StateChangeOutcome::ChangedElsewhere)
            return {{RoomStateText::changed, QString()}, {}};
    }

    // The list of added rooms may reach the caller only once the commit has succeeded, because
    // prompts and printing follow from it.
    if (!tx.commit())
        return failedStep<RoomsWritten>("commit", tx.error());
    return outcome;
}

// Runs after the commit, so the slip data read here already includes the added rooms. Trouble with
// reading or printing is logged and shown, but the rooms stay added.
void offerReprint(HotelDb& db, qint64 stayNumber, const std::vector<AddedRoom>& added,
                  const AddRoomsContext& context)
{
    if (context.messages.question(AddRoomText::offerReprint) != MessageService::Yes)
        return;
    const Result<SlipStay> stay = readSlipStay(db.main(), stayNumber);
    if (!stay.ok()) {
        qWarning() << "add-room slip:" << stay.error;
        context.messages.info(kSlipPrintFailureText);
        return;
    }
    CheckInSlipPrintout printout;
    // A signed bill keeps its old form, and only the added rooms are printed onto it at their
    // print places. The other known payment kinds get a complete new slip in exchange for the old
    // one.
    if (stay.value.paymentKind == PaymentKind::signedBill) {
        std::vector<AddedRoomLine> lines;
        for (const AddedRoom& room : added)
            lines.push_back({room.roomNumber, room.printPlace});
        context.messages.info(AddRoomText::insertSignedForm);
        printout = fillAddedRoomsOverprint(stay.value, lines, context.slip);
    } else if (PaymentKind::all.contains(stay.value.paymentKind)) {
        context.messages.info(AddRoomText::collectOldSlip);
        printout = fillCheckInSlip(stay.value, context.slip, context.operatorTag);
    }
    // A payment kind outside the known ones leaves the printout empty, and the offer then ends
    // without printing.
    if (printout.empty() || !context.printSlip)
        return;
    if (const QString error = context.printSlip(printout); !error.isEmpty()) {
        qWarning() << "add-room slip:" << error;
        context.messages.info(kSlipPrintFailureText);
    }
}

}  // namespace

QString AddRoomText::question(const QString& guestName, int rooms)
{
    return QStringLiteral("确定为客人  ") + guestName + QStringLiteral("  增加右下列表中 共  ") + QString::number(rooms)
        + QStringLiteral("  间房间登记？      ") + QStringLiteral("\n\r\n\r");
}

QString AddRoomText::limitRefusal(int picks, int stayRecords)
{
    // Reaching the limit is already a refusal, not just passing it. The stay's records include
    // checked-out and changed rooms, so those use up places too.
    if (picks + stayRecords < kPickListLimit)
        return QString();
    return QStringLiteral("每一业务单最多只能开七间房，如果房间数多于七间，请分单开房！") + QString(32, QLatin1Char(' '))
        + QStringLiteral("提示:  当前业务单原开房  ") + QString::number(stayRecords) + QStringLiteral(" 间！")
        + QStringLiteral("\n\r\n\r");
}

PickRules addRoomPickRules(std::function<int()> stayRecords)
{
    PickRules rules;
    rules.conflictBounds = ConflictBounds::AfterNowStrict;
    // The count is fetched at each check and not stored, so the limit follows the stay selected at
    // that moment. Without a callback only the picks count.
    rules.limitRefusal = [stayRecords = std::move(stayRecords)](int picks) {
        return AddRoomText::limitRefusal(picks, stayRecords ? stayRecords() : 0);
    };
    rules.emptyPickListText = AddRoomText::emptyPickList;
    rules.estimates = false;
    return rules;
}

Result<int> stayRecordCount(const QSqlDatabase& main, qint64 stayNumber)
{
    // Used both for the window's limit check and for numbering the print places, so a change to
    // what is counted affects both.
    const Result<QVariant> count = queryScalar(main, kRecordCount, "n", {stayNumber});
    if (!count.ok())
        return Result<int>::failure(count.error);
    return {count.value.toInt(), QString()};
}

AddRoomsResult addRooms(HotelDb& db, std::optional<qint64> stayNumber, const AddRoomsContext& context)
{
    const QSqlDatabase main = db.main();
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return AddRoomsResult{OperationOutcome::Refused, text, QString(), {}};
    };

    // The null test must come first, as the second test dereferences the number. 9999 is refused,
    // 10000 goes on to the lookup.
    if (!stayNumber || *stayNumber < kFirstStayNumber)
        return refuse(AddRoomText::noStay);
    // Serves the early refusal and the guest's name in the question. No transaction is open yet,
    // so the operator can take time to answer without holding up other desks.
    const Result<std::optional<StayRow>> stay = readStay(main, *stayNumber);
    if (!stay.ok())
        return refuse(databaseFailureText(stay.error));
    if (!stay.value)
        return refuse(AddRoomText::noStay);
    const Result<std::vector<Pick>> picks = readPicks(main);
    if (!picks.ok())
        return refuse(databaseFailureText(picks.error));
    if (picks.value.empty())
        return refuse(AddRoomText::noRoomPicked);

    const QString question = AddRoomText::question(stay.value->guestName, int(picks.value.size()));
    if (context.messages.question(question) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString(), {}};

    // One reading of the clock: every room row and record of the confirm share it.
    const QString now = DateTimeText::format(context.systemClock.now());
    RoomsWritten written = writeAddition(main, *stayNumber, picks.value, context, now);
    // A refusal found inside the transaction is shown like the earlier ones and leaves the window
    // open; an error ends in Failed, which closes it.
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.error.isEmpty()) {
        qWarning() << "add rooms" << *stayNumber << written.error;
        context.messages.info(AddRoomText::failed);
        return {OperationOutcome::Failed, AddRoomText::failed, written.error, {}};
    }
    return {OperationOutcome::Committed, QString(), QString(), std::move(written.added)};
}

void afterAddingRooms(HotelDb& db, qint64 stayNumber, const std::vector<AddedRoom>& added,
                      const AddRoomsContext& context)
{
    // After the commit: no box waits while the write lock is held.
    std::vector<KeyCardRoom> cards;
    for (const AddedRoom& room : added)
        cards.push_back({room.roomNumber, room.checkInTime, room.billingMode, room.plannedStay});
    // A key-card problem does not end the follow-up: the rooms are committed, so the reprint is
    // still offered.
    if (const QString error = promptKeyCardsPerRoom(db, cards, context.messages); !error.isEmpty()) {
        qWarning() << "key cards:" << error;
        context.messages.info(databaseFailureText(error));
    }
    offerReprint(db, stayNumber, added, context);
}

AddRoomsResult confirmAddRooms(HotelDb& db, std::optional<qint64> stayNumber, const AddRoomsContext& context)
{
    const AddRoomsResult result = addRooms(db, stayNumber, context);
    // Committed can only come from a call that had a stay number, which is what makes the
    // dereference below valid.
    if (result.outcome == OperationOutcome::Committed)
        afterAddingRooms(db, *stayNumber, result.added, context);
    if (context.reReadBoard)
        context.reReadBoard();
    return result;
}
