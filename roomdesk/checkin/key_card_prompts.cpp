/*
 * Walks the operator through making guest cards by showing message boxes. Both entry points first
 * read the workstation's card-writer setting and stop silently without one. promptKeyCards then
 * asks once for the whole stay and takes its rooms from the check-in records, while
 * promptKeyCardsPerRoom asks for each room the caller passes in. The day hours are read once per
 * call and go with each room's times into keyCardValidity, whose result fills the box.
 */
#include "roomdesk/checkin/key_card_prompts.h"

#include "platform/message_service.h"
#include "roomdesk/checkin/key_card_validity.h"
#include "schema/database.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

#include <vector>

namespace {

constexpr auto kCardWriter = R"(SELECT "是否有刷卡机" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kDayHours = R"(SELECT "时间一", "时间二" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
// Records whose room no longer exists get no card.
constexpr auto kCardRooms =
    R"(SELECT "所开房间号", "开房时间", "计费方式", "预住时间" FROM "rzjl"
       WHERE "业务单编号" = ?
         AND EXISTS (SELECT 1 FROM "kfztk" WHERE "kfztk"."客房号" = "rzjl"."所开房间号")
       ORDER BY "rid")";

// Selects a constant, so a valid value means the room was found and an invalid one means no row
// matched.
constexpr auto kRoomExists = R"(SELECT 1 AS "value" FROM "kfztk" WHERE "客房号" = ? LIMIT 1)";

Result<bool> hasCardWriter(const HotelDb& db)
{
    const Result<QVariant> writer = queryScalar(db.settings(), kCardWriter, "是否有刷卡机");
    if (!writer.ok())
        return Result<bool>::failure(writer.error);
    // A settings table without a row gives an invalid value, which converts to 0 and so counts as
    // no card writer.
    return {writer.value.toInt() == 1, QString()};
}

struct DayHours {
    int dayStart = 0;  // 时间一
    int checkOut = 0;  // 时间二
};

Result<DayHours> readDayHours(const HotelDb& db)
{
    const Result<std::optional<DayHours>> read = readFirstRow(runSql(db.main(), kDayHours), [](RowReader& row) {
        return DayHours{int(row.integer("时间一")), int(row.integer("时间二"))};
    });
    if (!read.ok())
        return Result<DayHours>::failure(read.error);
    // Without a row both hours are 0: no check-in then counts as before the day start, and a card
    // not billed by the hour ends at midnight.
    return {read.value.value_or(DayHours{}), QString()};
}

}  // namespace

QString promptKeyCardsPerRoom(const HotelDb& db, const std::vector<KeyCardRoom>& rooms, MessageService& messages)
{
    const Result<bool> writer = hasCardWriter(db);
    if (!writer.ok())
        return writer.error;
    if (!writer.value)
        return QString();
    const Result<DayHours> hours = readDayHours(db);
    if (!hours.ok())
        return hours.error;
    for (const KeyCardRoom& room : rooms) {
        if (messages.question(KeyCardPrompt::question) != MessageService::Yes) {
            messages.info(KeyCardPrompt::declined);
            // Declining one room skips only that room; the question comes again for the next.
            continue;
        }
        const Result<QVariant> exists = queryScalar(db.main(), kRoomExists, "value", {room.roomNumber});
        // Boxes for earlier rooms have already been shown by now; a failed read only stops the
        // rooms that follow.
        if (!exists.ok())
            return exists.error;
        if (!exists.value.isValid())
            continue;
        const KeyCardValidity validity = keyCardValidity(room.checkInTime, room.billingMode, room.plannedStay,
                                                         hours.value.dayStart, hours.value.checkOut);
        messages.info(KeyCardPrompt::insertCard(room.roomNumber, validity));
    }
    return QString();
}

QString promptKeyCards(const HotelDb& db, qint64 stayNumber, MessageService& messages)
{
    const Result<QVariant> writer = queryScalar(db.settings(), kCardWriter, "是否有刷卡机");
    if (!writer.ok())
        return writer.error;
    if (writer.value.toInt() != 1)
        return QString();

    // One answer covers all rooms of the stay, so No shows the no-card text once and no room is
    // read.
    if (messages.question(KeyCardPrompt::question) != MessageService::Yes) {
        messages.info(KeyCardPrompt::declined);
        return QString();
    }

    const auto hours = readFirstRow(runSql(db.main(), kDayHours), [](RowReader& row) {
        return std::pair{int(row.integer("时间一")), int(row.integer("时间二"))};
    });
    if (!hours.ok())
        return hours.error;
    const auto [dayStartHour, checkOutHour] = hours.value.value_or(std::pair{0, 0});

    // Read everything first: no statement stays open while a box waits for the operator.
    const auto boxes = readRows(runSql(db.main(), kCardRooms, {stayNumber}), [&](RowReader& row) {
        const KeyCardValidity validity = keyCardValidity(row.text("开房时间"), row.text("计费方式"),
                                                         row.number("预住时间"), dayStartHour, checkOutHour);
        return KeyCardPrompt::insertCard(row.text("所开房间号"), validity);
    });
    if (!boxes.ok())
        return boxes.error;
    for (const QString& box : boxes.value)
        messages.info(box);
    return QString();
}
