/*
 * Loads a stay's check-out list, in-house rooms and deposits into one snapshot, then compares it
 * with the figures the desk sent. The snapshot has to be read first, since both the whole-stay
 * test and the figure check work from it; the figure check also queries the pending totals of the
 * listed rooms. Changed data comes back as the stale refusal and a failed query as an error, so a
 * caller can tell the two apart.
 */
#include "roomdesk/checkout/settlement_stay.h"

#include "roomdesk/checkout/settlement_sql.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/pending_totals.h"
#include "schema/amounts.h"
#include "schema/row_reader.h"

#include <QSet>

namespace {

// Each column name read here must also be selected by kList; a new field needs a change in both
// places.
Result<std::vector<SettlementListRow>> readList(const QSqlDatabase& main, qint64 stayNumber)
{
    return readRows(runSql(main, SettlementSql::kList, {stayNumber}), [](RowReader& row) {
        SettlementListRow room;
        room.rid = row.integer("rid");
        room.stayNumber = row.integer("业务单编号");
        room.room = row.text("房间号");
        room.guestName = row.text("客人姓名");
        room.openedBy = row.text("开房操作员");
        room.roomType = row.text("房间类型");
        room.paymentKind = row.text("付款方式");
        room.billingMode = row.text("计费方式");
        room.remark = row.text("备注");
        room.openingPrice = row.number("开房价");
        room.stayedTime = row.number("在住时间");
        room.fee = row.number("房费");
        room.goods = row.number("房间消费商品价");
        room.services = row.number("服务费");
        room.phone = row.number("电话费");
        room.damages = row.number("房间设施损坏赔偿");
        room.receivable = row.number("应收款");
        room.deposit = row.number("预收款");
        room.plannedStay = row.number("预住时间");
        room.checkInTime = row.text("开房时间");
        room.checkOutTime = row.text("退房时间");
        return room;
    });
}

Result<std::vector<SettlementStayRoom>> readStayRooms(const QSqlDatabase& main, qint64 stayNumber)
{
    return readRows(runSql(main, SettlementSql::kStayRooms, {stayNumber}), [](RowReader& row) {
        SettlementStayRoom room;
        room.rid = row.integer("rid");
        room.room = row.text("所开房间号");
        room.deposit = row.number("预收款");
        room.paymentKind = row.text("付款方式");
        room.guestName = row.text("客人姓名");
        room.documentKind = row.text("证件类型");
        room.documentNumber = row.text("证件号码");
        room.sex = row.text("性别");
        room.nativePlace = row.text("国籍");
        room.address = row.text("地址");
        room.creditCard = row.text("信用卡号");
        room.chequeAccount = row.text("支票账号");
        room.bank = row.text("开户银行");
        room.memberCard = row.text("会员卡号");
        return room;
    });
}

// The pointer leads into the request and lives no longer than it does. Null means the desk sent no
// charges for the room; if a room appears twice, the first entry wins.
const ShownRoomCharges* shownChargesOf(const SettlementRequest& request, const QString& room)
{
    for (const ShownRoomCharges& charges : request.shownCharges) {
        if (charges.room == room)
            return &charges;
    }
    return nullptr;
}

// The set drops repeats, so a check that must notice a room stored twice has to compare row counts
// too.
QSet<QString> roomsInHouse(const SettlementStay& stay)
{
    QSet<QString> rooms;
    for (const SettlementStayRoom& row : stay.rooms)
        rooms.insert(row.room);
    return rooms;
}

QSet<QString> listedRooms(const SettlementStay& stay)
{
    QSet<QString> rooms;
    for (const SettlementListRow& row : stay.list)
        rooms.insert(row.room);
    return rooms;
}

bool sameRooms(const SettlementRequest& request, const SettlementStay& stay)
{
    // Equal sets alone would hide a repeat: loaded rooms 101, 101, 102 against stored 101, 102
    // give the same set, but the sizes 3 and 2 differ. Both panels must also have been worked out
    // for m rooms.
    const QSet<QString> loaded(request.stayRooms.begin(), request.stayRooms.end());
    const qsizetype m = qsizetype(stay.rooms.size());
    return roomsInHouse(stay) == loaded && request.stayRooms.size() == m && request.cashPanel.stayRooms == m
        && request.signedPanel.stayRooms == m;
}

// A room listed twice (two desks that each listed it) would leave twice and be counted twice
// against the rooms in house.
bool sameList(const SettlementRequest& request, const SettlementStay& stay, double receivable)
{
    const qsizetype n = qsizetype(stay.list.size());
    // Rows for 101 and 101 give n = 2 but only one distinct room, so the list is refused here.
    if (qsizetype(request.listRows.size()) != n || request.cashPanel.listedRooms != n
        || request.signedPanel.listedRooms != n || listedRooms(stay).size() != n)
        return false;
    // With the counts already equal and rids unique, finding each stored rid in this set proves
    // that the two lists hold the same rows.
    const QSet<qint64> added(request.listRows.begin(), request.listRows.end());
    const QSet<QString> stayRooms = roomsInHouse(stay);
    double sum = 0;
    for (const SettlementListRow& row : stay.list) {
        if (!added.contains(row.rid) || row.stayNumber != request.stayNumber || !stayRooms.contains(row.room))
            return false;
        sum += row.receivable;
    }
    // An empty list sums to 0, so it only agrees with a receivable that counts as 0.
    return sameAmount(sum, receivable);
}

// The deposit is one figure for the whole stay, repeated in its rows, so rows are compared singly
// and not added up: with a deposit of 200 and two rooms, each row must hold 200, not 100.
bool sameDeposits(const SettlementStay& stay, double deposit)
{
    for (const SettlementStayRoom& row : stay.rooms) {
        if (!sameAmount(row.deposit, deposit))
            return false;
    }
    for (double stayDeposit : stay.stayRowDeposits) {
        if (!sameAmount(stayDeposit, deposit))
            return false;
    }
    return true;
}

}  // namespace

Result<int> countListedRooms(const QSqlDatabase& main, qint64 stayNumber)
{
    const Result<QVariant> rooms = queryScalar(main, SettlementSql::kListCount, "rooms", {stayNumber});
    // The error is passed on so that a failed count is not taken for an empty list.
    if (!rooms.ok())
        return Result<int>::failure(rooms.error);
    return {rooms.value.toInt(), QString()};
}

// Three reads in turn, stopping at the first that fails, so a caller gets either a full snapshot
// or an error.
Result<SettlementStay> readSettlementStay(const QSqlDatabase& main, qint64 stayNumber, const QString& currentRoom)
{
    using Read = Result<SettlementStay>;
    SettlementStay stay;
    auto list = readList(main, stayNumber);
    if (!list.ok())
        return Read::failure(list.error);
    stay.list = std::move(list.value);
    auto rooms = readStayRooms(main, stayNumber);
    if (!rooms.ok())
        return Read::failure(rooms.error);
    stay.rooms = std::move(rooms.value);
    auto deposits = readRows(runSql(main, SettlementSql::kStayRowDeposits, {stayNumber}),
                             [](RowReader& row) { return row.number("预收款"); });
    if (!deposits.ok())
        return Read::failure(deposits.error);
    stay.stayRowDeposits = std::move(deposits.value);
    // With rooms 101 and 102 and 102 current, this sets 101 and the loop replaces it. A stay
    // without rooms keeps the default row, with rid 0.
    if (!stay.rooms.empty())
        stay.current = stay.rooms.front();
    for (const SettlementStayRoom& row : stay.rooms) {
        if (row.room == currentRoom) {
            stay.current = row;
            break;
        }
    }
    return {std::move(stay), QString()};
}

bool listHoldsEveryRoom(const SettlementStay& stay)
{
    // Two empty sets are equal, so a stay with neither list rows nor rooms also gives true.
    return listedRooms(stay) == roomsInHouse(stay);
}

Written checkDeskFigures(const QSqlDatabase& main, const SettlementRequest& request,
                         const SettlementStay& stay, double deposit, double receivable)
{
    const Written stale{SettlementText::stale, QString()};
    // These comparisons need no query, so they run before the pending totals are read. Passing
    // them also means each room is listed once, and the loop reads its totals once.
    if (!sameRooms(request, stay) || !sameList(request, stay, receivable) || !sameDeposits(stay, deposit))
        return stale;
    // A line ordered (or deleted) at another desk since the room was listed would be moved
    // without being charged (or charged without a line).
    for (const SettlementListRow& row : stay.list) {
        // Without shown charges there is nothing to hold the room's pending totals against, so the
        // room counts as stale.
        const ShownRoomCharges* shown = shownChargesOf(request, row.room);
        if (!shown)
            return stale;
        const Result<PendingTotals> pending = pendingTotalsOfRoom(main, row.room);
        if (!pending.ok())
            return failedStep("pending totals", pending.error);
        // Each kind is compared by itself: 10 more in goods and 10 less in services is caught,
        // though the sum stays the same.
        if (!sameAmount(pending.value.goods, shown->goods) || !sameAmount(pending.value.services, shown->services)
            || !sameAmount(pending.value.damages, shown->damages))
            return stale;
    }
    return {};
}
