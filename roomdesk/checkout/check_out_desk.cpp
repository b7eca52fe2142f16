/*
 * Holds the state behind the check-out desk: the rooms of one stay, the figures of the current
 * room, and the stored list of rooms being settled. Showing or loading a stay clears this desk's
 * list rows, reads the rooms and computes the first figures. Adding a room writes those figures as
 * a list row, then refreshes the total and the balance and moves to the next room. Panel values
 * are kept as text, and the balance is computed from that text. Most actions depend on a completed
 * load, which the loaded flag records.
 */
#include "roomdesk/checkout/check_out_desk.h"

#include "platform/database_failure.h"
#include "platform/desk_clock.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/pending_totals.h"
#include "roomdesk/core/staff_lookup.h"
#include "roomdesk/core/stay_fee_loader.h"
#include "roomdesk/settings/interface_settings.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>

namespace {

// The rid order matters: the first row sets the payment kind, and is the current room when no
// other is asked for.
constexpr auto kRoomsOfStay =
    R"(SELECT "rid", "业务单编号", "所开房间号", "客人姓名", "房间类型", "开房价", "凌晨房价", "计费方式", "预住时间",
              "开房时间", "开房操作员", "付款方式", "签单单位", "预收款", "是否查房"
       FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid")";
constexpr auto kRoomDetail =
    R"(SELECT "客房代码", "长途开通" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";
// The last change of the stay into the room: an hourly room keeps the check-in time of the
// room it came from, and the calls made there before the change are another guest's.
constexpr auto kLastChangeInto =
    R"(SELECT MAX("换房时间") AS "changed" FROM "hflsk" WHERE "业务单编号" = ? AND "现房间号" = ?)";
constexpr auto kInspectionInUse = R"(SELECT "使用查房功能" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
// Only this desk's rows: another desk may be listing the rooms of another stay.
constexpr auto kClearList = R"(DELETE FROM "tflsk" WHERE "业务单编号" IN (?, ?))";
constexpr auto kDeleteListRow = R"(DELETE FROM "tflsk" WHERE "rid" = ?)";
// The stored list, not the rows this desk read: another desk on the same stay may have listed
// the room since.
constexpr auto kRoomListed =
    R"(SELECT COUNT(*) AS "rows" FROM "tflsk" WHERE "业务单编号" = ? AND "房间号" = ?)";
constexpr auto kListRows =
    R"(SELECT "rid", "房间号", "客人姓名", "在住时间", "房费", "房间消费商品价", "服务费", "电话费",
              "房间设施损坏赔偿", "应收款"
       FROM "tflsk" WHERE "业务单编号" = ? ORDER BY "rid")";

const QString kListTable = QStringLiteral("tflsk");

// Reads by column name, so a column dropped from the stay query above must be dropped here too.
CheckOutRoom readRoom(RowReader& row)
{
    CheckOutRoom room;
    room.rid = row.integer("rid");
    room.stayNumber = row.integer("业务单编号");
    room.room = row.text("所开房间号");
    room.guestName = row.text("客人姓名");
    room.roomType = row.text("房间类型");
    room.openingPrice = row.number("开房价");
    room.earlyMorningPrice = row.number("凌晨房价");
    room.billingMode = row.text("计费方式");
    room.plannedStay = row.number("预住时间");
    room.checkInTime = row.text("开房时间");
    room.checkInOperator = row.text("开房操作员");
    room.paymentKind = row.text("付款方式");
    room.signingUnit = row.text("签单单位");
    room.deposit = row.number("预收款");
    room.inspected = row.text("是否查房");
    return room;
}

// The counterpart for the stored list; its rid is what a later removal deletes by.
CheckOutListRow readListRow(RowReader& row)
{
    CheckOutListRow listed;
    listed.rid = row.integer("rid");
    listed.room = row.text("房间号");
    listed.guestName = row.text("客人姓名");
    listed.units = row.number("在住时间");
    listed.fee = row.number("房费");
    listed.goods = row.number("房间消费商品价");
    listed.services = row.number("服务费");
    listed.phone = row.number("电话费");
    listed.damages = row.number("房间设施损坏赔偿");
    listed.due = row.number("应收款");
    return listed;
}

// Empty or unreadable text counts as 0, so a blank figure adds nothing to a sum. Surrounding
// spaces are allowed: " 12.5 " gives 12.5.
double parsedNumber(const QString& text)
{
    return text.trimmed().toDouble();
}

}  // namespace

QString CheckOutText::earlyMorningNote(double earlyMorningPrice)
{
    return QStringLiteral("凌晨开房当日房费按该房间凌晨房价： ") + numberText(earlyMorningPrice)
        + QStringLiteral(" 元计算！  其后入住天数按正常开房价计算！ ");
}

// Kinds without a line of their own, signed bills among them, give an empty string.
QString CheckOutText::paymentKindLine(const QString& paymentKind)
{
    if (paymentKind == PaymentKind::cash)
        return QStringLiteral("此业务单为现金客户       在住房间数:        ");
    if (paymentKind == PaymentKind::creditCard)
        return QStringLiteral("此业务单为信用卡客户     在住房间数:        ");
    if (paymentKind == PaymentKind::storedValueCard)
        return QStringLiteral("此业务单为储值卡客户     在住房间数:        ");
    if (paymentKind == PaymentKind::pointsCard)
        return QStringLiteral("此业务单为积分卡客户     在住房间数:        ");
    if (paymentKind == PaymentKind::cheque)
        return QStringLiteral("此业务单为支票客户       在住房间数:        ");
    return QString();
}

CheckOutDesk::CheckOutDesk(const QSqlDatabase& main, const QSqlDatabase& settings, const SystemClock& clock,
                           const DeskClock& deskClock, MessageService& messages)
    : m_main(main), m_settings(settings), m_clock(clock), m_deskClock(deskClock), m_messages(messages)
{
}

// Only reports. It does not stop anything, so each caller decides whether to return or carry on
// with an empty value.
void CheckOutDesk::fail(const char* step, const QString& error)
{
    reportDatabaseFailure(m_messages, QString::fromLatin1(step), error);
}

// The pointer looks into m_rooms and is valid only until that list is next assigned. Null means
// there is no current room.
const CheckOutRoom* CheckOutDesk::currentRoom() const
{
    return m_current >= 0 && m_current < int(m_rooms.size()) ? &m_rooms[size_t(m_current)] : nullptr;
}

// ---- Loading ----

bool CheckOutDesk::readSettings()
{
    // Any failed read in this method returns false and so stops the desk before a stay is loaded.
    // An unreadable billing table is the one exception.
    const Result<StayFeeBase> base = loadStayFeeBase(m_main);
    if (!base.ok()) {
        fail("base data", base.error);
        return false;
    }
    m_base = base.value;
    const Result<QVariant> inspection = queryScalar(m_main, kInspectionInUse, "使用查房功能");
    if (!inspection.ok()) {
        fail("inspection setting", inspection.error);
        return false;
    }
    m_inspectionInUse = inspection.value.toInt() == 1;
    const Result<QStringList> attendants = attendantNames(m_main);
    if (!attendants.ok()) {
        fail("attendants", attendants.error);
        return false;
    }
    // The general attendant entry is placed first and is also the preset choice; the names from
    // the staff table follow it.
    m_inspectorItems = QStringList{CheckOutText::attendantItem} + attendants.value;
    m_inspector = CheckOutText::attendantItem;

    // Dropped before the setting is read, so a reader from an earlier showing cannot survive the
    // setting being switched off.
    m_billing.reset();
    const Result<PhoneBillingSettings> billing = loadPhoneBillingSettings(m_settings);
    if (!billing.ok()) {
        fail("billing settings", billing.error);
        return false;
    }
    if (billing.value.useBillingSystem) {
        m_billing.emplace(billing.value.billingPath);
        // An unreadable table is said once; the charge is then typed as with the setting off.
        if (!m_billing->refresh()) {
            m_billing.reset();
            m_messages.info(PhoneChargeText::unreadable);
        }
    }
    return true;
}

// Leaves the rooms, the cursor and the loaded number alone; show resets those itself.
void CheckOutDesk::clearDesk()
{
    m_stayLoaded = false;
    m_figures = CheckOutFigures{};
    m_panel = CheckOutPanel{};
    m_unitsTyped = false;
    m_calls.clear();
}

// Clears the list of the stay being left and that of the stay being opened, so a load begins with
// no rows from an earlier session. The number is set before the re-read because the re-read
// selects by it.
void CheckOutDesk::clearList(qint64 previous, qint64 number)
{
    m_addedRids.clear();
    m_listedFigures.clear();
    if (const SqlResult cleared = runSql(m_main, kClearList, {previous, number}); !cleared.ok())
        fail("clear list", cleared.error);
    m_loadedNumber = number;
    rereadList();
}

void CheckOutDesk::show(const CheckOutStart& start)
{
    // Saved before the reset below, since clearList still needs the old number to remove that
    // stay's rows.
    const qint64 previous = m_loadedNumber;
    clearDesk();
    m_rooms.clear();
    m_current = -1;
    m_loadedNumber = 0;
    if (!readSettings())
        return;
    // The stay comes from the list only when fromList is exactly 1, otherwise from the board. If
    // the chosen source has none, the first stay number is used.
    const std::optional<qint64> stay = start.fromList == 1 ? start.listStay : start.boardStay;
    const qint64 number = stay.value_or(StayNumberRule::first);
    clearList(previous, number);
    load(number, start.boardRoom);
}

// Keeps the settings read by show and passes no room, so the cursor starts on the first room of
// the stay.
void CheckOutDesk::loadByNumber(qint64 number)
{
    clearList(m_loadedNumber, number);
    load(number, QString());
}

void CheckOutDesk::load(qint64 number, const QString& cursorRoom)
{
    // Set before the look-up: the settlement reads the number even when it is not found.
    m_loadedNumber = number;
    // Both boxes at every load: a tick left from an earlier stay must not settle this one.
    m_panel = CheckOutPanel{};
    // A charge typed for the previous stay is not this stay's.
    m_figures.phone = 0;
    m_stayRoomCount = 0;
    const auto rooms = readRows(runSql(m_main, kRoomsOfStay, {number}), readRoom);
    if (!rooms.ok()) {
        fail("stay rooms", rooms.error);
        m_stayLoaded = false;
        return;
    }
    m_rooms = rooms.value;
    if (m_rooms.empty()) {
        m_current = -1;
        m_stayLoaded = false;
        m_messages.info(CheckOutText::noSuchStay);
        return;
    }
    m_figures.shown = true;
    // An empty or unknown room falls back to the first. With rooms 301, 302 and 305, a cursor room
    // of 302 gives index 1 and 410 gives index 0.
    const auto atCursor = std::find_if(m_rooms.begin(), m_rooms.end(),
                                       [&](const CheckOutRoom& room) { return room.room == cursorRoom; });
    m_current = cursorRoom.isEmpty() || atCursor == m_rooms.end() ? 0 : int(atCursor - m_rooms.begin());
    showKind(m_rooms.front());
    // Needs m_current set just above, because the figures are those of the current room.
    computeFigures();

    const CheckOutRoom& current = *currentRoom();
    // The count is fixed at the load. remove reads the rooms again but leaves this figure, so the
    // balance keeps comparing the list with the same number.
    m_stayRoomCount = int(m_rooms.size());
    m_panel.roomCount = QString::number(m_stayRoomCount);
    m_panel.listCount = QString::number(listedCount());
    m_panel.deposit = numberText(current.deposit);
    if (current.paymentKind == PaymentKind::signedBill)
        m_panel.signingUnit = current.signingUnit;
    showListFigures();
    // Set last, so add and remove see a loaded stay only after the panel has its counts and
    // deposit.
    m_stayLoaded = true;
}

// Exactly one of the two panels is shown: the signing one for a signed bill, the cash one for
// every other kind.
void CheckOutDesk::showKind(const CheckOutRoom& room)
{
    const bool signedStay = room.paymentKind == PaymentKind::signedBill;
    m_panel.signedPanelShown = signedStay;
    m_panel.cashPanelShown = !signedStay;
    m_panel.kindLine = CheckOutText::paymentKindLine(room.paymentKind);
}

// ---- Room figures ----

void CheckOutDesk::moveToRoom(int index)
{
    // An index outside the list is ignored, and the current room and its figures stay.
    if (index < 0 || index >= int(m_rooms.size()))
        return;
    m_current = index;
    computeFigures();
}

void CheckOutDesk::recomputeFigures()
{
    if (currentRoom())
        computeFigures();
}

// Refills the figures for the current room from the database. The room detail must come first,
// because the phone sum needs the extension code it reads. Without a billing system the phone
// charge is not touched, so a typed one survives a recompute.
void CheckOutDesk::computeFigures()
{
    const CheckOutRoom* room = currentRoom();
    if (!room)
        return;
    // Computed units are about to replace whatever was typed, so leaving the units box must not
    // recalculate the fee.
    m_unitsTyped = false;
    const auto detail = readFirstRow(runSql(m_main, kRoomDetail, {room->room}), [](RowReader& row) {
        return std::make_pair(row.text("客房代码"), row.text("长途开通"));
    });
    if (!detail.ok())
        fail("room detail", detail.error);
    // A missing detail row, or a failed read, gives empty codes rather than those of the previous
    // room.
    m_roomCode = detail.value ? detail.value->first : QString();
    m_longDistance = detail.value ? detail.value->second : QString();
    if (m_billing)
        computePhone(*room, m_clock.now());
    computeFee(*room);
    computePending(*room);
}

void CheckOutDesk::computeFee(const CheckOutRoom& room)
{
    m_figures.room = room.room;
    m_figures.priceText = numberText(room.openingPrice);
    const bool byDay = room.billingMode == BillingMode::byDay;
    // A billing mode other than day or hour leaves the unit word as it was.
    if (byDay)
        m_figures.unitWord = CheckOutText::unitDays;
    else if (room.billingMode == BillingMode::byHour)
        m_figures.unitWord = CheckOutText::unitHours;
    const Result<std::optional<StayFeeRoomType>> type = loadStayFeeRoomType(m_main, room.roomType);
    if (!type.ok())
        fail("room type", type.error);
    // The price is read back from the text just shown, so the fee is based on the figure the clerk
    // sees.
    StayFeeRoom feeRoom{room.billingMode, room.checkInTime, parsedNumber(m_figures.priceText),
                        room.earlyMorningPrice, room.plannedStay};
    // The desk never switches an hourly room to day billing: the whole rule's other branches
    // are what it shows.
    const std::optional<StayFee> fee = StayFeeRule::evaluate(feeRoom, type.value, m_base, m_deskClock.text());
    // No fee reads 0: the previous room's figures would be charged to this one.
    m_figures.units = fee ? fee->quantity : 0;
    // To the fen, as the fee box shows it: the list row takes the figure the clerk saw.
    m_figures.fee = fee ? roundToFen(fee->fee) : 0;
    if (byDay && fee && room.earlyMorningPrice != 0)
        m_figures.remark = CheckOutText::earlyMorningNote(room.earlyMorningPrice);
}

// Sums the calls from the room's extension between the start of this stay in the room and the
// given moment. The calls counted are kept along with the total, so the printed list and the
// charge agree.
void CheckOutDesk::computePhone(const CheckOutRoom& room, const QDateTime& until)
{
    m_calls.clear();
    if (!m_billing)
        return;
    QDateTime from = DateTimeText::parse(room.checkInTime).value_or(QDateTime());
    const Result<QVariant> changed = queryScalar(m_main, kLastChangeInto, "changed", {room.stayNumber, room.room});
    if (!changed.ok())
        fail("room change", changed.error);
    // The later of check-in and last move wins. A guest who checked in at 10:00 and moved here at
    // 14:00 pays for calls from 14:00. Without a move MAX yields null, and the check-in time
    // stands.
    if (const auto changedAt = DateTimeText::parse(changed.value.toString()); changedAt && *changedAt > from)
        from = *changedAt;
    if (!from.isValid())
        return;
    // Reads the billing table again on each computation, so calls made since the desk was opened
    // are counted.
    m_billing->refresh();
    const PhoneCharges charges = sumPhoneCharges(m_billing->calls(), m_roomCode, from, until);
    m_figures.phone = charges.total;
    m_calls = charges.calls;
}

// The totals are kept as display text. insertListRow turns them back into numbers, and the text
// itself is remembered with the listed row.
void CheckOutDesk::computePending(const CheckOutRoom& room)
{
    const Result<PendingTotals> totals = pendingTotalsOfRoom(m_main, room.room);
    if (!totals.ok())
        fail("pending totals", totals.error);
    m_figures.goods = pendingTotalText(totals.value.goods);
    m_figures.services = pendingTotalText(totals.value.services);
    m_figures.damages = pendingTotalText(totals.value.damages);
}

// ---- Hand changes ----

void CheckOutDesk::warnHandChange()
{
    m_messages.info(CheckOutText::handChange);
}

// Only records the value. The fee follows when the box is left, so half-typed numbers are not
// priced.
void CheckOutDesk::typeUnits(double units)
{
    m_figures.units = units;
    m_unitsTyped = true;
}

void CheckOutDesk::leaveUnits()
{
    const CheckOutRoom* room = currentRoom();
    // Tabbing through keeps a computed fee (a rule-1 minimum is not units x price).
    if (!m_unitsTyped || !room)
        return;
    // Cleared before the fee is set, so leaving the box a second time without typing changes
    // nothing.
    m_unitsTyped = false;
    m_figures.fee =
        roundToFen(StayFeeRule::dayFee(m_figures.units, parsedNumber(m_figures.priceText), room->earlyMorningPrice));
    if (room->earlyMorningPrice != 0)
        m_figures.remark = CheckOutText::earlyMorningNote(room->earlyMorningPrice);
}

// Replaces a typed staff number with the matching name. When nobody matches, the text stays as
// typed, which also lets a name be entered directly.
void CheckOutDesk::lookUpInspector()
{
    const Result<std::optional<QString>> name = staffNameByNumber(m_main, m_inspector);
    if (!name.ok()) {
        fail("inspector", name.error);
        return;
    }
    if (name.value)
        m_inspector = *name.value;
}

// Returns the text to show, or an empty string when the view may open. The inspection check comes
// first: once a room is marked inspected, its orders are closed with a text for the view asked
// for.
QString CheckOutDesk::orderViewRefusal(OrderView view) const
{
    const CheckOutRoom* room = currentRoom();
    if (room && m_inspectionInUse && room->inspected == Mark::inspected) {
        switch (view) {
        case OrderView::Goods: return CheckOutText::inspectedGoods;
        case OrderView::Services: return CheckOutText::inspectedServices;
        case OrderView::Damages: return CheckOutText::inspectedDamages;
        }
    }
    if (!m_stayLoaded || !room)
        return CheckOutText::noStayLoaded;
    return QString();
}

// ---- The list ----

void CheckOutDesk::add()
{
    const CheckOutRoom* room = currentRoom();
    // Only rooms carrying the "none" mark are held back, and only while the inspection function is
    // in use.
    if (room && m_inspectionInUse && room->inspected == Mark::none) {
        m_messages.info(CheckOutText::uninspected);
        return;
    }
    if (!m_stayLoaded || !room) {
        m_messages.info(CheckOutText::noStayLoaded);
    } else {
        const ListAdd added = insertListRow(*room);
        // The failure has already been reported. Returning here keeps the cursor on the same room,
        // so the clerk can try again.
        if (added == ListAdd::Failed)
            return;
        // Otherwise handled like a successful add: the list is read again, which brings in a row
        // another desk stored, and the cursor moves on.
        if (added == ListAdd::AlreadyListed)
            m_messages.info(CheckOutText::alreadyListed);
        // The charge now belongs to the listed row. Without the reset, a typed charge would be
        // billed again to the next room.
        m_figures.phone = 0;
        showListFigures();
    }
    // The count is empty until a stay has loaded, and then there is nothing to compare.
    if (!m_panel.listCount.isEmpty())
        computeBalance();
    if (!m_rooms.empty()) {
        // Moves to the next room but stops at the last: with three rooms, index 1 becomes 2, and 2
        // stays 2.
        m_current = std::min(m_current + 1, int(m_rooms.size()) - 1);
        computeFigures();
    }
}

// No value means the room is free to list. Otherwise the caller can return the result as it is; a
// failed query has already been reported.
std::optional<CheckOutDesk::ListAdd> CheckOutDesk::listedAlready(const CheckOutRoom& room)
{
    const Result<QVariant> rows = queryScalar(m_main, kRoomListed, "rows", {room.stayNumber, room.room});
    if (!rows.ok()) {
        fail("list row", rows.error);
        return ListAdd::Failed;
    }
    if (rows.value.toInt() > 0)
        return ListAdd::AlreadyListed;
    return std::nullopt;
}

CheckOutDesk::ListAdd CheckOutDesk::insertListRow(const CheckOutRoom& room)
{
    // Asked before the phone note, so that a room listed elsewhere gets only its own refusal.
    if (const auto listed = listedAlready(room))
        return *listed;
    // The row's end is the system clock at the add; the phone list prints the calls up to it.
    const QDateTime now = m_clock.now();
    // Computed again with this moment as the end, so calls made while the figures stood on screen
    // are included and match the check-out time stored below.
    if (m_billing)
        computePhone(room, now);
    // A reminder only: the add goes on with a phone charge of 0. It is shown before the
    // transaction opens, so nothing is locked while the clerk reads it.
    if (m_longDistance == Mark::yes && m_figures.phone == 0)
        m_messages.info(CheckOutText::longDistance);
    const CheckOutFigures& f = m_figures;
    const double goods = parsedNumber(f.goods);
    const double services = parsedNumber(f.services);
    const double damages = parsedNumber(f.damages);
    // For a fee of 200, goods 30, services 20, phone 5 and no damages, the due amount is 255. The
    // brackets fix the order of the floating-point additions; regrouping them could change the
    // last digits.
    const double due = f.fee + (goods + (services + (f.phone + damages)));
    // Checked before anything is written, so an invalid or non-finite amount never reaches the
    // list or its total.
    if (!validAmounts({f.units, f.fee, f.phone}) || !finiteAmounts({goods, services, damages, due})) {
        fail("list row", AmountText::invalid);
        return ListAdd::Failed;
    }
    // Asked again under the write lock: two desks adding the room at once list it once.
    TransactionGuard tx(m_main);
    if (!tx.begun()) {
        fail("list row", tx.error());
        return ListAdd::Failed;
    }
    if (const auto listed = listedAlready(room))
        return *listed;
    // Copies the stay's own data beside the amounts, so the row keeps the values as they were at
    // the add.
    SqlResult inserted = insertRow(m_main, DbFile::Main, kListTable,
        {{QStringLiteral("业务单编号"), room.stayNumber},
         {QStringLiteral("房间号"), f.room},
         {QStringLiteral("客人姓名"), room.guestName},
         {QStringLiteral("开房价"), room.openingPrice},
         {QStringLiteral("在住时间"), f.units},
         {QStringLiteral("房费"), f.fee},
         {QStringLiteral("房间消费商品价"), goods},
         {QStringLiteral("服务费"), services},
         {QStringLiteral("电话费"), f.phone},
         {QStringLiteral("房间设施损坏赔偿"), damages},
         {QStringLiteral("应收款"), due},
         {QStringLiteral("开房时间"), room.checkInTime},
         {QStringLiteral("退房时间"), DateTimeText::format(now)},
         {QStringLiteral("备注"), f.remark},
         {QStringLiteral("预收款"), room.deposit},
         {QStringLiteral("开房操作员"), room.checkInOperator},
         {QStringLiteral("房间类型"), room.roomType},
         {QStringLiteral("付款方式"), room.paymentKind},
         {QStringLiteral("计费方式"), room.billingMode},
         {QStringLiteral("预住时间"), room.plannedStay}});
    if (!inserted.ok()) {
        fail("list row", inserted.error);
        return ListAdd::Failed;
    }
    // Taken straight after the insert, while the query still holds it, but recorded only once the
    // commit has succeeded. The two lists below therefore name stored rows only.
    const qint64 rid = inserted.query.lastInsertId().toLongLong();
    if (!tx.commit()) {
        fail("list row", tx.error());
        return ListAdd::Failed;
    }
    m_addedRids.push_back(rid);
    // Keeps the goods, services and damages texts as they stood at the add, tied to the row by its
    // rid.
    m_listedFigures.push_back({rid, f.room, f.goods, f.services, f.damages});
    return ListAdd::Added;
}

void CheckOutDesk::remove(int listRow)
{
    // With no stay loaded there is no count or deposit to compare: the balance area stays.
    if (!m_stayLoaded)
        return;
    // An index outside the list deletes nothing, but the refresh below still runs.
    if (listRow >= 0 && listRow < listedCount()) {
        const qint64 rid = m_list[size_t(listRow)].rid;
        if (const SqlResult removed = runSql(m_main, kDeleteListRow, {rid}); !removed.ok()) {
            fail("remove list row", removed.error);
            return;
        }
        // The row's rid must leave both lists, or they would go on naming a row that no longer
        // exists.
        m_addedRids.erase(std::remove(m_addedRids.begin(), m_addedRids.end(), rid), m_addedRids.end());
        std::erase_if(m_listedFigures, [rid](const ListedFigures& listed) { return listed.rid == rid; });
    }
    showListFigures();
    computeBalance();
    // The rooms are read again and the cursor returns to the first one, whichever room was taken
    // off the list.
    const auto rooms = readRows(runSql(m_main, kRoomsOfStay, {m_loadedNumber}), readRoom);
    if (!rooms.ok()) {
        fail("stay rooms", rooms.error);
        return;
    }
    m_rooms = rooms.value;
    m_current = m_rooms.empty() ? -1 : 0;
    recomputeFigures();
}

// On a failed read the rows from the last good one stay in place.
void CheckOutDesk::rereadList()
{
    const auto rows = readRows(runSql(m_main, kListRows, {m_loadedNumber}), readListRow);
    if (!rows.ok()) {
        fail("list rows", rows.error);
        return;
    }
    m_list = rows.value;
}

// Adds up the stored rows of the stay, not only those added here, so a room listed by another desk
// on the same stay counts in both the number and the total.
void CheckOutDesk::showListFigures()
{
    rereadList();
    double total = 0;
    for (const CheckOutListRow& row : m_list)
        total += row.due;
    m_panel.listCount = QString::number(listedCount());
    m_panel.total = numberText(total);
}

void CheckOutDesk::computeBalance()
{
    // D and S as their texts read, as the settlement reads them.
    const CheckOutBalance balance = checkOutBalance(m_panel.listCount.toInt(), m_panel.roomCount.toInt(),
                                                    parsedNumber(m_panel.deposit), parsedNumber(m_panel.total));
    m_panel.balance = balance.text;
    m_panel.displayBalance = balance.displayText;
    m_panel.onAccountShown = balance.onAccountOffered;
    m_panel.badDebtShown = balance.badDebtOffered;
    // A box that is no longer offered loses its tick, so a hidden choice cannot stay set. A tick
    // in a box still offered is kept.
    if (!balance.onAccountOffered)
        m_panel.onAccountChecked = false;
    if (!balance.badDebtOffered)
        m_panel.badDebtChecked = false;
}
