#include "roomdesk/core/fee_monitor.h"

#include "platform/database_failure.h"
#include "platform/desk_timers.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/pending_totals.h"
#include "roomdesk/core/phone_charges.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/core/stay_fee_loader.h"
#include "roomdesk/core/stay_fee_rule.h"
#include "schema/amounts.h"
#include "schema/change_stamp.h"
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// Which of the two deposit pictures a picture column holds; the reads compare the bytes in
// SQL rather than fetch every picture each minute.
enum DepositPicture { OtherPicture = 0, SufficientPicture = 1, ShortPicture = 2 };

// The pass reads each table's columns with the picture the row shows; under the write lock the
// rows about to be written are read again without their picture (the pass's own to set), so
// that a row another desk changed meanwhile is seen as changed.
constexpr auto kRoomColumns = R"("rid", "客房号", "房间单价", "开关2", "开关3", "费用不足")";
constexpr auto kRoomPicture =
    R"(, CASE WHEN "客房图2" = ? THEN 1 WHEN "客房图2" = ? THEN 2 ELSE 0 END AS "picture")";
constexpr auto kStayRoomColumns =
    R"("rid", "业务单编号", "所开房间号", "房间类型", "计费方式", "开房时间", "开房价", "凌晨房价", "预住时间",
       "费用不足")";
constexpr auto kStayColumns = R"("rid", "业务单编号", "预收款", "付款方式", "开关1", "费用不足", "当前房费", "剩余款")";
constexpr auto kStayPicture =
    R"(, CASE WHEN "客人图1" = ? THEN 1 WHEN "客人图1" = ? THEN 2 ELSE 0 END AS "picture")";
constexpr auto kEveryRow = R"(SELECT %1%2 FROM "%3" ORDER BY "rid")";
constexpr auto kSomeRows = R"(SELECT %1 FROM "%2" WHERE "rid" IN (%3))";
constexpr auto kSetStay =
    R"(UPDATE "zzkrk" SET "费用不足" = ?, "开关1" = ?, "客人图1" = ?, "当前房费" = ?, "剩余款" = ?
       WHERE "rid" = ?)";
constexpr auto kSetStayRoomMark = R"(UPDATE "krrzk" SET "费用不足" = ? WHERE "rid" = ?)";
constexpr auto kSetRoomMark =
    R"(UPDATE "kfztk" SET "费用不足" = ?, "开关2" = ?, "客房图2" = ? WHERE "rid" = ?)";
constexpr auto kSetDue = R"(UPDATE "kfztk" SET "客房图3" = ?, "开关3" = 1 WHERE "rid" = ?)";
constexpr auto kSwitchStayRoom = R"(UPDATE "krrzk" SET "计费方式" = ?, "开房价" = ? WHERE "rid" = ?)";
constexpr auto kSwitchRoomPicture = R"(UPDATE "kfztk" SET "客房图1" = ? WHERE "rid" = ?)";
constexpr auto kSwitchRecord =
    R"(UPDATE "rzjl" SET "计费方式" = ?, "开房价" = ?
       WHERE "rid" = (SELECT MIN("rid") FROM "rzjl"
                      WHERE "业务单编号" = ? AND "所开房间号" = ? AND "开房时间" = ?))";

struct Room {  // kfztk
    qint64 rid = 0;
    QString number;
    double dayPrice = 0;
    int markLatch = 0;  // 开关2
    int dueLatch = 0;   // 开关3
    QString mark;
    int picture = OtherPicture;
    bool markShort = false;
    bool setMarkLatch = false;
    std::vector<size_t> stays;  // the stays with a row in this room, whose figures decide its mark
};

struct StayRoom {  // krrzk
    qint64 rid = 0;
    qint64 stay = 0;
    QString room;
    QString type;
    StayFeeRoom fee;
    QString mark;
    int roomIndex = -1;  // its kfztk row, -1 when there is none
    double charge = 0;
};

struct Stay {  // zzkrk
    qint64 rid = 0;
    qint64 number = 0;
    double deposit = 0;
    QString payment;
    int shortLatch = 0;  // 开关1
    QString mark;
    double currentFee = 0;
    double balance = 0;
    int picture = OtherPicture;
};

Room readRoom(RowReader& row, bool withPicture)
{
    Room room;
    room.rid = row.integer("rid");
    room.number = row.text("客房号");
    room.dayPrice = row.number("房间单价");
    room.markLatch = int(row.integer("开关2"));
    room.dueLatch = int(row.integer("开关3"));
    room.mark = row.text("费用不足");
    if (withPicture)
        room.picture = int(row.integer("picture"));
    return room;
}

bool sameRead(const Room& a, const Room& b)
{
    return a.number == b.number && a.dayPrice == b.dayPrice && a.markLatch == b.markLatch &&
           a.dueLatch == b.dueLatch && a.mark == b.mark;
}

StayRoom readStayRoom(RowReader& row, bool = false)
{
    StayRoom stayRoom;
    stayRoom.rid = row.integer("rid");
    stayRoom.stay = row.integer("业务单编号");
    stayRoom.room = row.text("所开房间号");
    stayRoom.type = row.text("房间类型");
    stayRoom.fee.billingMode = row.text("计费方式");
    stayRoom.fee.checkInTime = row.text("开房时间");
    stayRoom.fee.openingPrice = row.number("开房价");
    stayRoom.fee.earlyMorningPrice = row.number("凌晨房价");
    stayRoom.fee.plannedStay = row.number("预住时间");
    stayRoom.mark = row.text("费用不足");
    return stayRoom;
}

bool sameRead(const StayRoom& a, const StayRoom& b)
{
    return a.stay == b.stay && a.room == b.room && a.type == b.type && a.fee.billingMode == b.fee.billingMode &&
           a.fee.checkInTime == b.fee.checkInTime && a.fee.openingPrice == b.fee.openingPrice &&
           a.fee.earlyMorningPrice == b.fee.earlyMorningPrice && a.fee.plannedStay == b.fee.plannedStay &&
           a.mark == b.mark;
}

Stay readStay(RowReader& row, bool withPicture)
{
    Stay stay;
    stay.rid = row.integer("rid");
    stay.number = row.integer("业务单编号");
    stay.deposit = row.number("预收款");
    stay.payment = row.text("付款方式");
    stay.shortLatch = int(row.integer("开关1"));
    stay.mark = row.text("费用不足");
    stay.currentFee = row.number("当前房费");
    stay.balance = row.number("剩余款");
    if (withPicture)
        stay.picture = int(row.integer("picture"));
    return stay;
}

bool sameRead(const Stay& a, const Stay& b)
{
    return a.number == b.number && a.deposit == b.deposit && a.payment == b.payment &&
           a.shortLatch == b.shortLatch && a.mark == b.mark && a.currentFee == b.currentFee &&
           a.balance == b.balance;
}

}  // namespace

// The rows of the house as read, before any plan marked them, and the stamp taken before the read.
struct FeeMonitorMemory::House {
    ChangeStamp stamp;
    std::vector<Room> rooms;
    QHash<QString, int> roomByNumber;
    std::vector<StayRoom> stayRooms;
    QHash<qint64, QList<int>> roomsOfStay;
    std::vector<Stay> stays;
    QHash<QString, PendingTotals> pending;
};

namespace
{

// The row a planned write belongs to: it is written only while that row is as the pass read it.
enum class Guard { Stay, StayRoom, Room };

struct GuardRow {
    Guard table;
    size_t index;  // into the rows read of that table
};

// A write made from figures of several rows (a room's mark from its stays) waits on each of them.
struct PlannedWrite {
    std::vector<GuardRow> guards;
    const char* sql;
    QVariantList values;
};

class Pass
{
public:
    Pass(const QSqlDatabase& main, const DateTimeText::WallClock& deskNow, const QString& systemNow)
        : m_main(main), m_deskNow(deskNow), m_systemNow(systemNow)
    {
        m_sufficient = statePictureBytes(StatePicture::DepositSufficient);
        m_short = statePictureBytes(StatePicture::DepositShort);
    }

    // Reads the house and works out the rows to change, without the write lock. The driver's
    // text of the first failure; empty when every step ran.
    QString readAndPlan(FeeMonitorMemory* memory)
    {
        if (const QString error = readHouse(memory); !error.isEmpty())
            return error;
        for (auto step : {&Pass::readBase, &Pass::readCharges})
            if (const QString error = (this->*step)(); !error.isEmpty())
                return error;
        m_roomsRead = m_rooms;
        m_stayRoomsRead = m_stayRooms;
        for (auto step : {&Pass::markStays, &Pass::writeRoomMarks, &Pass::dueAndSwitch})
            if (const QString error = (this->*step)(); !error.isEmpty())
                return error;
        return QString();
    }

    bool hasWrites() const { return !m_writes.empty(); }

    // Inside the write transaction: the rows to be changed are read again, and a row another
    // desk changed since the pass read it is left alone (the next pass works from its new
    // values) rather than overwritten with figures made from the old ones. When no row of the
    // file changed since the pass began reading (the change stamp, taken again before the
    // first write), every row is as read and none is read again.
    QString write(const Result<ChangeStamp>& stampBeforeWriting)
    {
        const bool allAsRead = m_readStamp && stampBeforeWriting.ok() && *m_readStamp == stampBeforeWriting.value;
        if (!allAsRead)
            if (const QString error = checkRows(); !error.isEmpty())
                return error;
        for (const PlannedWrite& planned : m_writes) {
            const bool asRead = allAsRead || std::all_of(planned.guards.begin(), planned.guards.end(), [this](GuardRow guard) {
                                    return m_asRead.value(guardKey(guard));
                                });
            if (asRead && !count(statement(planned.sql).run(planned.values)))
                return m_writeError;
        }
        return QString();
    }

    int rowsWritten() const { return m_rowsWritten; }

private:
    // The rows of the house, from the memory while the file is unchanged since they were read.
    QString readHouse(FeeMonitorMemory* memory)
    {
        // Taken before the reads: a commit made while they run is seen by the next pass.
        if (const Result<ChangeStamp> read = readChangeStamp(m_main); read.ok())
            m_readStamp = read.value;
        const std::optional<ChangeStamp> stamp = memory ? m_readStamp : std::nullopt;
        if (stamp && memory->house && memory->house->stamp == *stamp) {
            const FeeMonitorMemory::House& kept = *memory->house;
            m_rooms = kept.rooms;
            m_roomByNumber = kept.roomByNumber;
            m_stayRooms = kept.stayRooms;
            m_roomsOfStay = kept.roomsOfStay;
            m_stays = kept.stays;
            m_pending = kept.pending;
            return QString();
        }
        if (memory)
            memory->house.reset();
        for (auto step : {&Pass::readRooms, &Pass::readStayRooms, &Pass::readStays, &Pass::readPending})
            if (const QString error = (this->*step)(); !error.isEmpty())
                return error;
        if (stamp)
            memory->house = std::make_unique<FeeMonitorMemory::House>(
                FeeMonitorMemory::House{*stamp, m_rooms, m_roomByNumber, m_stayRooms, m_roomsOfStay, m_stays, m_pending});
        return QString();
    }

    QString readPending()
    {
        const Result<QHash<QString, PendingTotals>> pending = pendingTotalsOfStayRooms(m_main);
        if (!pending.ok())
            return pending.error;
        m_pending = pending.value;
        return QString();
    }

    QString readBase()
    {
        const Result<StayFeeBase> base = loadStayFeeBase(m_main);
        if (!base.ok())
            return base.error;
        m_base = base.value;
        return QString();
    }

    QString readRooms()
    {
        PreparedStatement read = forwardRead(
            sqlText(kEveryRow, QString::fromUtf8(kRoomColumns), QString::fromUtf8(kRoomPicture), QStringLiteral("kfztk")));
        if (const Result<int> run = read.run({m_sufficient, m_short}); !run.ok())
            return run.error;
        RowReader row(read.query());
        while (row.next()) {
            Room room = readRoom(row, true);
            // A room is located by its number: the first row counts.
            if (!m_roomByNumber.contains(room.number))
                m_roomByNumber.insert(room.number, int(m_rooms.size()));
            m_rooms.push_back(room);
        }
        return row.error();
    }

    QString readStayRooms()
    {
        PreparedStatement read =
            forwardRead(sqlText(kEveryRow, QString::fromUtf8(kStayRoomColumns), QString(), QStringLiteral("krrzk")));
        if (const Result<int> run = read.run(); !run.ok())
            return run.error;
        RowReader row(read.query());
        while (row.next()) {
            StayRoom stayRoom = readStayRoom(row);
            stayRoom.roomIndex = m_roomByNumber.value(stayRoom.room, -1);
            m_roomsOfStay[stayRoom.stay].push_back(int(m_stayRooms.size()));
            m_stayRooms.push_back(stayRoom);
        }
        return row.error();
    }

    QString readStays()
    {
        PreparedStatement read = forwardRead(
            sqlText(kEveryRow, QString::fromUtf8(kStayColumns), QString::fromUtf8(kStayPicture), QStringLiteral("zzkrk")));
        if (const Result<int> run = read.run({m_sufficient, m_short}); !run.ok())
            return run.error;
        RowReader row(read.query());
        while (row.next())
            m_stays.push_back(readStay(row, true));
        return row.error();
    }

    // A whole table read once, row by row: the driver need not keep the rows.
    PreparedStatement forwardRead(const QString& sql) const
    {
        PreparedStatement read(m_main, sql);
        read.query().setForwardOnly(true);
        return read;
    }

    // Reads again, under the write lock and before any write, every row a planned write
    // depends on, a batch of rows per statement; marks the rows that still hold what the pass read.
    QString checkRows()
    {
        std::array<std::vector<size_t>, 3> wanted;
        for (const PlannedWrite& planned : m_writes)
            for (const GuardRow& guard : planned.guards)
                wanted[size_t(guard.table)].push_back(guard.index);
        for (std::vector<size_t>& indexes : wanted) {
            std::sort(indexes.begin(), indexes.end());
            indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        }
        if (const QString error = checkTable(Guard::Room, wanted[size_t(Guard::Room)], m_roomsRead, kRoomColumns,
                                             "kfztk", readRoom);
            !error.isEmpty())
            return error;
        if (const QString error = checkTable(Guard::StayRoom, wanted[size_t(Guard::StayRoom)], m_stayRoomsRead,
                                             kStayRoomColumns, "krrzk", readStayRoom);
            !error.isEmpty())
            return error;
        return checkTable(Guard::Stay, wanted[size_t(Guard::Stay)], m_stays, kStayColumns, "zzkrk", readStay);
    }

    template <typename Row, typename Reader>
    QString checkTable(Guard table, const std::vector<size_t>& indexes, const std::vector<Row>& rowsRead,
                       const char* columns, const char* name, Reader reader)
    {
        // A bounded number of values per statement, within every database's limit; for a good
        // share of the table (the day's new figures) one read of the whole table costs less.
        constexpr size_t kBatch = 500;
        const bool wholeTable = indexes.size() * 4 >= rowsRead.size();
        const size_t batch = wholeTable ? std::max<size_t>(indexes.size(), 1) : kBatch;
        for (size_t from = 0; from < indexes.size(); from += batch) {
            const size_t to = std::min(indexes.size(), from + batch);
            QHash<qint64, size_t> byRid;
            QVariantList rids;
            for (size_t i = from; i < to; ++i) {
                byRid.insert(rowsRead[indexes[i]].rid, indexes[i]);
                rids << rowsRead[indexes[i]].rid;
                m_asRead.insert(guardKey({table, indexes[i]}), false);  // unless found below as read
            }
            const QString tableName = QString::fromUtf8(name);
            PreparedStatement check = forwardRead(
                wholeTable ? sqlText(kEveryRow, QString::fromUtf8(columns), QString(), tableName)
                           : sqlText(kSomeRows, QString::fromUtf8(columns), tableName,
                                     QStringList(rids.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
            if (const Result<int> run = check.run(wholeTable ? QVariantList() : rids); !run.ok())
                return run.error;
            RowReader row(check.query());
            while (row.next()) {
                const auto now = reader(row, false);
                const auto found = byRid.constFind(now.rid);
                if (found == byRid.constEnd())
                    continue;
                m_asRead.insert(guardKey({table, *found}), sameRead(now, rowsRead[*found]));
            }
            if (!row.error().isEmpty())
                return row.error();
        }
        return QString();
    }

    static quint64 guardKey(GuardRow guard) { return (quint64(guard.table) << 56) | quint64(guard.index); }

    PreparedStatement& statement(const char* sql)
    {
        auto& kept = m_statements[sql];
        if (!kept)
            kept = std::make_unique<PreparedStatement>(m_main, sql);
        return *kept;
    }

    void plan(std::vector<GuardRow> guards, const char* sql, QVariantList values)
    {
        m_writes.push_back({std::move(guards), sql, std::move(values)});
    }

    // The type of an hourly room, read once per pass so that changed types are seen.
    QString typeOf(const QString& name, std::optional<StayFeeRoomType>& type)
    {
        const auto known = m_types.constFind(name);
        if (known != m_types.constEnd()) {
            type = *known;
            return QString();
        }
        const Result<std::optional<StayFeeRoomType>> load = loadStayFeeRoomType(m_main, name);
        if (!load.ok())
            return load.error;
        m_types.insert(name, load.value);
        type = load.value;
        return QString();
    }

    // Each stay room's room fee plus the pending lines and the calls of its room.
    QString readCharges()
    {
        const Result<QHash<qint64, double>> phone = phoneChargesOfStayRooms(m_main, m_systemNow);
        if (!phone.ok())
            return phone.error;
        for (StayRoom& row : m_stayRooms) {
            std::optional<StayFeeRoomType> type;
            const QString error =
                row.fee.billingMode == BillingMode::byHour ? typeOf(row.type, type) : QString();
            if (!error.isEmpty())
                return error;
            // A room the rule gives no fee still counts its lines and calls.
            const std::optional<StayFee> fee = StayFeeRule::evaluate(row.fee, type, m_base, m_deskNow);
            const PendingTotals lines = m_pending.value(row.room);
            row.charge = (fee ? fee->fee : 0.0) + lines.goods + lines.damages + phone.value.value(row.rid) + lines.services;
        }
        return QString();
    }

    // The stays, their stay rooms, and what their rooms are to show.
    QString markStays()
    {
        for (size_t s = 0; s < m_stays.size(); ++s) {
            const Stay& stay = m_stays[s];
            const QList<int> rows = m_roomsOfStay.value(stay.number);
            double total = 0;
            for (int i : rows)
                total += m_stayRooms[i].charge;
            const bool isShort = stay.payment == PaymentKind::cash && aboveAmount(total, stay.deposit);

            const QString mark = isShort ? Mark::yes : Mark::no;
            const int latch = isShort ? 1 : stay.shortLatch;
            const int picture = isShort ? ShortPicture : SufficientPicture;
            const double balance = stay.deposit - total;
            if (mark != stay.mark || latch != stay.shortLatch || picture != stay.picture ||
                total != stay.currentFee || balance != stay.balance) {
                plan({{Guard::Stay, s}}, kSetStay, {mark, latch, isShort ? m_short : m_sufficient, total, balance, stay.rid});
            }

            for (int i : rows) {
                StayRoom& row = m_stayRooms[i];
                Room* room = row.roomIndex >= 0 ? &m_rooms[size_t(row.roomIndex)] : nullptr;
                if (room)
                    room->stays.push_back(s);
                if (isShort) {
                    if (room) {
                        room->markShort = true;
                        room->setMarkLatch = true;
                    }
                } else if (row.mark == Mark::yes && room) {
                    // Clearing a room's mark counts as marking it, as the latch has it.
                    room->setMarkLatch = true;
                }
                // Short: every row "是"; covered: only the rows marked "是" go back to "否".
                if (isShort != (row.mark == Mark::yes)) {
                    plan({{Guard::Stay, s}, {Guard::StayRoom, size_t(i)}}, kSetStayRoomMark, {mark, row.rid});
                    row.mark = mark;
                }
            }
        }
        return QString();
    }

    // Every room of the house shows "否" and the sufficient picture unless a short stay holds it.
    QString writeRoomMarks()
    {
        for (size_t r = 0; r < m_rooms.size(); ++r) {
            const Room& room = m_rooms[r];
            const QString mark = room.markShort ? Mark::yes : Mark::no;
            const int picture = room.markShort ? ShortPicture : SufficientPicture;
            const int latch = room.setMarkLatch ? 1 : room.markLatch;
            if (mark == room.mark && picture == room.picture && latch == room.markLatch)
                continue;
            std::vector<GuardRow> guards{{Guard::Room, r}};
            for (size_t stay : room.stays)
                guards.push_back({Guard::Stay, stay});
            plan(std::move(guards), kSetRoomMark, {mark, latch, room.markShort ? m_short : m_sufficient, room.rid});
        }
        return QString();
    }

    // After the billing, so that a switching room is still billed by the hour on this pass.
    QString dueAndSwitch()
    {
        const QByteArray due = statePictureBytes(StatePicture::DueToLeave);
        const QByteArray dailyRoom = statePictureBytes(StatePicture::DailyRoom);
        for (size_t i = 0; i < m_stayRooms.size(); ++i) {
            const StayRoom& row = m_stayRooms[i];
            if (row.roomIndex < 0)
                continue;
            Room& room = m_rooms[size_t(row.roomIndex)];
            const bool byDay = row.fee.billingMode == BillingMode::byDay;
            const bool byHour = row.fee.billingMode == BillingMode::byHour;
            bool isDue = false;
            if (room.dueLatch == 0 && byDay) {
                const auto checkIn = DateTimeText::wallClock(row.fee.checkInTime);
                isDue = checkIn && StayFeeRule::dayCount(*checkIn, m_deskNow, m_base) >= row.fee.plannedStay;
            }
            // An hourly room is due from its first pass.
            if (room.dueLatch == 0 && (isDue || byHour)) {
                plan({{Guard::Room, size_t(row.roomIndex)}}, kSetDue, {due, room.rid});
                room.dueLatch = 1;
            }
            if (!byHour)
                continue;
            std::optional<StayFeeRoomType> type;
            if (const QString failed = typeOf(row.type, type); !failed.isEmpty())
                return failed;
            if (!StayFeeRule::switchesToDayBilling(row.fee, type, m_base, m_deskNow))
                continue;
            // The check-in time stays, so the day rule counts from it on the next pass. The
            // three writes stand or fall with the stay room row.
            plan({{Guard::StayRoom, i}}, kSwitchStayRoom, {BillingMode::byDay, room.dayPrice, row.rid});
            plan({{Guard::StayRoom, i}}, kSwitchRoomPicture, {dailyRoom, room.rid});
            plan({{Guard::StayRoom, i}}, kSwitchRecord,
                 {BillingMode::byDay, room.dayPrice, row.stay, row.room, row.fee.checkInTime});
        }
        return QString();
    }

    // Adds the rows a write changed; false, with its text kept, when it failed.
    bool count(const Result<int>& written)
    {
        if (!written.ok()) {
            m_writeError = written.error;
            return false;
        }
        m_rowsWritten += written.value;
        return true;
    }

    QSqlDatabase m_main;
    DateTimeText::WallClock m_deskNow;
    QString m_systemNow;
    QByteArray m_sufficient;
    QByteArray m_short;
    StayFeeBase m_base;
    std::vector<Room> m_rooms;
    std::vector<Room> m_roomsRead;  // as read, before the plan marks them
    QHash<QString, int> m_roomByNumber;
    std::vector<StayRoom> m_stayRooms;
    std::vector<StayRoom> m_stayRoomsRead;
    QHash<qint64, QList<int>> m_roomsOfStay;
    std::vector<Stay> m_stays;
    QHash<QString, PendingTotals> m_pending;
    QHash<QString, std::optional<StayFeeRoomType>> m_types;
    std::vector<PlannedWrite> m_writes;
    std::map<const char*, std::unique_ptr<PreparedStatement>> m_statements;
    QHash<quint64, bool> m_asRead;
    std::optional<ChangeStamp> m_readStamp;  // taken before the pass read anything
    int m_rowsWritten = 0;
    QString m_writeError;
};

}  // namespace

FeeMonitorMemory::FeeMonitorMemory() = default;
FeeMonitorMemory::~FeeMonitorMemory() = default;

Result<int> runFeeMonitorPass(const QSqlDatabase& main, const QString& deskNow, const QString& systemNow,
                              const std::function<void()>& beforeWriting, FeeMonitorMemory* memory)
{
    const auto desk = DateTimeText::wallClock(deskNow);
    if (!desk || !DateTimeText::isWellFormed(systemNow))
        return Result<int>::failure(
            QStringLiteral("the desk or system time is not a date-time: %1, %2").arg(deskNow, systemNow));
    Pass pass(main, *desk, systemNow);
    if (const QString error = pass.readAndPlan(memory); !error.isEmpty())
        return Result<int>::failure(error);
    // The usual minute changes nothing and so never holds up another desk's writes.
    if (!pass.hasWrites())
        return {0, QString()};
    if (beforeWriting)
        beforeWriting();
    TransactionGuard tx(main);
    if (!tx.begun())
        return Result<int>::failure(tx.error());
    // Joined to a transaction already open, the stamp is none.
    if (const QString error = pass.write(tx.joined() ? Result<ChangeStamp>::failure(QStringLiteral("joined"))
                                                     : readChangeStampBeforeWriting(main));
        !error.isEmpty())
        return Result<int>::failure(error);
    if (!tx.commit())
        return Result<int>::failure(tx.error());
    return {pass.rowsWritten(), QString()};
}

FeeMonitor::FeeMonitor(QSqlDatabase main, DeskSession& session, const SystemClock& clock,
                       MessageService& messages, QObject* parent)
    : QObject(parent), m_main(std::move(main)), m_session(session), m_clock(clock), m_messages(messages)
{
}

void FeeMonitor::registerWith(DeskTimers& timers)
{
    timers.addMinuteWork([this] { pass(); });
}

void FeeMonitor::pass()
{
    // The timers already hold the pass back in these cases; a direct call must not slip past.
    if (!m_session.mainWindow().isEnabled() || m_messages.isShowing())
        return;
    const Result<int> result =
        runFeeMonitorPass(m_main, m_session.deskClock().text(), DateTimeText::format(m_clock.now()), {}, &m_memory);
    if (!result.ok()) {
        reportDatabaseFailure(m_messages, QStringLiteral("fee monitor pass"), result.error);
        return;
    }
    if (m_session.mainWindow().isEnabled() && m_recount)
        m_recount();
    emit passFinished();
}
