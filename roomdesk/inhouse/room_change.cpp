/*
 * Moves a stay from one room to another and settles the old room's charges on the way.
 * computeRoomChangeFigures works out what the old room has cost so far; the caller passes these
 * figures back in the request, and ChangeRoom checks them, asks the operator and has ChangeWriter
 * do the writing in one transaction. Its steps share members that earlier steps fill, so their
 * order matters. Each step returns a Written: a refusal for a state that has changed, an error for
 * a database failure, and both empty to go on. The key card prompt follows the commit and cannot
 * undo it.
 */
#include "roomdesk/inhouse/room_change.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkin/add_room.h"
#include "roomdesk/checkin/key_card_validity.h"
#include "roomdesk/checkout/move_pending_lines.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/pending_totals.h"
#include "roomdesk/core/phone_charges.h"
#include "roomdesk/core/stay_fee_loader.h"
#include "roomdesk/core/stay_ledger.h"
#include "schema/amounts.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>
#include <tuple>

namespace {

const QString kCheckOutRemark =
    QStringLiteral("换房系统自动退房，在住时间与房费已按发生时段减去与新开房的重复计费费用。");
// Goes into 开房备注 of both new rows. It tells whoever checks the new room out that the overlapping
// time is already taken off and must not be deducted again.
const QString kCheckInRemark = QStringLiteral(
    "换房时系统自动入住登记房间，因先前房间自动退房已扣减重复时段费用，此房间退房时请不要再扣减费用！！！  ");
// Written as 查房人员 when the request names no inspector.
const QString kNoInspector = QStringLiteral("  ");

// readOldRow fetches these columns by name, so a column added or renamed here needs the same
// change there.
constexpr auto kOldRow =
    R"(SELECT "rid", "业务单编号", "所开房间号", "房间类型", "开房价", "凌晨房价", "计费方式", "预住时间", "开房时间",
              "开房操作员", "客人姓名", "证件类型", "证件号码", "性别", "国籍", "地址", "性质", "团队名称",
              "付款方式", "签单单位", "开户银行", "信用卡号", "支票账号", "会员卡号", "预收款", "是否查房", "费用不足"
       FROM "krrzk" WHERE "rid" = ?)";
// The left join keeps a room whose type has no fjlx row; its rule and band columns are then null.
// MIN("rid") settles on one type row when a name occurs twice, so of rows 4 and 9 it takes 4.
constexpr auto kTarget =
    R"(SELECT k."客房号", k."房间类型", k."房间单价", k."钟点房价", k."凌晨房价", t."计费规则",
              t."计时1", t."计时2", t."计时3", t."计时4", t."计时5",
              t."收费1", t."收费2", t."收费3", t."收费4", t."收费5"
       FROM "kfztk" k
       LEFT JOIN "fjlx" t ON t."rid" = (SELECT MIN(f."rid") FROM "fjlx" f WHERE f."房型" = k."房间类型")
       WHERE k."客房号" = ? ORDER BY k."rid" LIMIT 1)";
constexpr auto kTypes = R"(SELECT "房型" FROM "fjlx" ORDER BY "rid")";
constexpr auto kInspectionInUse = R"(SELECT "使用查房功能" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kBillingSystem = R"(SELECT "是否调用计费系统" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kCardWriter = R"(SELECT "是否有刷卡机" FROM "sjk" ORDER BY "rid" LIMIT 1)";
// The stay's first record is the one with the lowest rid; its deposit is the base for
// lowerDeposit.
constexpr auto kFirstRecord =
    R"(SELECT "预收款", "合计预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kDeleteOldRow = R"(DELETE FROM "krrzk" WHERE "rid" = ?)";

// The old room's krrzk row.
struct OldRow {
    qint64 rid = 0;
    qint64 stayNumber = 0;
    QString room, roomType;
    double openingPrice = 0, earlyMorningPrice = 0;
    QString billingMode;
    double plannedStay = 0;
    QString checkInTime, checkInOperator, guestName, documentKind, documentNumber, sex, nationality, address,
        guestKind, groupName, paymentKind, signingUnit, bank, creditCard, chequeAccount, memberCard;
    double deposit = 0;
    QString inspected, depositShort;
};

Result<std::optional<OldRow>> readOldRow(const QSqlDatabase& main, qint64 rowKey)
{
    // A missing row comes back as an empty optional, not as an error, so callers can tell a room
    // already settled from a failed read.
    return readFirstRow(runSql(main, kOldRow, {rowKey}), [](RowReader& row) {
        OldRow o;
        o.rid = row.integer("rid");
        o.stayNumber = row.integer("业务单编号");
        o.room = row.text("所开房间号");
        o.roomType = row.text("房间类型");
        o.openingPrice = row.number("开房价");
        o.earlyMorningPrice = row.number("凌晨房价");
        o.billingMode = row.text("计费方式");
        o.plannedStay = row.number("预住时间");
        o.checkInTime = row.text("开房时间");
        o.checkInOperator = row.text("开房操作员");
        o.guestName = row.text("客人姓名");
        o.documentKind = row.text("证件类型");
        o.documentNumber = row.text("证件号码");
        o.sex = row.text("性别");
        o.nationality = row.text("国籍");
        o.address = row.text("地址");
        o.guestKind = row.text("性质");
        o.groupName = row.text("团队名称");
        o.paymentKind = row.text("付款方式");
        o.signingUnit = row.text("签单单位");
        o.bank = row.text("开户银行");
        o.creditCard = row.text("信用卡号");
        o.chequeAccount = row.text("支票账号");
        o.memberCard = row.text("会员卡号");
        o.deposit = row.number("预收款");
        o.inspected = row.text("是否查房");
        o.depositShort = row.text("费用不足");
        return o;
    });
}

Result<bool> settingIsOn(const QSqlDatabase& db, const char* sql, const char* column)
{
    const Result<QVariant> value = queryScalar(db, sql, column);
    if (!value.ok())
        return Result<bool>::failure(value.error);
    // Only a value that converts to 1 is on. Null and text that is no number convert to 0 and
    // count as off.
    return {value.value.toLongLong() == 1, QString()};
}

bool samePending(const PendingTotals& now, const RoomChangeFigures& shown)
{
    // Amounts are compared through sameAmount, not with ==. Phone and room fee are left out: they
    // are written as the request carries them, without being worked out again.
    return sameAmount(now.goods, shown.goods) && sameAmount(now.services, shown.services)
        && sameAmount(now.damages, shown.damages);
}

// The payment columns of the target's new rows, by the stay's kind: a 签单 stay carries no
// deposit; the other kinds keep their own account data.
ColumnValues paymentColumns(const OldRow& old, std::optional<double> totalDeposit)
{
    // With a total the columns suit the record, without one the room row, which gets no 合计预收款. A
    // cash stay with deposit 300 and total 500 gives the record 300, 500 and no signing unit; a 签单
    // stay with the same amounts gives 0 and 0.
    const bool signedBill = old.paymentKind == PaymentKind::signedBill;
    ColumnValues columns{{QStringLiteral("预收款"), signedBill ? 0.0 : old.deposit}};
    if (totalDeposit)
        columns.emplace_back(QStringLiteral("合计预收款"), signedBill ? 0.0 : *totalDeposit);
    // A card stay keeps its unit, while cash and cheque overwrite it with the none mark. For the
    // remaining kinds the column is not written at all.
    if (signedBill || old.paymentKind == PaymentKind::creditCard)
        columns.emplace_back(QStringLiteral("签单单位"), old.signingUnit);
    else if (old.paymentKind == PaymentKind::cash || old.paymentKind == PaymentKind::cheque)
        columns.emplace_back(QStringLiteral("签单单位"), Mark::none);
    if (old.paymentKind == PaymentKind::creditCard) {
        columns.emplace_back(QStringLiteral("开户银行"), old.bank);
        columns.emplace_back(QStringLiteral("信用卡号"), old.creditCard);
    } else if (old.paymentKind == PaymentKind::cheque) {
        columns.emplace_back(QStringLiteral("开户银行"), old.bank);
        columns.emplace_back(QStringLiteral("支票账号"), old.chequeAccount);
    } else if (old.paymentKind == PaymentKind::storedValueCard || old.paymentKind == PaymentKind::pointsCard) {
        columns.emplace_back(QStringLiteral("会员卡号"), old.memberCard);
    }
    return columns;
}

class ChangeWriter {
public:
    // Made for one write. It keeps references to the caller's objects, which must outlive it, and
    // dereferences request.figures at once, so ChangeRoom has to test the optional first.
    ChangeWriter(const QSqlDatabase& main, const RoomChangeRequest& request, const RoomChangeContext& context,
                 const QString& changeTime)
        : m_main(main), m_request(request), m_figures(*request.figures), m_context(context), m_now(changeTime)
    {
    }

    Written write()
    {
        // Each return before tx.commit() leaves the transaction uncommitted, so a refusal in a
        // late step takes the rows of the earlier steps with it.
        TransactionGuard tx(m_main);
        if (!tx.begun())
            return failedStep("begin", tx.error());
        // Under the write lock: another desk may have settled the room or ordered for it since
        // the figures were shown.
        if (Written checked = readCurrentRoom(); !checked.refusal.isEmpty() || !checked.error.isEmpty())
            return checked;
        // readStay counts the records before the target adds one and finds the record that
        // settleOldRoom closes. lowerDeposit comes last because it works by stay number and has to
        // reach the new rows, which registerTarget writes with the deposit not yet lowered.
        for (Written (ChangeWriter::*step)() :
             {&ChangeWriter::readStay, &ChangeWriter::settleOldRoom, &ChangeWriter::logChange,
              &ChangeWriter::registerTarget, &ChangeWriter::moveRooms, &ChangeWriter::lowerDeposit}) {
            if (Written done = (this->*step)(); !done.refusal.isEmpty() || !done.error.isEmpty())
                return done;
        }
        if (!tx.commit())
            return failedStep("commit", tx.error());
        return {};
    }

private:
    Written readCurrentRoom()
    {
        const Result<std::optional<OldRow>> old = readOldRow(m_main, m_figures.rowKey);
        if (!old.ok())
            return failedStep("old room row", old.error);
        // The row key alone is not enough: the row must still belong to the same room and the same
        // stay as when the figures were taken.
        if (!old.value || old.value->room != m_figures.room || old.value->stayNumber != m_figures.stayNumber)
            return {RoomChangeText::staleFigures, QString()};
        m_old = *old.value;
        const Result<PendingTotals> pending = pendingTotalsOfRoom(m_main, m_old.room);
        if (!pending.ok())
            return failedStep("pending totals", pending.error);
        // Goods, services or damages entered for the room since then would be missing from the
        // check-out line, so the operator has to start from new figures.
        if (!samePending(pending.value, m_figures))
            return {RoomChangeText::staleFigures, QString()};
        return {};
    }

    // A stay without a first record has 0 deposits; without the old room's record, the
    // check-out line has no print place.
    Written readStay()
    {
        const auto first = readFirstRow(runSql(m_main, kFirstRecord, {m_old.stayNumber}), [](RowReader& row) {
            return std::pair{row.number("预收款"), row.number("合计预收款")};
        });
        if (!first.ok())
            return failedStep("first record", first.error);
        std::tie(m_firstDeposit, m_totalDeposit) = first.value.value_or(std::pair{0.0, 0.0});
        const Result<int> records = stayRecordCount(m_main, m_old.stayNumber);
        if (!records.ok())
            return failedStep("record count", records.error);
        // The target's record takes the next place: with 2 records on the stay it gets 3.
        m_printPlace = records.value + 1;
        // Stay, room and check-in time together pick the record, since one stay can have several
        // rooms.
        const auto record = readCheckInRecord(m_main, m_old.stayNumber, m_old.room, m_old.checkInTime);
        if (!record.ok())
            return failedStep("old record", record.error);
        m_oldRecord = record.value;
        return {};
    }

    Written settleOldRoom()
    {
        // 在住时间 and 系统计时 get the same days, 房费 and 系统房费 the same fee, and 费用改动 says no: nobody has
        // altered the computed amounts. Only the total is rounded here; its parts are written as
        // they came.
        ColumnValues line{{QStringLiteral("业务单编号"), m_old.stayNumber},
                          {QStringLiteral("开房时间"), m_old.checkInTime},
                          {QStringLiteral("客人姓名"), m_old.guestName},
                          {QStringLiteral("开房价"), m_old.openingPrice},
                          {QStringLiteral("预收款"), m_old.deposit},
                          {QStringLiteral("付款方式"), m_old.paymentKind},
                          {QStringLiteral("计费方式"), m_old.billingMode},
                          {QStringLiteral("开房操作员"), m_old.checkInOperator},
                          {QStringLiteral("房间类型"), m_old.roomType},
                          {QStringLiteral("信用卡号"), m_old.creditCard},
                          {QStringLiteral("支票账号"), m_old.chequeAccount},
                          {QStringLiteral("开户银行"), m_old.bank},
                          {QStringLiteral("房间号"), m_old.room},
                          {QStringLiteral("退房时间"), m_now},
                          {QStringLiteral("房间消费商品价"), m_figures.goods},
                          {QStringLiteral("服务费"), m_figures.services},
                          {QStringLiteral("房间设施损坏赔偿"), m_figures.damages},
                          {QStringLiteral("应收款"), roundMoney(m_figures.total())},
                          {QStringLiteral("电话费"), m_figures.phone},
                          {QStringLiteral("在住时间"), m_figures.stayDays},
                          {QStringLiteral("系统计时"), m_figures.stayDays},
                          {QStringLiteral("房费"), m_figures.fee},
                          {QStringLiteral("系统房费"), m_figures.fee},
                          {QStringLiteral("费用改动"), Mark::no},
                          {QStringLiteral("备注"), kCheckOutRemark},
                          {QStringLiteral("退房操作员"), m_context.operatorTag},
                          {QStringLiteral("查房人员"),
                           m_request.inspector.isEmpty() ? kNoInspector : m_request.inspector}};
        // Other kinds leave the unit out of the line, even when the old row holds one.
        if (m_old.paymentKind == PaymentKind::signedBill)
            line.emplace_back(QStringLiteral("签单单位"), m_old.signingUnit);
        const auto failed = leaveStay(m_main, {std::move(line), m_oldRecord, m_now, "check-out line", "old record"});
        return failed ? failedStep(*failed) : Written{};
    }

    Written logChange()
    {
        // Keeps both rooms and both prices side by side, with the same time text as the check-out
        // line, so the two can be matched.
        const SqlResult r = insertRow(m_main, DbFile::Main, QStringLiteral("hflsk"),
                                      {{QStringLiteral("业务单编号"), m_old.stayNumber},
                                       {QStringLiteral("客人姓名"), m_old.guestName},
                                       {QStringLiteral("原房间号"), m_old.room},
                                       {QStringLiteral("现房间号"), *m_request.targetRoom},
                                       {QStringLiteral("原房间价"), m_old.openingPrice},
                                       {QStringLiteral("现房间价"), m_request.targetPrice},
                                       {QStringLiteral("计费方式"), m_old.billingMode},
                                       {QStringLiteral("换房时间"), m_now},
                                       {QStringLiteral("操作员"), m_context.operatorTag}});
        return r.ok() ? Written{} : failedStep("change log", r.error);
    }

    // The target joins the stay: a day room starts now with what is left of the planned stay;
    // an hourly room keeps the stay's check-in time and bills it whole at check-out.
    ColumnValues targetColumns() const
    {
        // Both new rows start from these columns, so they agree on guest, price and times. With 3
        // days planned and 1 charged, 2 remain; with 1 planned and 1.5 charged, -0.5 is stored.
        const bool hourly = m_old.billingMode == BillingMode::byHour;
        return {{QStringLiteral("业务单编号"), m_old.stayNumber},
                {QStringLiteral("客人姓名"), m_old.guestName},
                {QStringLiteral("证件类型"), m_old.documentKind},
                {QStringLiteral("证件号码"), m_old.documentNumber},
                {QStringLiteral("性别"), m_old.sex},
                {QStringLiteral("国籍"), m_old.nationality},
                {QStringLiteral("性质"), m_old.guestKind},
                {QStringLiteral("付款方式"), m_old.paymentKind},
                {QStringLiteral("团队名称"), m_old.groupName},
                {QStringLiteral("地址"), m_old.address},
                {QStringLiteral("计费方式"), m_old.billingMode},
                {QStringLiteral("开房操作员"), m_context.operatorTag},
                {QStringLiteral("开房备注"), kCheckInRemark},
                {QStringLiteral("开房时间"), hourly ? m_old.checkInTime : m_now},
                {QStringLiteral("所开房间号"), *m_request.targetRoom},
                {QStringLiteral("房间类型"), m_targetType},
                {QStringLiteral("开房价"), m_request.targetPrice},
                // Stored as computed, even below 0.
                {QStringLiteral("预住时间"), m_old.plannedStay - m_figures.stayDays},
                {QStringLiteral("凌晨房价"), m_request.earlyMorningPrice.value_or(0.0)}};
    }

    Written registerTarget()
    {
        // Read again inside the transaction to get the room's type as it is now. The price still
        // comes from the request, because that is what the operator agreed to.
        const Result<std::optional<RoomChangeTarget>> target = readRoomChangeTarget(m_main, *m_request.targetRoom);
        if (!target.ok())
            return failedStep("target room", target.error);
        if (!target.value)
            return {RoomStateText::changed, QString()};
        // Must be set before targetColumns is called, which writes it into both rows.
        m_targetType = target.value->roomType;

        ColumnValues record = targetColumns();
        const ColumnValues recordPayment = paymentColumns(m_old, m_totalDeposit);
        record.insert(record.end(), recordPayment.begin(), recordPayment.end());
        // The print place belongs to the record alone; the room row gets the inspection and
        // short-deposit marks instead.
        record.emplace_back(QStringLiteral("打印位置"), m_printPlace);

        ColumnValues room = targetColumns();
        const ColumnValues roomPayment = paymentColumns(m_old, std::nullopt);
        room.insert(room.end(), roomPayment.begin(), roomPayment.end());
        // The new room starts uninspected, whatever the old room's mark was, while the
        // short-deposit mark moves along with the stay.
        room.emplace_back(QStringLiteral("是否查房"), Mark::none);
        room.emplace_back(QStringLiteral("费用不足"), m_old.depositShort);
        const auto failed =
            joinStay(m_main, {std::move(room), std::move(record), "target room row", "target record"});
        return failed ? failedStep(*failed) : Written{};
    }

    Written moveRooms()
    {
        // The target must still be free to occupy. If another desk has changed its state, the
        // refusal also discards the rows already entered for it.
        const StateChangeResult target = occupyCleanRoom(m_main, *m_request.targetRoom, m_old.billingMode,
                                                         m_old.depositShort == Mark::yes);
        if (target.outcome == StateChangeOutcome::Failed)
            return failedStep("target state", target.error);
        if (target.outcome == StateChangeOutcome::ChangedElsewhere)
            return {RoomStateText::changed, QString()};
        const StateChangeResult old = leaveChangedRoom(m_main, m_old.room, m_request.oldRoomBecomes);
        if (old.outcome == StateChangeOutcome::Failed)
            return failedStep("old room state", old.error);
        if (old.outcome == StateChangeOutcome::ChangedElsewhere)
            return {RoomStateText::changed, QString()};
        // Deleted by the key read under the lock. From here on the old room's data exists only in
        // m_old.
        if (SqlResult r = runSql(m_main, kDeleteOldRow, {m_old.rid}); !r.ok())
            return failedStep("old room row", r.error);
        // The pending lines were charged on the check-out line, so they leave the old room in the
        // same transaction; otherwise they could be charged to its next guest.
        const Result<int> moved = MovePendingLines(m_main, m_old.room, std::nullopt, m_context.systemClock,
                                                   m_context.operatorTag);
        return moved.ok() ? Written{} : failedStep("pending lines", moved.error);
    }

    // The old room's charges come off the stay's deposit on every row, the zzkrk row's
    // included. A 签单 stay holds no deposit: the unit pays at settlement, so nothing is lowered.
    Written lowerDeposit()
    {
        if (m_old.paymentKind == PaymentKind::signedBill)
            return {};
        // Starts from the first record's deposit, not from the old row's. 500 less charges of
        // 180.5 leaves 319.5; 100 less 180.5 gives -80.5, which is stored as it is.
        const double deposit = roundMoney(m_firstDeposit - m_figures.total());
        const auto failed = setStayDeposit(m_main, m_old.stayNumber, {deposit});
        return failed ? failedStep("deposit", failed->driverText) : Written{};
    }

    const QSqlDatabase& m_main;
    const RoomChangeRequest& m_request;
    const RoomChangeFigures& m_figures;
    const RoomChangeContext& m_context;
    // One time text for the check-out, the log and a day room's check-in, so the old room ends
    // exactly when the new one starts.
    const QString m_now;
    // Filled by readCurrentRoom; the steps after it rely on this copy and not on the row read
    // before the question.
    OldRow m_old;
    double m_firstDeposit = 0;
    double m_totalDeposit = 0;
    int m_printPlace = 0;
    std::optional<CheckInRecord> m_oldRecord;
    QString m_targetType;
};

// After the commit, so no box waits while the write lock is held. The card is for the target
// room, valid as the old room's stay was planned.
QString promptKeyCard(const HotelDb& db, const OldRow& old, const QString& targetRoom, MessageService& messages)
{
    // An empty return means no error, and that covers the cases without a card writer and with a
    // declined card too.
    const Result<bool> writer = settingIsOn(db.settings(), kCardWriter, "是否有刷卡机");
    if (!writer.ok())
        return writer.error;
    if (!writer.value)
        return QString();
    // Loaded before the question, so the operator is not asked about a card whose validity cannot
    // be worked out.
    const Result<StayFeeBase> base = loadStayFeeBase(db.main());
    if (!base.ok())
        return base.error;
    if (messages.question(KeyCardPrompt::question) != MessageService::Yes) {
        messages.info(KeyCardPrompt::declined);
        return QString();
    }
    // Uses the row as it was read before the change, since the old room's row is deleted by now.
    // The new row's shortened stay plays no part.
    const KeyCardValidity validity = keyCardValidity(old.checkInTime, old.billingMode, old.plannedStay,
                                                     base.value.earlyMorningHour, base.value.noonHour);
    messages.info(KeyCardPrompt::insertCard(targetRoom, validity) + QStringLiteral("\n\r\n\r"));
    return QString();
}

}  // namespace

double RoomChangeFigures::total() const
{
    // Not rounded here; the check-out line and the deposit round it where they store it. Phone
    // 12.5, fee 200 and goods 38 make 250.5.
    return phone + fee + services + goods + damages;
}

Result<std::optional<RoomChangeFigures>> computeRoomChangeFigures(const HotelDb& db, qint64 rowKey,
                                                                  const QDateTime& systemNow)
{
    using Figures = Result<std::optional<RoomChangeFigures>>;
    const QSqlDatabase main = db.main();
    const Result<std::optional<OldRow>> old = readOldRow(main, rowKey);
    if (!old.ok())
        return Figures::failure(old.error);
    // The row is gone, which is no failure: the caller gets an empty optional to handle.
    if (!old.value)
        return {std::nullopt, QString()};
    const OldRow& o = *old.value;

    RoomChangeFigures f;
    f.rowKey = o.rid;
    f.stayNumber = o.stayNumber;
    f.room = o.room;
    f.checkInTime = o.checkInTime;
    f.openingPrice = o.openingPrice;
    f.billingMode = o.billingMode;
    f.plannedStay = o.plannedStay;
    // An hourly room leaves with no room fee: the target keeps its check-in time.
    f.stayUnit = o.billingMode == BillingMode::byHour ? RoomChangeText::hourUnit : RoomChangeText::dayUnit;
    // Day credit and fee are worked out only for rooms not billed by the hour.
    if (o.billingMode != BillingMode::byHour) {
        const Result<StayFeeBase> base = loadStayFeeBase(main);
        if (!base.ok())
            return Figures::failure(base.error);
        // A check-in time that cannot be read ends the calculation with the text in the error,
        // because no number of days could be derived from it.
        const std::optional<DateTimeText::WallClock> checkIn = DateTimeText::wallClock(o.checkInTime);
        if (!checkIn)
            return Figures::failure(QStringLiteral("开房时间: ") + o.checkInTime);
        f.stayDays = RoomChangeDayCredit(*checkIn, DateTimeText::wallClock(systemNow), base.value);
        // The fee rests on the credited days and the old room's own two prices; the target's
        // prices are not needed yet.
        const RoomChangeFee fee = roomChangeFee(f.stayDays, o.openingPrice, o.earlyMorningPrice);
        f.fee = fee.fee;
        f.earlyMorningMoves = fee.earlyMorningMoves;
    }

    const Result<PendingTotals> pending = pendingTotalsOfRoom(main, o.room);
    if (!pending.ok())
        return Figures::failure(pending.error);
    f.goods = pending.value.goods;
    f.services = pending.value.services;
    f.damages = pending.value.damages;

    const Result<bool> billing = settingIsOn(db.settings(), kBillingSystem, "是否调用计费系统");
    if (!billing.ok())
        return Figures::failure(billing.error);
    // With the billing system off no calls are looked up. With it on, they are counted from
    // check-in up to the same systemNow that the day credit uses.
    if (billing.value) {
        const Result<double> phone = phoneChargeOfRoom(main, o.room, o.checkInTime, DateTimeText::format(systemNow),
                                                       CallAmounts::AboveZero);
        if (!phone.ok())
            return Figures::failure(phone.error);
        f.phone = phone.value;
    }
    return {f, QString()};
}

Result<std::optional<RoomChangeTarget>> readRoomChangeTarget(const QSqlDatabase& main, const QString& room)
{
    // An unknown room gives an empty optional, which registerTarget turns into a refusal.
    return readFirstRow(runSql(main, kTarget, {room}), [](RowReader& row) {
        RoomChangeTarget t;
        t.room = row.text("客房号");
        t.roomType = row.text("房间类型");
        t.earlyMorningPrice = row.number("凌晨房价");
        t.price.dayPrice = row.number("房间单价");
        t.price.hourPrice = row.number("钟点房价");
        t.price.typeRule = int(row.integer("计费规则"));
        // The two lists run in parallel: 计时1 and 收费1 both land at index 0, 计时5 and 收费5 at index 4.
        // Entries at the same place must belong together.
        static const char* const hours[] = {"计时1", "计时2", "计时3", "计时4", "计时5"};
        static const char* const charges[] = {"收费1", "收费2", "收费3", "收费4", "收费5"};
        for (int k = 0; k < 5; ++k) {
            t.price.bandHours[k] = row.number(hours[k]);
            t.price.bandCharges[k] = row.number(charges[k]);
        }
        return t;
    });
}

Result<QStringList> roomChangeTypeEntries(const QSqlDatabase& main)
{
    const Result<QStringList> types = readTexts(runSql(main, kTypes), "房型");
    if (!types.ok())
        return types;
    // The entry for all types is put first, ahead of the types in rid order, so the list has an
    // entry even when no type exists.
    return {QStringList{RoomChangeText::allTypes} + types.value, QString()};
}

Result<bool> inspectionInUse(const QSqlDatabase& main)
{
    return settingIsOn(main, kInspectionInUse, "使用查房功能");
}

RoomChangeResult ChangeRoom(HotelDb& db, const RoomChangeRequest& request, const RoomChangeContext& context)
{
    const QSqlDatabase main = db.main();
    // A refusal shows and returns the same text, with no error set. fail below also logs the raw
    // error and shows the operator a text with its cause.
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return RoomChangeResult{OperationOutcome::Refused, text, QString()};
    };
    auto fail = [&](const QString& error) {
        qWarning().noquote() << "room change:" << error;
        const QString shown = withFailureCause(RoomChangeText::failed, error);
        context.messages.info(shown);
        return RoomChangeResult{OperationOutcome::Failed, shown, error};
    };

    // Lists emptied while the window was open: nothing to change, before any question.
    if (!request.figures || !request.targetRoom || request.targetRoom->isEmpty())
        return refuse(RoomChangeText::noRooms);
    // Checks the amounts that are written as the request gives them. An absent early morning price
    // counts as 0; goods, services and damages are compared with the database later, under the
    // lock.
    if (!validAmounts({request.targetPrice, request.figures->phone, request.earlyMorningPrice.value_or(0.0)}))
        return refuse(databaseFailureText(AmountText::invalid));
    // An early look, so that a settled or uninspected room is refused before the operator is
    // asked. ChangeWriter reads the row again, because it may change while the question is open.
    const Result<std::optional<OldRow>> old = readOldRow(main, request.figures->rowKey);
    if (!old.ok())
        return fail(old.error);
    if (!old.value)
        return refuse(RoomChangeText::staleFigures);
    // The setting is read only when the row has no inspection mark; a room with any other mark
    // passes without it.
    if (old.value->inspected == Mark::none) {
        const Result<bool> inUse = inspectionInUse(main);
        if (!inUse.ok())
            return fail(inUse.error);
        if (inUse.value)
            return refuse(RoomChangeText::notInspected);
    }
    // Asked before the transaction begins, so other desks are not held up while the operator
    // thinks. A no ends here with nothing written and no further message.
    if (context.messages.question(RoomChangeText::question) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};

    // Taken after the answer, so time spent on the question does not put the change in the past.
    const QString changeTime = DateTimeText::format(context.systemClock.now());
    const Written written = ChangeWriter(main, request, context, changeTime).write();
    // A refusal and an error take different ways out: only the error is logged and reported as
    // Failed.
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.error.isEmpty())
        return fail(written.error);

    // The change is already committed, so a failure here is logged and shown, and the result stays
    // Committed. The card prompt comes before the success message.
    if (const QString error = promptKeyCard(db, *old.value, *request.targetRoom, context.messages); !error.isEmpty()) {
        qWarning().noquote() << "room change key card:" << error;
        context.messages.info(databaseFailureText(error));
    }
    context.messages.info(RoomChangeText::succeeded);
    return {OperationOutcome::Committed, QString(), QString()};
}
