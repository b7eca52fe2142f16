/*
 * Changes one stored time of a stay in one transaction and logs the old and new times with it.
 * Both entry points share a pattern: a write step reads the room row, finds its check-in record,
 * checks the order of the two ends, adds the log row and updates both rows. Then finish commits or
 * rolls back and shows the text. A settled room also gets a new charged count. Times are compared,
 * logged and stored as texts, so the three agree.
 */
#include "roomdesk/cash/time_adjustment.h"

#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/cash/charged_count.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

constexpr auto kSettledRoom =
    R"(SELECT "业务单编号", "房间号", "客人姓名", "开房时间", "退房时间", "计费方式", "打印位置"
       FROM "tfzk" WHERE "rid" = ?)";
constexpr auto kInHouseRoom =
    R"(SELECT "业务单编号", "所开房间号", "客人姓名", "开房时间" FROM "krrzk" WHERE "rid" = ?)";
// %1 the changed time column: one of our own names.
constexpr auto kSetSettledTime = R"(UPDATE "tfzk" SET "%1" = ?, "系统计时" = ?, "在住时间" = ? WHERE "rid" = ?)";
// The time columns have the same names here as on tfzk, so one column choice serves both updates
// of a settled room.
constexpr auto kSetRecordTime = R"(UPDATE "rzjl" SET "%1" = ? WHERE "rid" = ?)";
constexpr auto kSetRoomCheckIn = R"(UPDATE "krrzk" SET "开房时间" = ? WHERE "rid" = ?)";
constexpr auto kInHouseRooms =
    R"(SELECT "rid", "业务单编号", "所开房间号", "客人姓名", "开房时间", "开房操作员" FROM "krrzk")";

// Stored in the log's 修改类别, where it tells a settled room's change from that of a room in house.
const QString kSettledKind = QStringLiteral("已退房间");
const QString kInHouseKind = QStringLiteral("在住房间");

// Filled by position from two different queries, so a field added or moved here has to be followed
// in both row readers.
struct Room {
    qint64 document = 0;
    QString room;
    QString guest;
    QString checkIn;   // stored text
    QString checkOut;  // stored text; a room in house has none here
    QString billingMode;
    QVariant printPlace;
};

// The rzjl row to update, with the check-out time it holds before the change.
struct Record {
    qint64 rid = 0;
    QString checkOut;
};

// The values are bound in the order of the placeholders in kRoomRecord: the first two filter, the
// other three only rank. A null bound to a ranking comparison makes it null for every row, so that
// rank decides nothing. A room in house thus skips the print place and prefers the open record; a
// settled room uses its print place and skips the open-end test. If a guest held the same room
// twice, the settled row's print place picks the matching record.
Result<std::optional<Record>> readRecord(const QSqlDatabase& main, const Room& room, bool inHouse)
{
    return readFirstRow(runSql(main, TimeAdjustmentSql::kRoomRecord,
                               {room.document, room.room, inHouse ? QVariant() : room.printPlace, room.checkIn,
                                inHouse ? QVariant(DateTimeText::kOpenEndTime) : QVariant()}),
                        [](RowReader& row) { return Record{row.integer("rid"), row.text("退房时间")}; });
}

// One sjgdjl row; an empty remark is stored as one blank.
QString logChange(const QSqlDatabase& main, const Room& room, const QString& kind, const QString& oldCheckOut,
                  const QString& newCheckIn, const QString& newCheckOut, const QString& remark,
                  const AdjustmentContext& context)
{
    // The result is the driver's error text, empty when the row went in; both callers test it with
    // isEmpty().
    return insertRow(main, DbFile::Main, QStringLiteral("sjgdjl"),
                     {{QStringLiteral("业务单编号"), room.document},
                      {QStringLiteral("客房号"), room.room},
                      {QStringLiteral("客人姓名"), room.guest},
                      {QStringLiteral("原入住时间"), room.checkIn},
                      {QStringLiteral("原退房时间"), oldCheckOut},
                      {QStringLiteral("现入住时间"), newCheckIn},
                      {QStringLiteral("现退房时间"), newCheckOut},
                      {QStringLiteral("修改人员"), context.operatorTag},
                      {QStringLiteral("修改时间"), DateTimeText::format(context.systemClock.now())},
                      {QStringLiteral("修改备注"), remark.isEmpty() ? QStringLiteral(" ") : remark},
                      {QStringLiteral("修改类别"), kind}})
        .error;
}

AdjustmentResult shown(MessageService& messages, OperationOutcome outcome, const QString& text)
{
    messages.info(text);
    return {outcome, text};
}

// The write step's outcome: a refusal (nothing written, the wrong-time text) or the driver's
// error; both roll back.
struct TimeWritten {
    bool refused = false;
    QString error;
};

// The one place where a change is committed. A failed commit turns into an error and takes the
// same path as a failed write. The rollback comes before the message, so the transaction is not
// held while the text is on screen. Refusals and failures show the same text; the driver's error
// goes only to the log output.
AdjustmentResult finish(TransactionGuard& tx, TimeWritten written, const QString& success, const char* what,
                        MessageService& messages)
{
    if (!written.refused && written.error.isEmpty() && !tx.commit())
        written.error = tx.error();
    if (written.refused || !written.error.isEmpty()) {
        tx.rollback();
        if (!written.error.isEmpty())
            qWarning() << what << written.error;
        return shown(messages, written.refused ? OperationOutcome::Refused : OperationOutcome::Failed,
                     TimeAdjustmentText::wrongTime);
    }
    return shown(messages, OperationOutcome::Committed, success);
}

}  // namespace

QString TimeAdjustmentText::roomLabel(qint64 document, const QString& room)
{
    return QStringLiteral("业务单编号： ") + QString::number(document) + QStringLiteral("     房间号：") + room
        + QString(9, QLatin1Char(' '));
}

AdjustmentResult AdjustSettledRoomTime(const QSqlDatabase& main, std::optional<qint64> lineKey, TimeButton button,
                                       const QDateTime& checkIn, const QDateTime& checkOut, const QString& remark,
                                       const AdjustmentContext& context)
{
    if (!lineKey)
        return {};
    const bool checkInButton = button == TimeButton::CheckIn;
    // Declared outside the write step because finish still has to commit or roll back after that
    // step has returned.
    TransactionGuard tx(main);
    const auto write = [&]() -> TimeWritten {
        if (!tx.begun())
            return {false, tx.error()};
        // Both pickers must hold a valid time, though only the one belonging to the button is
        // written.
        if (!checkIn.isValid() || !checkOut.isValid())
            return {true, QString()};
        const QString in = DateTimeText::format(checkIn);
        const QString out = DateTimeText::format(checkOut);
        const auto read = readFirstRow(runSql(main, kSettledRoom, {*lineKey}), [](RowReader& row) {
            return Room{row.integer("业务单编号"), row.text("房间号"),    row.text("客人姓名"), row.text("开房时间"),
                        row.text("退房时间"),     row.text("计费方式"), row.value("打印位置")};
        });
        if (!read.ok() || !read.value)
            return {false, read.ok() ? QStringLiteral("check-out line gone") : read.error};
        const Room& room = *read.value;
        // Only the button's own end is written, so the stay that stands afterwards runs from it
        // to the other end as stored: the count and the log take that end, never the other
        // picker, which the clerk may have moved without pressing its button.
        const QString newIn = checkInButton ? in : room.checkIn;
        // Stored 08:00 to 12:00 with the pickers at 09:00 and 14:00: the check-in button gives
        // 09:00 to 12:00, the check-out button 08:00 to 14:00.
        const QString newOut = checkInButton ? room.checkOut : out;
        // A comparison of texts, which follows time only while both have the same fixed-width form
        // with the largest unit first. Equal times pass.
        if (newOut < newIn)
            return {true, QString()};
        // Matched by the check-in time as stored, not the new one, since the rzjl row still
        // carries the old time.
        const auto record = readRecord(main, room, false);
        if (!record.ok() || !record.value)
            return {false, record.ok() ? QStringLiteral("no check-in record") : record.error};
        const Result<ChargedCountBase> base = loadChargedCountBase(main);
        if (!base.ok())
            return {false, base.error};
        // Both ends are read back from their texts, so the count rests on exactly what is stored.
        // An unreadable stored end stops here, before the first write.
        const auto countedIn = DateTimeText::wallClock(newIn);
        const auto countedOut = DateTimeText::wallClock(newOut);
        if (!countedIn || !countedOut)
            return {false, QStringLiteral("stored time unreadable")};
        const double count = ChargedCount(room.billingMode, *countedIn, *countedOut, base.value);
        // The old check-out in the log comes from the check-in record, the old check-in from the
        // tfzk row.
        if (QString e = logChange(main, room, kSettledKind, record.value->checkOut, newIn, newOut, remark, context);
            !e.isEmpty())
            return {false, e};
        const QString column = checkInButton ? QStringLiteral("开房时间") : QStringLiteral("退房时间");
        const QString time = checkInButton ? in : out;
        // The one count is bound twice, so 系统计时 and 在住时间 end up equal.
        if (SqlResult r = runSql(main, sqlText(kSetSettledTime, column), {time, count, count, *lineKey}); !r.ok())
            return {false, r.error};
        // The last write's error is the result of the whole step; an empty one lets finish commit.
        return {false, runSql(main, sqlText(kSetRecordTime, column), {time, record.value->rid}).error};
    };
    return finish(tx, write(),
                  checkInButton ? TimeAdjustmentText::checkInChanged : TimeAdjustmentText::checkOutChanged,
                  "settled room time", context.messages);
}

// Works like the settled case without a count: the same time goes to the krrzk row and to its rzjl
// record, and neither is kept without the other.
AdjustmentResult AdjustInHouseCheckIn(const QSqlDatabase& main, std::optional<qint64> roomRowKey,
                                      const QDateTime& checkIn, const QString& remark,
                                      const AdjustmentContext& context)
{
    if (!roomRowKey)
        return {};
    TransactionGuard tx(main);
    const auto write = [&]() -> TimeWritten {
        if (!tx.begun())
            return {false, tx.error()};
        if (!checkIn.isValid())
            return {true, QString()};
        const QString in = DateTimeText::format(checkIn);
        const auto read = readFirstRow(runSql(main, kInHouseRoom, {*roomRowKey}), [](RowReader& row) {
            return Room{row.integer("业务单编号"), row.text("所开房间号"), row.text("客人姓名"),
                        row.text("开房时间"),     QString(),               QString(), QVariant()};
        });
        if (!read.ok() || !read.value)
            return {false, read.ok() ? QStringLiteral("room row gone") : read.error};
        const Room& room = *read.value;
        const auto record = readRecord(main, room, true);
        if (!record.ok() || !record.value)
            return {false, record.ok() ? QStringLiteral("no check-in record") : record.error};
        const QString& end = record.value->checkOut;
        // The krrzk query yields no check-out, so the limit is the one on the check-in record; a
        // check-in equal to it passes.
        if (in > end)
            return {true, QString()};
        // The same end is given as old and new check-out, so the log row shows a change of the
        // check-in alone.
        if (QString e = logChange(main, room, kInHouseKind, end, in, end, remark, context); !e.isEmpty())
            return {false, e};
        if (SqlResult r = runSql(main, kSetRoomCheckIn, {in, *roomRowKey}); !r.ok())
            return {false, r.error};
        return {false, runSql(main, sqlText(kSetRecordTime, QStringLiteral("开房时间")), {in, record.value->rid}).error};
    };
    return finish(tx, write(), TimeAdjustmentText::checkInChanged, "in-house check-in time", context.messages);
}

// The key has to stay the krrzk rid, because AdjustInHouseCheckIn looks up its room row by that
// value.
KeyedQuery inHouseRoomsView()
{
    return {kInHouseRooms, QString(), QStringLiteral("rid"), {}};
}
