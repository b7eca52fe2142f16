/*
 * Finds the rooms free at a given moment and keeps the answer as marks in kfztk, where 开关 0 means
 * listed and 1 hidden. searchAvailableRooms sets the mark of every room from its type and from
 * heldAt, while clearAvailabilityMarks lists them all again. Both read the list back inside the
 * transaction that set the marks, so the returned rooms match them.
 */
#include "roomdesk/checkin/availability_search.h"

#include "roomdesk/checkin/reservation_rules.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

namespace {

constexpr auto kListAll = R"(UPDATE "kfztk" SET "开关" = 0)";
constexpr auto kRooms = R"(SELECT "rid", "客房号", "房间类型" FROM "kfztk" ORDER BY "rid")";
constexpr auto kListed = R"(SELECT "客房号", "房间类型", "房间单价" FROM "kfztk" WHERE "开关" = 0 ORDER BY "rid")";
constexpr auto kSetMark = R"(UPDATE "kfztk" SET "开关" = ? WHERE "rid" = ?)";
// Served by the single-column indexes on 所开房间号 and 房间号.
constexpr auto kFirstStayRow = R"(SELECT "计费方式", "开房时间", "预住时间" FROM "krrzk" WHERE "所开房间号" = ?
    ORDER BY "rid" LIMIT 1)";
constexpr auto kPeriodsOfRoom = R"(SELECT "入住日期", "预住时间", "时间单位" FROM "ydfxk" WHERE "房间号" = ?)";

using Rooms = Result<std::vector<AvailableRoom>>;

Rooms readListed(const QSqlDatabase& main)
{
    return readRows(runSql(main, kListed), [](RowReader& row) {
        return AvailableRoom{row.text("客房号"), row.text("房间类型"), row.number("房间单价")};
    });
}

// Loaded into memory first, so the marks are not updated while the room query is still being read.
struct RoomKey {
    qint64 rid = 0;
    QString room;
    QString type;
};

// Occupied or reserved at the moment; error on a failed read.
bool heldAt(PreparedStatement& firstStay, PreparedStatement& periods, const QString& room, const QString& moment,
            QString& error)
{
    // Only the room's first stay row by rid is judged. A room without one gives an empty value,
    // which counts as not occupied.
    const auto occupied = readFirstRow(firstStay, {room}, [&](RowReader& row) {
        return ReservationRules::occupiedAt(row.text("计费方式"), row.text("开房时间"), row.number("预住时间"), moment);
    });
    if (!occupied.ok()) {
        error = occupied.error;
        return false;
    }
    if (occupied.value.value_or(false))
        return true;
    if (const Result<int> run = periods.run({room}); !run.ok()) {
        error = run.error;
        return false;
    }
    RowReader row(periods.query());
    bool reserved = false;
    // Stops at the first reservation period that contains the moment; further periods could not
    // change the answer.
    while (!reserved && row.next()) {
        reserved = ReservationRules::contains(
            ReservationRules::reservedPeriod(row.text("入住日期"), row.number("预住时间"), row.text("时间单位")), moment);
    }
    // The loop may stop with rows left, so the statement is released before it runs for the next
    // room.
    periods.query().finish();
    if (!row.ok())
        error = row.error();
    return reserved;
}

}  // namespace

QString AvailabilityText::resultText(int rooms)
{
    return QStringLiteral("查询完毕！共有：     ") + QString::number(rooms)
        + QStringLiteral("   间房符合预定条件！         \n\r\n\r");
}

Rooms clearAvailabilityMarks(const QSqlDatabase& main)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return Rooms::failure(tx.error());
    if (const SqlResult cleared = runSql(main, kListAll); !cleared.ok())
        return Rooms::failure(cleared.error);
    Rooms rooms = readListed(main);
    if (!rooms.ok())
        return rooms;
    if (!tx.commit())
        return Rooms::failure(tx.error());
    return rooms;
}

Rooms searchAvailableRooms(const QSqlDatabase& main, const QString& type, const QString& moment)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return Rooms::failure(tx.error());
    const auto rooms = readRows(runSql(main, kRooms), [](RowReader& row) {
        return RoomKey{row.integer("rid"), row.text("客房号"), row.text("房间类型")};
    });
    if (!rooms.ok())
        return Rooms::failure(rooms.error);
    PreparedStatement firstStay(main, kFirstStayRow);
    PreparedStatement periods(main, kPeriodsOfRoom);
    PreparedStatement setMark(main, kSetMark);
    const bool anyType = type == AvailabilityText::allTypes;
    for (const RoomKey& room : rooms.value) {
        QString error;
        // A room of the wrong type is hidden without touching the stay or reservation tables.
        // heldAt also returns false on a failed read, so error must be checked before the mark is
        // written, or the room would be listed as free.
        const bool hidden = (!anyType && room.type != type) || heldAt(firstStay, periods, room.room, moment, error);
        if (!error.isEmpty())
            return Rooms::failure(error);
        if (const Result<int> marked = setMark.run({hidden ? 1 : 0, room.rid}); !marked.ok())
            return Rooms::failure(marked.error);
    }
    Rooms listed = readListed(main);
    if (!listed.ok())
        return listed;
    // If the commit fails, the list already read is withheld, because its marks were not kept.
    if (!tx.commit())
        return Rooms::failure(tx.error());
    return listed;
}
