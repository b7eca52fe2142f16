/*
 * Extends a room's planned stay and re-issues its key card. Both services start from the room's
 * number, refuse or skip early, and read the same stay row through one shared query. The extension
 * then changes the tile, the stay row and the check-in record inside one transaction. The re-issue
 * only reads the stay, shows the validity worked out from it, and adds one log row. Errors travel
 * up as step-named text, and the public functions turn them into an outcome and a message.
 */
#include "roomdesk/checkin/stay_extension.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkin/key_card_validity.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>
#include <optional>

namespace {

// The window binds the occupied state to the placeholder, so a room whose state changes drops out
// at the next re-read.
constexpr auto kOccupiedRoomTiles =
    R"(SELECT "rid", "客房号", "客房图1", "客房图2", "客房图3" FROM "kfztk" WHERE "客房状态" = ?)";
constexpr auto kRoomStayRows =
    R"(SELECT "rid", "业务单编号", "开房时间", "预住时间", "计费方式" FROM "krrzk" WHERE "所开房间号" = ?)";
// If a room has several stay rows, the lowest rid is taken on every call, so extension and
// re-issue work on the same row.
constexpr auto kStayRoom =
    R"(SELECT "rid", "业务单编号", "开房时间", "计费方式", "预住时间" FROM "krrzk"
       WHERE "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
// The due mark goes back to the picture the check-in gives the billing mode.
constexpr auto kClearDueMark =
    R"(UPDATE "kfztk" SET "开关4" = 0, "开关3" = 0, "客房图3" = ? WHERE "客房号" = ?)";
constexpr auto kSetRoomStay = R"(UPDATE "krrzk" SET "预住时间" = ? WHERE "rid" = ?)";
// The record is found by stay number, check-in time and room together, because one stay number can
// cover several rooms.
constexpr auto kSetRecordStay =
    R"(UPDATE "rzjl" SET "预住时间" = ? WHERE "业务单编号" = ? AND "开房时间" = ? AND "所开房间号" = ?)";
constexpr auto kCardWriter = R"(SELECT "是否有刷卡机" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kDayHours = R"(SELECT "时间一", "时间二" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";

struct StayRoom {
    qint64 rid = 0;
    qint64 stayNumber = 0;
    QString checkInTime;
    QString billingMode;
    double plannedStay = 0;
};

// Gives three results the callers must tell apart: an error, no row for the room, or the row
// itself. Test ok() before looking at the optional.
Result<std::optional<StayRoom>> readStayRoom(const QSqlDatabase& main, const QString& room)
{
    return readFirstRow(runSql(main, kStayRoom, {room}), [](RowReader& row) {
        return StayRoom{row.integer("rid"), row.integer("业务单编号"), row.text("开房时间"), row.text("计费方式"),
                        row.number("预住时间")};
    });
}

// The three rows together: a failure leaves the room row and its record agreeing.
QString writeExtension(const QSqlDatabase& main, const QString& room, int extension)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return StepFailure{"begin", tx.error()}.text();
    // Read inside the transaction, not before it, so the planned stay being added to belongs to
    // the same unit of work as the updates that replace it.
    const auto read = readStayRoom(main, room);
    if (!read.ok())
        return StepFailure{"read room row", read.error}.text();
    if (!read.value)
        return QString();
    const StayRoom& stay = *read.value;
    const bool hourly = stay.billingMode == BillingMode::byHour;
    const QByteArray picture = statePictureBytes(hourly ? StatePicture::DueToLeave : StatePicture::NormalStay);
    if (SqlResult r = runSql(main, kClearDueMark, {picture, room}); !r.ok())
        return StepFailure{"room state row", r.error}.text();
    // Rounding comes before the addition, with halves going to the even number: 2.5 extended by 1
    // gives 2 + 1 = 3, while 3.5 extended by 1 gives 4 + 1 = 5. The same sum goes into both rows
    // below, which keeps them equal.
    const double planned = roundHalfEven(stay.plannedStay) + extension;
    if (SqlResult r = runSql(main, kSetRoomStay, {planned, stay.rid}); !r.ok())
        return StepFailure{"room row", r.error}.text();
    // No record of this room and time: the room row alone changes.
    if (SqlResult r = runSql(main, kSetRecordStay, {planned, stay.stayNumber, stay.checkInTime, room}); !r.ok())
        return StepFailure{"check-in record", r.error}.text();
    if (!tx.commit())
        return StepFailure{"commit", tx.error()}.text();
    return QString();
}

}  // namespace

RoomServiceResult extendStay(HotelDb& db, const QString& room, int extension, MessageService& messages)
{
    if (room.isEmpty())
        return {RoomServiceOutcome::Skipped, QString()};
    // Zero and negative extensions stop here, before the database is touched, so this path can
    // never shorten a stay.
    if (extension < 1) {
        messages.info(StayExtensionText::tooShort);
        return {RoomServiceOutcome::Refused, QString()};
    }
    if (const QString error = writeExtension(db.main(), room, extension); !error.isEmpty()) {
        qWarning() << "stay extension" << room << error;
        messages.info(StayExtensionText::failed);
        return {RoomServiceOutcome::Failed, error};
    }
    return {RoomServiceOutcome::Done, QString()};
}

RoomServiceResult reissueKeyCard(HotelDb& db, const KeyCardReissue& reissue, const SystemClock& clock,
                                 MessageService& messages)
{
    // Logs the step, shows the database text and builds the Failed result in one place, so that
    // each error exit below is a single return.
    auto failed = [&](const char* step, const QString& error) {
        qWarning() << "key-card re-issue" << reissue.room << step << error;
        messages.info(databaseFailureText(error));
        return RoomServiceResult{RoomServiceOutcome::Failed, StepFailure{step, error}.text()};
    };
    if (reissue.room.isEmpty())
        return {RoomServiceOutcome::Skipped, QString()};
    // Asked of the settings database, unlike the other reads here, which go to the main one. It
    // comes before the stay is read, so a workstation without a writer does no further work.
    const Result<QVariant> writer = queryScalar(db.settings(), kCardWriter, "是否有刷卡机");
    if (!writer.ok())
        return failed("card writer", writer.error);
    if (writer.value.toInt() != 1)
        return {RoomServiceOutcome::Skipped, QString()};

    const auto read = readStayRoom(db.main(), reissue.room);
    if (!read.ok())
        return failed("room row", read.error);
    if (!read.value)
        return {RoomServiceOutcome::Skipped, QString()};
    const StayRoom& stay = *read.value;
    struct DayHours {
        int dayStart = 0;
        int checkOut = 0;
    };
    const auto hours = readFirstRow(runSql(db.main(), kDayHours), [](RowReader& row) {
        return DayHours{int(row.integer("时间一")), int(row.integer("时间二"))};
    });
    if (!hours.ok())
        return failed("base data", hours.error);
    // With no base-data row both hours are 0, and the validity is still worked out from them.
    const DayHours dayHours = hours.value.value_or(DayHours{});

    const KeyCardValidity validity =
        keyCardValidity(stay.checkInTime, stay.billingMode, stay.plannedStay, dayHours.dayStart, dayHours.checkOut);
    // The box comes before the log row, so the operator has already seen the validity if the
    // insert then fails. The row stores the same start and end that were shown.
    messages.info(KeyCardPrompt::insertCard(reissue.room, validity));
    SqlResult logged = insertRow(db.main(), DbFile::Main, QStringLiteral("bkjl"),
        {{QStringLiteral("业务单编号"), stay.stayNumber},
         {QStringLiteral("房间号"), reissue.room},
         {QStringLiteral("补刷卡原因"), reissue.reason},
         {QStringLiteral("补刷卡时间"), DateTimeText::format(clock.now())},
         {QStringLiteral("补刷卡操作员"), reissue.operatorTag},
         {QStringLiteral("卡起始时间"), validity.start},
         {QStringLiteral("卡失效时间"), validity.end}});
    if (!logged.ok())
        return failed("re-issue log", logged.error);
    return {RoomServiceOutcome::Done, QString()};
}

KeyedQuery stayExtensionRoomsView()
{
    return {kOccupiedRoomTiles, QStringLiteral(R"("客房号")"), QStringLiteral("客房号"), {}};
}

// Bound to a room number by the window, which refilters it each time the current room changes.
KeyedQuery stayExtensionStayRoomView()
{
    return {kRoomStayRows, QString(), QStringLiteral("rid"), {}};
}
