/*
 * Keeps three tables in step for reservations: the headers in ydk, their rooms in ydfxk and the
 * reserved mark of each room in kfztk. Saving writes the header alone, while adding or removing a
 * room changes its ydfxk row and the mark in one transaction. A room is taken only when
 * ReservationRules finds its period clear of the other ydfxk rows and of the room's first stay row
 * in krrzk. Where rows go, they are deleted before the mark is looked at, because the mark follows
 * the rows that remain. A failing step returns before the commit.
 */
#include "roomdesk/checkin/reservations.h"

#include "roomdesk/core/counters.h"
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QSet>

namespace {

// reservationRowFrom reads these columns by name, so a column renamed or dropped here must change
// there too.
constexpr auto kValidReservations = R"(SELECT "预订单号", "预订人姓名", "联系电话", "地址", "备注", "单位",
    "登记操作员", "预订登记时间" FROM "ydk" WHERE "预订有效否" = ? ORDER BY "rid")";
constexpr auto kIsValid = R"(SELECT COUNT(*) AS "n" FROM "ydk" WHERE "预订单号" = ? AND "预订有效否" = ?)";
// The nine placeholders are bound by position in saveNewReservation, and the tenth column, 标志,
// starts at a literal 0.
constexpr auto kInsertReservation = R"(INSERT INTO "ydk" ("预订单号", "预订人姓名", "联系电话", "地址", "备注", "单位",
    "预订登记时间", "登记操作员", "预订有效否", "标志") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0))";
// The time and operator of a change have their own columns, so the registration stamps stay as
// first written. The condition on 预订有效否 lets the affected row count tell whether the reservation
// was still valid.
constexpr auto kUpdateReservation = R"(UPDATE "ydk" SET "预订人姓名" = ?, "联系电话" = ?, "地址" = ?, "备注" = ?,
    "单位" = ?, "预订修改时间" = ?, "修改操作员" = ? WHERE "预订单号" = ? AND "预订有效否" = ?)";
constexpr auto kInvalidate = R"(UPDATE "ydk" SET "预订有效否" = ? WHERE "预订单号" = ? AND "预订有效否" = ?)";
constexpr auto kRoomsOfReservation = R"(SELECT "房间号" FROM "ydfxk" WHERE "预订单号" = ? ORDER BY "rid")";
constexpr auto kDeleteRoomsOfReservation = R"(DELETE FROM "ydfxk" WHERE "预订单号" = ?)";
constexpr auto kRoomRow = R"(SELECT "房间号" FROM "ydfxk" WHERE "rid" = ?)";
constexpr auto kDeleteRoomRow = R"(DELETE FROM "ydfxk" WHERE "rid" = ?)";
constexpr auto kRoomCount = R"(SELECT COUNT(*) AS "n" FROM "ydfxk" WHERE "预订单号" = ?)";
// Only where no room row of any reservation holds the room any more.
constexpr auto kClearMark = R"(UPDATE "kfztk" SET "是否预订" = ? WHERE "客房号" = ?
    AND NOT EXISTS (SELECT 1 FROM "ydfxk" WHERE "房间号" = ?))";
constexpr auto kSetMark = R"(UPDATE "kfztk" SET "是否预订" = ? WHERE "客房号" = ?)";
// No test for a valid reservation is needed: deleteReservation removes the room rows together with
// the validity, so a deleted reservation leaves no period behind.
constexpr auto kPeriodsOfRoom = R"(SELECT "入住日期", "预住时间", "时间单位" FROM "ydfxk" WHERE "房间号" = ?)";
constexpr auto kFirstStayRow = R"(SELECT "计费方式", "开房时间", "预住时间" FROM "krrzk" WHERE "所开房间号" = ?
    ORDER BY "rid" LIMIT 1)";
constexpr auto kRoomType = R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kRoomPrices = R"(SELECT "客房号", "房间单价" FROM "kfztk" ORDER BY "rid")";
// The room type is stored with the row as it was when the room was added, so a later change in
// kfztk does not reach it.
constexpr auto kInsertRoom = R"(INSERT INTO "ydfxk" ("预订单号", "房间号", "房型", "入住日期", "预住时间", "时间单位", "单价")
    VALUES (?, ?, ?, ?, ?, ?, ?))";

ReservationResult done(const QString& text = QString(), qint64 number = 0)
{
    return {ReservationOutcome::Done, text, QString(), number};
}

ReservationResult refused(const QString& text)
{
    return {ReservationOutcome::Refused, text, QString(), 0};
}

ReservationResult gone()
{
    return {ReservationOutcome::Gone, ReservationText::deletedElsewhere, QString(), 0};
}

ReservationResult failed(const QString& error)
{
    return {ReservationOutcome::Failed, ReservationText::failed, error, 0};
}

// A number that does not exist and one that was soft-deleted both count 0 rows, so callers answer
// both with gone().
Result<bool> isValid(const QSqlDatabase& main, qint64 number)
{
    const Result<QVariant> count = queryScalar(main, kIsValid, "n", {number, Mark::yes});
    if (!count.ok())
        return Result<bool>::failure(count.error);
    return {count.value.toLongLong() > 0, QString()};
}

// Inside the caller's transaction.
QString clearMarkIfFree(const QSqlDatabase& main, const QString& room)
{
    // The room is bound twice, for the row to update and for the NOT EXISTS test. The caller must
    // have deleted its own ydfxk row first, or that row would keep the mark set.
    return runSql(main, kClearMark, {Mark::none, room, room}).error;
}

// Whether any room row of the room, of any reservation, shares a moment with the period.
Result<bool> overlapsReservedRoom(const QSqlDatabase& main, const QString& room, const ReservationRules::Period& wanted)
{
    // Stored rows and the wanted period both go through reservedPeriod, so the two sides of the
    // comparison are measured alike.
    const auto periods = readRows(runSql(main, kPeriodsOfRoom, {room}), [](RowReader& row) {
        return ReservationRules::reservedPeriod(row.text("入住日期"), row.number("预住时间"), row.text("时间单位"));
    });
    if (!periods.ok())
        return Result<bool>::failure(periods.error);
    for (const ReservationRules::Period& period : periods.value) {
        if (ReservationRules::overlaps(wanted, period))
            return {true, QString()};
    }
    return {false, QString()};
}

// The room's first stay row decides.
Result<bool> occupiedAtArrival(const QSqlDatabase& main, const QString& room, const QString& arrival)
{
    const auto first = readFirstRow(runSql(main, kFirstStayRow, {room}), [&](RowReader& row) {
        return ReservationRules::occupiedAt(row.text("计费方式"), row.text("开房时间"), row.number("预住时间"), arrival);
    });
    if (!first.ok())
        return Result<bool>::failure(first.error);
    // A room without a stay row gives an empty optional, which counts as not occupied.
    return {first.value.value_or(false), QString()};
}

// The refusal of the room, or empty; error on a failed read.
QString roomRefusal(const QSqlDatabase& main, const ReservedRoomRequest& request, QString& error)
{
    // An empty return has two meanings: the room may be taken, or a read failed and error is set.
    // The caller has to look at both.
    const ReservationRules::Period wanted =
        ReservationRules::reservedPeriod(request.arrival, request.plannedStay, request.unit);
    const Result<bool> overlap = overlapsReservedRoom(main, request.room, wanted);
    if (!overlap.ok()) {
        error = overlap.error;
        return QString();
    }
    if (overlap.value)
        return ReservationText::overlap;
    const Result<bool> occupied = occupiedAtArrival(main, request.room, request.arrival);
    if (!occupied.ok()) {
        error = occupied.error;
        return QString();
    }
    if (occupied.value)
        return ReservationText::occupied;
    // The length is a fractional number: 0.5 is refused and exactly 1 passes.
    if (request.plannedStay < 1)
        return ReservationText::tooShort;
    // A price of 0 is accepted.
    if (request.price < 0)
        return ReservationText::negativePrice;
    return QString();
}

constexpr auto kReservedRooms =
    R"(SELECT "rid", "预订单号", "房间号", "预住时间", "时间单位", "单价", "入住日期" FROM "ydfxk" WHERE "预订单号" = ?)";

}  // namespace

ReservationRow reservationRowFrom(RowReader& row)
{
    // The values fill ReservationRow by position, so their order must follow its members. All but
    // the number are strings, so two swapped ones would still compile.
    return ReservationRow{row.integer("预订单号"), row.text("预订人姓名"), row.text("联系电话"),
                          row.text("地址"), row.text("备注"), row.text("单位"),
                          row.text("登记操作员"), row.text("预订登记时间")};
}

Result<std::vector<ReservationRow>> readValidReservations(const QSqlDatabase& main)
{
    return readRows(runSql(main, kValidReservations, {Mark::yes}), reservationRowFrom);
}

ReservationResult saveNewReservation(const QSqlDatabase& main, const ReservationEntry& entry,
                                     const ReservationStamp& stamp)
{
    // Checked before the transaction begins, so an empty name takes neither the write lock nor a
    // reservation number.
    if (entry.name.isEmpty())
        return refused(ReservationText::nameMissing);
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    // Taken with the insert: two desks saving at once get two numbers.
    const Result<qint64> number = takeNextNumber(main, Counter::Reservation);
    if (!number.ok())
        return failed(number.error);
    const SqlResult inserted = runSql(main, kInsertReservation,
        {number.value, entry.name, entry.phone, entry.address, entry.remark, entry.company,
         DateTimeText::format(stamp.now), stamp.operatorTag, Mark::yes});
    if (!inserted.ok())
        return failed(inserted.error);
    if (!tx.commit())
        return failed(tx.error());
    // The new number goes back to the caller only after the commit, so it names a row that exists.
    return done(ReservationText::created, number.value);
}

ReservationResult saveReservationEdit(const QSqlDatabase& main, qint64 number, const ReservationEntry& entry,
                                      const ReservationStamp& stamp)
{
    if (entry.name.isEmpty())
        return refused(ReservationText::nameMissing);
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    // The number and Mark::yes come last because they belong to the WHERE clause. An edit never
    // changes the reservation's number.
    const SqlResult updated = runSql(main, kUpdateReservation,
        {entry.name, entry.phone, entry.address, entry.remark, entry.company, DateTimeText::format(stamp.now),
         stamp.operatorTag, number, Mark::yes});
    if (!updated.ok())
        return failed(updated.error);
    // Deleted at another desk since it was shown.
    if (updated.query.numRowsAffected() == 0)
        return gone();
    if (!tx.commit())
        return failed(tx.error());
    return done(ReservationText::edited, number);
}

ReservationResult deleteReservation(const QSqlDatabase& main, qint64 number)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    // Checked inside the transaction, so the reservation cannot be deleted at another desk between
    // this test and the writes below.
    const Result<bool> valid = isValid(main, number);
    if (!valid.ok())
        return failed(valid.error);
    if (!valid.value)
        return gone();
    // The room numbers are read before their rows are deleted, since afterwards nothing tells
    // which marks to look at.
    const auto rooms = readRows(runSql(main, kRoomsOfReservation, {number}),
                                [](RowReader& row) { return row.text("房间号"); });
    if (!rooms.ok())
        return failed(rooms.error);
    // Must come before the marks are cleared: clearMarkIfFree would otherwise still find these
    // rows and leave each mark set.
    if (const SqlResult removed = runSql(main, kDeleteRoomsOfReservation, {number}); !removed.ok())
        return failed(removed.error);
    // One reservation can hold a room for several periods. Rows for 301, 301 and 305 lead to two
    // updates, one for 301 and one for 305.
    QSet<QString> cleared;
    for (const QString& room : rooms.value) {
        if (cleared.contains(room))
            continue;
        cleared.insert(room);
        if (const QString error = clearMarkIfFree(main, room); !error.isEmpty())
            return failed(error);
    }
    // The affected rows need no count here, as isValid has confirmed the reservation within the
    // same transaction.
    if (const SqlResult invalidated = runSql(main, kInvalidate, {Mark::no, number, Mark::yes}); !invalidated.ok())
        return failed(invalidated.error);
    if (!tx.commit())
        return failed(tx.error());
    return done(QString(), number);
}

ReservationResult addReservedRoom(const QSqlDatabase& main, std::optional<qint64> number,
                                  const ReservedRoomRequest& request)
{
    // Without a number there is nothing to attach the room to, so this is refused before any
    // database work.
    if (!number)
        return refused(ReservationText::noReservation);
    // The checks run under the write lock, so two desks cannot book one period twice.
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    const Result<bool> valid = isValid(main, *number);
    if (!valid.ok())
        return failed(valid.error);
    if (!valid.value)
        return gone();
    QString error;
    // The refusal is tested first and the error after it; roomRefusal leaves the refusal empty
    // when a read fails, so the two cannot be mixed up.
    if (const QString refusal = roomRefusal(main, request, error); !refusal.isEmpty())
        return refused(refusal);
    if (!error.isEmpty())
        return failed(error);
    // A room missing from kfztk is no error: the row is then stored with ReservationText::unknown
    // as its type.
    const auto type = readFirstRow(runSql(main, kRoomType, {request.room}),
                                   [](RowReader& row) { return row.text("房间类型"); });
    if (!type.ok())
        return failed(type.error);
    const SqlResult inserted = runSql(main, kInsertRoom,
        {*number, request.room, type.value.value_or(ReservationText::unknown), request.arrival,
         request.plannedStay, request.unit, request.price});
    if (!inserted.ok())
        return failed(inserted.error);
    // Set without looking at the old mark, so adding a second period for a room already marked
    // changes nothing.
    if (const SqlResult marked = runSql(main, kSetMark, {Mark::reserved, request.room}); !marked.ok())
        return failed(marked.error);
    if (!tx.commit())
        return failed(tx.error());
    return done(QString(), *number);
}

ReservationResult removeReservedRoom(const QSqlDatabase& main, qint64 roomRowRid)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    // The row holds the only link from the rid to the room, so the room is read before the row is
    // deleted.
    const auto room = readFirstRow(runSql(main, kRoomRow, {roomRowRid}),
                                   [](RowReader& row) { return row.text("房间号"); });
    if (!room.ok())
        return failed(room.error);
    // Returns without a commit, as nothing has been written by then.
    if (!room.value)
        return done();
    if (const SqlResult removed = runSql(main, kDeleteRoomRow, {roomRowRid}); !removed.ok())
        return failed(removed.error);
    // Another period of the same room, in this reservation or a different one, keeps the mark.
    if (const QString error = clearMarkIfFree(main, *room.value); !error.isEmpty())
        return failed(error);
    if (!tx.commit())
        return failed(tx.error());
    return done();
}

Result<bool> mayCloseReservations(const QSqlDatabase& main, std::optional<qint64> currentNumber)
{
    // With no current reservation the window may close, and no query is run.
    if (!currentNumber)
        return {true, QString()};
    const Result<QVariant> rooms = queryScalar(main, kRoomCount, "n", {*currentNumber});
    if (!rooms.ok())
        return Result<bool>::failure(rooms.error);
    return {rooms.value.toLongLong() > 0, QString()};
}

Result<std::vector<RoomPrice>> readRoomPrices(const QSqlDatabase& main)
{
    return readRows(runSql(main, kRoomPrices),
                    [](RowReader& row) { return RoomPrice{row.text("客房号"), row.number("房间单价")}; });
}

KeyedQuery reservedRoomsDefinition()
{
    return {kReservedRooms, QString(), QStringLiteral("rid"), {}};
}
