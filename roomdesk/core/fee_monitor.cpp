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
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QHash>
#include <optional>
#include <vector>

namespace
{

// Which of the two deposit pictures a picture column holds; the reads compare the bytes in
// SQL rather than fetch every picture each minute.
enum DepositPicture { OtherPicture = 0, SufficientPicture = 1, ShortPicture = 2 };

constexpr auto kRooms =
    R"(SELECT "rid", "客房号", "房间单价", "开关2", "开关3", "费用不足",
              CASE WHEN "客房图2" = ? THEN 1 WHEN "客房图2" = ? THEN 2 ELSE 0 END AS "picture"
       FROM "kfztk" ORDER BY "rid")";
constexpr auto kStayRooms =
    R"(SELECT "rid", "业务单编号", "所开房间号", "房间类型", "计费方式", "开房时间", "开房价",
              "凌晨房价", "预住时间", "费用不足"
       FROM "krrzk" ORDER BY "rid")";
constexpr auto kStays =
    R"(SELECT "rid", "业务单编号", "预收款", "付款方式", "开关1", "费用不足", "当前房费", "剩余款",
              CASE WHEN "客人图1" = ? THEN 1 WHEN "客人图1" = ? THEN 2 ELSE 0 END AS "picture"
       FROM "zzkrk" ORDER BY "rid")";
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

class Pass
{
public:
    Pass(const QSqlDatabase& main, const DateTimeText::WallClock& deskNow, const QString& systemNow)
        : m_main(main), m_deskNow(deskNow), m_systemNow(systemNow)
    {
        m_sufficient = statePictureBytes(StatePicture::DepositSufficient);
        m_short = statePictureBytes(StatePicture::DepositShort);
    }

    // The driver's text of the first failure; empty when every step ran.
    QString run()
    {
        for (auto step : {&Pass::readBase, &Pass::readRooms, &Pass::readStayRooms, &Pass::readStays,
                          &Pass::readCharges, &Pass::markStays, &Pass::writeRoomMarks, &Pass::dueAndSwitch})
            if (const QString error = (this->*step)(); !error.isEmpty())
                return error;
        return QString();
    }

    int rowsWritten() const { return m_rowsWritten; }

private:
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
        SqlResult read = runSql(m_main, kRooms, {m_sufficient, m_short});
        if (!read.ok())
            return read.error;
        RowReader row(read.query);
        while (row.next()) {
            Room room;
            room.rid = row.integer("rid");
            room.number = row.text("客房号");
            room.dayPrice = row.number("房间单价");
            room.markLatch = int(row.integer("开关2"));
            room.dueLatch = int(row.integer("开关3"));
            room.mark = row.text("费用不足");
            room.picture = int(row.integer("picture"));
            // A room is located by its number: the first row counts.
            if (!m_roomByNumber.contains(room.number))
                m_roomByNumber.insert(room.number, int(m_rooms.size()));
            m_rooms.push_back(room);
        }
        return row.error();
    }

    QString readStayRooms()
    {
        SqlResult read = runSql(m_main, kStayRooms);
        if (!read.ok())
            return read.error;
        RowReader row(read.query);
        while (row.next()) {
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
            stayRoom.roomIndex = m_roomByNumber.value(stayRoom.room, -1);
            m_roomsOfStay[stayRoom.stay].push_back(int(m_stayRooms.size()));
            m_stayRooms.push_back(stayRoom);
        }
        return row.error();
    }

    QString readStays()
    {
        SqlResult read = runSql(m_main, kStays, {m_sufficient, m_short});
        if (!read.ok())
            return read.error;
        RowReader row(read.query);
        while (row.next()) {
            Stay stay;
            stay.rid = row.integer("rid");
            stay.number = row.integer("业务单编号");
            stay.deposit = row.number("预收款");
            stay.payment = row.text("付款方式");
            stay.shortLatch = int(row.integer("开关1"));
            stay.mark = row.text("费用不足");
            stay.currentFee = row.number("当前房费");
            stay.balance = row.number("剩余款");
            stay.picture = int(row.integer("picture"));
            m_stays.push_back(stay);
        }
        return row.error();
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
        const Result<QHash<QString, PendingTotals>> pending = pendingTotalsOfStayRooms(m_main);
        if (!pending.ok())
            return pending.error;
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
            const PendingTotals lines = pending.value.value(row.room);
            row.charge = (fee ? fee->fee : 0.0) + lines.goods + lines.damages + phone.value.value(row.rid) + lines.services;
        }
        return QString();
    }

    // The stays, their stay rooms, and what their rooms are to show.
    QString markStays()
    {
        PreparedStatement setStay(m_main, kSetStay);
        PreparedStatement setStayRoom(m_main, kSetStayRoomMark);
        for (const Stay& stay : m_stays) {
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
                if (!count(setStay.run({mark, latch, isShort ? m_short : m_sufficient, total, balance, stay.rid})))
                    return m_writeError;
            }

            for (int i : rows) {
                StayRoom& row = m_stayRooms[i];
                Room* room = row.roomIndex >= 0 ? &m_rooms[size_t(row.roomIndex)] : nullptr;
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
                    if (!count(setStayRoom.run({mark, row.rid})))
                        return m_writeError;
                    row.mark = mark;
                }
            }
        }
        return QString();
    }

    // Every room of the house shows "否" and the sufficient picture unless a short stay holds it.
    QString writeRoomMarks()
    {
        PreparedStatement setRoom(m_main, kSetRoomMark);
        for (Room& room : m_rooms) {
            const QString mark = room.markShort ? Mark::yes : Mark::no;
            const int picture = room.markShort ? ShortPicture : SufficientPicture;
            const int latch = room.setMarkLatch ? 1 : room.markLatch;
            if (mark == room.mark && picture == room.picture && latch == room.markLatch)
                continue;
            if (!count(setRoom.run({mark, latch, room.markShort ? m_short : m_sufficient, room.rid})))
                return m_writeError;
        }
        return QString();
    }

    // After the billing, so that a switching room is still billed by the hour on this pass.
    QString dueAndSwitch()
    {
        const QByteArray due = statePictureBytes(StatePicture::DueToLeave);
        const QByteArray dailyRoom = statePictureBytes(StatePicture::DailyRoom);
        PreparedStatement setDue(m_main, kSetDue);
        PreparedStatement switchStayRoom(m_main, kSwitchStayRoom);
        PreparedStatement switchRoom(m_main, kSwitchRoomPicture);
        PreparedStatement switchRecord(m_main, kSwitchRecord);
        for (const StayRoom& row : m_stayRooms) {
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
                if (!count(setDue.run({due, room.rid})))
                    return m_writeError;
                room.dueLatch = 1;
            }
            if (!byHour)
                continue;
            std::optional<StayFeeRoomType> type;
            if (const QString failed = typeOf(row.type, type); !failed.isEmpty())
                return failed;
            if (!StayFeeRule::switchesToDayBilling(row.fee, type, m_base, m_deskNow))
                continue;
            // The check-in time stays, so the day rule counts from it on the next pass.
            if (!count(switchStayRoom.run({BillingMode::byDay, room.dayPrice, row.rid})) ||
                !count(switchRoom.run({dailyRoom, room.rid})) ||
                !count(switchRecord.run({BillingMode::byDay, room.dayPrice, row.stay, row.room, row.fee.checkInTime})))
                return m_writeError;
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
    QHash<QString, int> m_roomByNumber;
    std::vector<StayRoom> m_stayRooms;
    QHash<qint64, QList<int>> m_roomsOfStay;
    std::vector<Stay> m_stays;
    QHash<QString, std::optional<StayFeeRoomType>> m_types;
    int m_rowsWritten = 0;
    QString m_writeError;
};

}  // namespace

Result<int> runFeeMonitorPass(const QSqlDatabase& main, const QString& deskNow, const QString& systemNow)
{
    const auto desk = DateTimeText::wallClock(deskNow);
    if (!desk || !DateTimeText::isWellFormed(systemNow))
        return Result<int>::failure(
            QStringLiteral("the desk or system time is not a date-time: %1, %2").arg(deskNow, systemNow));
    TransactionGuard tx(main);
    if (!tx.begun())
        return Result<int>::failure(tx.error());
    Pass pass(main, *desk, systemNow);
    if (const QString error = pass.run(); !error.isEmpty())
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
        runFeeMonitorPass(m_main, m_session.deskClock().text(), DateTimeText::format(m_clock.now()));
    if (!result.ok()) {
        reportDatabaseFailure(m_messages, QStringLiteral("fee monitor pass"), result.error);
        return;
    }
    if (m_session.mainWindow().isEnabled() && m_recount)
        m_recount();
    emit passFinished();
}
