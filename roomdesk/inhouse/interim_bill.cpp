/*
 * Computes what a stay owes at this moment and stores the lines in zdyjlsk. computeInterimBill
 * works in one transaction through computeAndWrite, where Computation takes the rzjl records in
 * rid order and makes one line of each: copied from tfzk if a matching row exists there, otherwise
 * reckoned from the current charges. The old lines are deleted and the new ones inserted before
 * the commit. interimBillLayout turns the returned lines into a printable bill without touching
 * the database.
 */
#include "roomdesk/inhouse/interim_bill.h"

#include "platform/database_failure.h"
#include "platform/text_format.h"
#include "roomdesk/core/pending_totals.h"
#include "roomdesk/core/phone_charges.h"
#include "roomdesk/core/stay_fee_loader.h"
#include "roomdesk/core/stay_fee_rule.h"
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <optional>

namespace {

constexpr auto kRecords =
    R"(SELECT "业务单编号", "所开房间号", "开房价", "开房时间" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid")";
// The stay number alone is not enough, since one stay can have several records; check-in time and
// room pick the matching row. The values bind in the order number, time, room.
constexpr auto kCheckOutLine =
    R"(SELECT "业务单编号", "房间号", "开房价", "开房时间", "退房时间", "房费", "房间消费商品价", "服务费",
              "房间设施损坏赔偿", "电话费", "应收款"
       FROM "tfzk" WHERE "业务单编号" = ? AND "开房时间" = ? AND "房间号" = ? ORDER BY "rid" LIMIT 1)";
// Without a WHERE the whole table is emptied, so after the commit it holds the lines of this one
// bill, whichever stay was there before.
constexpr auto kClearLines = R"(DELETE FROM "zdyjlsk")";
constexpr auto kAddLine =
    R"(INSERT INTO "zdyjlsk" ("业务单编号", "房间号", "开房价", "入住时间", "退房时间", "房费", "商品费", "赔偿费",
                              "电话费", "服务费", "小计")
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";

// Page length per line and for the title and summary, in millimetres.
constexpr double kPageWidth = 210;
constexpr double kLineLength = 8;
constexpr double kFixedLength = 50;

struct Record {  // rzjl
    qint64 stayNumber = 0;
    QString room;
    double openingPrice = 0;
    QString checkInTime;
};

using LineResult = Result<InterimBillLine>;

// Works inside the caller's transaction and neither begins nor commits one. The two clocks have
// separate jobs: m_deskNow sets the room fee, while m_systemNow is the provisional check-out time
// and the end of the phone period.
class Computation {
public:
    Computation(const QSqlDatabase& main, const DateTimeText::WallClock& deskNow, const QString& systemNow)
        : m_main(main), m_deskNow(deskNow), m_systemNow(systemNow), m_checkOutLine(main, kCheckOutLine)
    {
    }

    // Stops at the first error and writes only after every line is computed. Two lines with
    // subtotals of 180 and 95.5 give a total of 275.5. A stay without records is no error: it
    // gives an empty bill with total 0, and zdyjlsk is still cleared.
    Result<InterimBillComputation> run(qint64 stayNumber)
    {
        using Done = Result<InterimBillComputation>;
        const auto records = readRows(runSql(m_main, kRecords, {stayNumber}), [](RowReader& row) {
            return Record{row.integer("业务单编号"), row.text("所开房间号"), row.number("开房价"), row.text("开房时间")};
        });
        if (!records.ok())
            return Done::failure(records.error);
        InterimBillComputation bill{stayNumber, {}, 0};
        for (const Record& record : records.value) {
            const LineResult line = lineOf(record);
            if (!line.ok())
                return Done::failure(line.error);
            bill.lines.push_back(line.value);
            bill.total += line.value.subtotal;
        }
        if (const QString error = write(bill.lines); !error.isEmpty())
            return Done::failure(error);
        return {bill, QString()};
    }

private:
    LineResult lineOf(const Record& record)
    {
        const QVariantList key{record.stayNumber, record.checkInTime, record.room};
        const auto copied = readFirstRow(m_checkOutLine, key, [](RowReader& row) {
            InterimBillLine line;
            line.stayNumber = row.integer("业务单编号");
            line.roomNumber = row.text("房间号");
            line.openingPrice = row.number("开房价");
            line.checkInTime = row.text("开房时间");
            line.checkOutTime = row.text("退房时间");
            line.roomFee = row.number("房费");
            line.goods = row.number("房间消费商品价");
            line.services = row.number("服务费");
            line.damages = row.number("房间设施损坏赔偿");
            line.phone = row.number("电话费");
            // The amount due is taken as stored in tfzk, not added up again from the columns
            // above.
            line.subtotal = row.number("应收款");
            return line;
        });
        if (!copied.ok())
            return LineResult::failure(copied.error);
        return copied.value ? LineResult{*copied.value, QString()} : inHouseLine(record);
    }

    // With a room fee of 200, goods 15, services 30, damages 0 and phone 2.5 the subtotal is
    // 247.5.
    LineResult inHouseLine(const Record& record)
    {
        InterimBillLine line;
        line.stayNumber = record.stayNumber;
        line.roomNumber = record.room;
        line.openingPrice = record.openingPrice;
        line.checkInTime = record.checkInTime;
        line.checkOutTime = m_systemNow;

        const auto fee = roomFee(record);
        if (!fee.ok())
            return LineResult::failure(fee.error);
        line.roomFee = fee.value;
        // Pending charges are looked up by room number alone, whereas the phone charge below is
        // also given the check-in time and the present time.
        const Result<PendingTotals> pending = pendingTotalsOfRoom(m_main, record.room);
        if (!pending.ok())
            return LineResult::failure(pending.error);
        line.goods = pending.value.goods;
        line.services = pending.value.services;
        line.damages = pending.value.damages;
        const Result<double> phone = phoneChargeOfRoom(m_main, record.room, record.checkInTime, m_systemNow);
        if (!phone.ok())
            return LineResult::failure(phone.error);
        line.phone = phone.value;
        // Services too, so that the total agrees with what the check-out will charge.
        line.subtotal = line.roomFee + line.goods + line.services + line.damages + line.phone;
        return {line, QString()};
    }

    // The record's own columns, never the stay room's; "no fee" is 0 and no switch to day billing.
    Result<double> roomFee(const Record& record)
    {
        const Result<std::optional<StayFeeInputs>> inputs =
            loadStayFeeFromRecord(m_main, record.stayNumber, record.room, record.checkInTime);
        if (!inputs.ok())
            return Result<double>::failure(inputs.error);
        // Finding no inputs is kept apart from an error: the line stays on the bill with a room
        // fee of 0.
        if (!inputs.value)
            return {0, QString()};
        StayFeeRoom room = inputs.value->room;
        // A negative early-morning price counts as none rather than as a first-day price.
        if (room.earlyMorningPrice < 0)
            room.earlyMorningPrice = 0;
        const std::optional<StayFee> fee =
            StayFeeRule::evaluate(room, inputs.value->type, inputs.value->base, m_deskNow);
        return {fee ? fee->fee : 0.0, QString()};
    }

    // An empty string means success. After a failed insert the table stays cleared within the
    // transaction until the rollback restores the old lines.
    QString write(const std::vector<InterimBillLine>& lines)
    {
        if (const SqlResult cleared = runSql(m_main, kClearLines); !cleared.ok())
            return cleared.error;
        PreparedStatement add(m_main, kAddLine);
        for (const InterimBillLine& line : lines) {
            // The order follows kAddLine, which puts damages and phone before services, unlike
            // inHouseLine; as all of them are numbers, a swap would raise no error.
            const Result<int> added =
                add.run({line.stayNumber, line.roomNumber, line.openingPrice, line.checkInTime, line.checkOutTime,
                         line.roomFee, line.goods, line.damages, line.phone, line.services, line.subtotal});
            if (!added.ok())
                return added.error;
        }
        return QString();
    }

    QSqlDatabase m_main;
    DateTimeText::WallClock m_deskNow;
    QString m_systemNow;
    PreparedStatement m_checkOutLine;
};

// Malformed times are rejected before the transaction begins. The guard is local, so its rollback
// is done once this function returns, which is what lets the caller show its message afterwards.
Result<InterimBillComputation> computeAndWrite(const QSqlDatabase& main, qint64 stayNumber, const QString& deskNow,
                                               const QString& systemNow)
{
    using Done = Result<InterimBillComputation>;
    const auto desk = DateTimeText::wallClock(deskNow);
    if (!desk || !DateTimeText::isWellFormed(systemNow))
        return Done::failure(
            QStringLiteral("the desk or system time is not a date-time: %1, %2").arg(deskNow, systemNow));
    TransactionGuard tx(main);
    if (!tx.begun())
        return Done::failure(tx.error());
    Done done = Computation(main, *desk, systemNow).run(stayNumber);
    if (!done.ok())
        return done;
    if (!tx.commit())
        return Done::failure(tx.error());
    return done;
}

}  // namespace

QString InterimBillComputation::totalText() const
{
    return numberText(total);
}

Result<InterimBillComputation> computeInterimBill(const QSqlDatabase& main, qint64 stayNumber,
                                                  const QString& deskNow, const QString& systemNow,
                                                  MessageService& messages)
{
    const Result<InterimBillComputation> done = computeAndWrite(main, stayNumber, deskNow, systemNow);
    // After the rollback: no message box while the transaction is open.
    if (!done.ok())
        reportDatabaseFailure(messages, QStringLiteral("interim bill"), done.error, InterimBillText::computeFailed);
    return done;
}

InterimBill interimBillLayout(const InterimBillComputation& computation, const HotelHeader& hotel,
                              const QDateTime& systemNow)
{
    InterimBill bill;
    bill.hotel = hotel;
    // The services have no value of their own in a row but remain part of its subtotal.
    for (const InterimBillLine& line : computation.lines)
        bill.rows.push_back({line.stayNumber, line.roomNumber, line.checkInTime, line.roomFee, line.phone, line.goods,
                             line.damages, line.subtotal});
    bill.setSummary(computation.total, systemNow);
    // Three lines give 8 * 3 + 50 = 74 mm, and a bill without lines still has the fixed 50 mm.
    bill.pageSize = QSizeF(kPageWidth, kLineLength * double(computation.lines.size()) + kFixedLength);
    return bill;
}
