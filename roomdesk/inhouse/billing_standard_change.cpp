/*
 * Reads the billing terms of an occupied room, works out what the mode, price and package boxes
 * show for it, and writes a chosen change. The box functions touch no database: they take a room
 * and return new boxes, which the caller finally hands to changeBillingStandard. That function
 * reads the room, checks the change and asks the user before any transaction is open; writeChange
 * then reads the room again inside the transaction. Failures travel as return values, with a
 * refusal, shown in its own words, kept apart from a technical error.
 */
#include "roomdesk/inhouse/billing_standard_change.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/core/stay_fee_loader.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

// The lowest rid wins when a room has several rows. The update of the stay room picks its row by
// MIN("rid") for the same room, so the row read is the row changed; keep the two in step.
constexpr auto kStayRoom =
    R"(SELECT "业务单编号", "开房时间", "预住时间", "计费方式", "开房价", "房间类型" FROM "krrzk"
       WHERE "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
// The %1 takes either the planned-stay assignment or nothing. Bound values must follow that order:
// price, mode, hours if present, then the keys.
constexpr auto kSetRecord =
    R"(UPDATE "rzjl" SET "开房价" = ?, "计费方式" = ?%1
       WHERE "rid" = (SELECT MIN("rid") FROM "rzjl" WHERE "业务单编号" = ? AND "开房时间" = ? AND "所开房间号" = ?))";
constexpr auto kSetStayRoom =
    R"(UPDATE "krrzk" SET "开房价" = ?, "计费方式" = ?%1
       WHERE "rid" = (SELECT MIN("rid") FROM "krrzk" WHERE "所开房间号" = ?))";
constexpr auto kPlannedStay = R"(, "预住时间" = ?)";
// The due mark starts again as a check-in of that mode starts it: an hourly room is due at
// once, a day room when its days are up (the fee monitor sets it then).
constexpr auto kSetRoomPictures =
    R"(UPDATE "kfztk" SET "客房图1" = ?, "客房图3" = ?, "开关3" = 0 WHERE "客房号" = ? AND "客房状态" = ?)";

// Zero-based positions in bandEnds and bandCharges.
constexpr int kPackageBands[] = {0, 2, 4};  // 计时1, 计时3, 计时5

// A room without a type has no rule, so it fails this test for every number.
bool hasRule(const BillingRoom& room, int rule)
{
    return room.type && room.type->rule == rule;
}

// Whatever is not the day mode, an empty text included, is shown as hourly.
QString shownMode(const QString& billingMode)
{
    return billingMode == BillingMode::byDay ? BillingMode::byDay : BillingMode::byHour;
}

BillingBoxes boxesFor(const BillingRoom& room, const QString& mode)
{
    // Starts at the room's own price with no package selected; callers replace these where a
    // package applies.
    BillingBoxes boxes{mode, room.openingPrice, false, -1};
    boxes.packagesShown = hasRule(room, 2) && mode == BillingMode::byHour;
    return boxes;
}

QString describe(double price, const QString& unit)
{
    return numberText(price) + QStringLiteral(" 元/") + unit;
}

// Its billed hours already at the ceiling: the next fee pass would switch it straight back.
Result<bool> pastHourlyCeiling(const QSqlDatabase& main, const BillingRoom& room, const BillingBoxes& boxes,
                               const QString& deskNow)
{
    // The ceiling concerns only hourly billing under rule 1. Day billing, other rules and rooms
    // without a stay pass before the fee base is loaded.
    if (boxes.mode != BillingMode::byHour || !hasRule(room, 1) || !room.inStay)
        return {false, QString()};
    const Result<StayFeeBase> base = loadStayFeeBase(main);
    if (!base.ok())
        return Result<bool>::failure(base.error);
    const auto checkIn = DateTimeText::wallClock(room.checkInTime);
    const auto now = DateTimeText::wallClock(deskNow);
    // If either text yields no clock time, the check answers no and the change may go on.
    if (!checkIn || !now)
        return {false, QString()};
    // Reaching the ceiling is enough: with a ceiling of 8, 8 billed hours are refused and 7 pass.
    return {StayFeeRule::billedHours(*checkIn, *now, room.type->rule1Rounding) >= base.value.hourlyCeiling, QString()};
}

Written writeChange(const QSqlDatabase& main, const QString& roomNumber, const BillingBoxes& boxes,
                    const ChangeContext& context)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    // The row as it is under the write lock: the log's old terms and the record's key.
    const Result<BillingRoom> read = readBillingRoom(main, roomNumber);
    if (!read.ok())
        return failedStep("read room", read.error);
    const BillingRoom& room = read.value;
    const std::vector<BillingPackage> packages = billingPackages(room);
    // The index is tested against the packages just read, since the type may have changed after
    // the boxes were filled.
    const bool withPackage = boxes.packagesShown && boxes.package >= 0 && size_t(boxes.package) < packages.size();

    QVariantList values{boxes.price, boxes.mode};
    if (withPackage)
        values << packages[size_t(boxes.package)].hours;
    const QString plannedStay = withPackage ? QString::fromUtf8(kPlannedStay) : QString();
    if (room.inStay) {
        // Copied because the two updates end in different keys. The second one appends its key to
        // values itself, so it has to come last.
        QVariantList recordValues = values;
        recordValues << room.stayNumber << room.checkInTime << roomNumber;
        if (SqlResult r = runSql(main, sqlText(kSetRecord, plannedStay), recordValues); !r.ok())
            return failedStep("check-in record", r.error);
        if (SqlResult r = runSql(main, sqlText(kSetStayRoom, plannedStay), values << roomNumber); !r.ok())
            return failedStep("stay room", r.error);
    }

    const bool hourly = boxes.mode == BillingMode::byHour;
    // The occupied state in the condition makes this update a test as well: no affected row means
    // the room has left that state, and the return then comes before the commit.
    SqlResult pictures = runSql(main, kSetRoomPictures,
        {statePictureBytes(hourly ? StatePicture::HourlyRoom : StatePicture::DailyRoom),
         statePictureBytes(hourly ? StatePicture::DueToLeave : StatePicture::NormalStay), roomNumber,
         RoomState::occupied});
    if (!pictures.ok())
        return failedStep("room pictures", pictures.error);
    // Checked out at another desk since the list was read.
    if (pictures.query.numRowsAffected() == 0)
        return {RoomStateText::changed, QString()};

    // The room was read before the updates, so it still holds the old terms. A day room at 180
    // moved to a six-hour package at 90 is logged as "180 元/天  -->  90 元/6小时房".
    SqlResult log = insertRow(main, DbFile::Main, QStringLiteral("bgjl"),
        {{QStringLiteral("变更时间"), DateTimeText::format(context.systemClock.now())},
         {QStringLiteral("变更业务单"), room.stayNumber},
         {QStringLiteral("变更内容"), QStringLiteral("房间号：") + roomNumber + QStringLiteral("     计时计费方式：")
                                          + currentBillingDescription(room) + QStringLiteral("  -->  ")
                                          + newBillingDescription(room, boxes)},
         {QStringLiteral("操作员"), context.operatorTag},
         {QStringLiteral("变更备注"), QStringLiteral(" ")}});
    if (!log.ok())
        return failedStep("change log", log.error);
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

}  // namespace

QString BillingStandardText::question(const QString& room, const QString& newDescription)
{
    return QStringLiteral("确定将在住房间 ") + room + QStringLiteral(" 的计时计费方式调整为:         ")
        + QStringLiteral("\n\r\n\r") + newDescription + QStringLiteral(" ？ ") + QStringLiteral("\n\r\n\r");
}

// Finding no stay is a success, not a failure: the result then has only the room number set and
// inStay false. Callers must test inStay before relying on the other fields.
Result<BillingRoom> readBillingRoom(const QSqlDatabase& main, const QString& room)
{
    BillingRoom read;
    read.room = room;
    const auto stayRoom = readFirstRow(runSql(main, kStayRoom, {room}), [&room](RowReader& row) {
        return BillingRoom{room,
                           true,
                           row.integer("业务单编号"),
                           row.text("开房时间"),
                           row.number("预住时间"),
                           row.text("计费方式"),
                           row.number("开房价"),
                           row.text("房间类型"),
                           std::nullopt};
    });
    if (!stayRoom.ok())
        return Result<BillingRoom>::failure(stayRoom.error);
    if (!stayRoom.value)
        return {read, QString()};
    read = *stayRoom.value;
    // A missing type is no error either; it leaves type empty, which means no rule and no
    // packages.
    const Result<std::optional<StayFeeRoomType>> type = loadStayFeeRoomType(main, read.roomType);
    if (!type.ok())
        return Result<BillingRoom>::failure(type.error);
    read.type = type.value;
    return {read, QString()};
}

std::vector<BillingPackage> billingPackages(const BillingRoom& room)
{
    std::vector<BillingPackage> packages;
    if (!room.type)
        return packages;
    // The position in the returned list is what BillingBoxes::package holds, so package 1 stands
    // for band 2 and package 2 for band 4.
    for (int band : kPackageBands) {
        const double hours = room.type->bandEnds[size_t(band)];
        packages.push_back({hours, room.type->bandCharges[size_t(band)], numberText(hours) + QStringLiteral("小时房")});
    }
    return packages;
}

BillingBoxes billingBoxesOnShow(const BillingRoom& room)
{
    BillingBoxes boxes = boxesFor(room, shownMode(room.billingMode));
    // Here the first package's charge replaces the room's own price, unlike in billingBoxesOnPick.
    if (boxes.packagesShown)
        return billingBoxesOnPackage(room, boxes, 0);
    return boxes;
}

BillingBoxes billingBoxesOnPick(const BillingRoom& room)
{
    BillingBoxes boxes = boxesFor(room, shownMode(room.billingMode));
    if (!boxes.packagesShown)
        return boxes;
    boxes.package = 0;
    const std::vector<BillingPackage> packages = billingPackages(room);
    for (size_t i = 0; i < packages.size(); ++i) {
        // An exact comparison works for hours stored by a change made here, as they are copied
        // from the package. With packages of 3, 6 and 12 hours, a planned stay of 6 selects index
        // 1 and one of 5 keeps index 0. The first of equal packages wins.
        if (packages[i].hours == room.plannedStay) {
            boxes.package = int(i);
            break;
        }
    }
    return boxes;  // at the room's own price, whichever package it is
}

// Starts again from the room, so a price set in earlier boxes is dropped: day mode brings back the
// opening price, and hourly mode with packages takes the first package's charge.
BillingBoxes billingBoxesOnMode(const BillingRoom& room, const QString& mode)
{
    BillingBoxes boxes = boxesFor(room, mode);
    if (boxes.packagesShown)
        return billingBoxesOnPackage(room, boxes, 0);
    return boxes;
}

BillingBoxes billingBoxesOnPackage(const BillingRoom& room, const BillingBoxes& boxes, int package)
{
    const std::vector<BillingPackage> packages = billingPackages(room);
    // Hidden packages or an index out of range leave the boxes as they were, so a selection of -1
    // can be passed in.
    if (!boxes.packagesShown || package < 0 || size_t(package) >= packages.size())
        return boxes;
    BillingBoxes chosen = boxes;
    chosen.package = package;
    chosen.price = packages[size_t(package)].charge;
    return chosen;
}

QString currentBillingDescription(const BillingRoom& room)
{
    if (room.billingMode == BillingMode::byDay)
        return describe(room.openingPrice, BillingMode::byDay);
    if (hasRule(room, 1))
        return describe(room.openingPrice, BillingMode::byHour);
    // For package rooms the unit carries the hours: a planned stay of 6 that matches a band at
    // price 90 gives "90 元/6小时". Without a match the first band's hours are named, and without a
    // type 0.
    double hours = 0;
    if (room.type) {
        hours = room.type->bandEnds[0];
        for (int band : kPackageBands) {
            if (room.type->bandEnds[size_t(band)] == room.plannedStay) {
                hours = room.plannedStay;
                break;
            }
        }
    }
    return describe(room.openingPrice, numberText(hours) + BillingMode::byHour);
}

QString newBillingDescription(const BillingRoom& room, const BillingBoxes& boxes)
{
    if (boxes.mode == BillingMode::byDay)
        return describe(boxes.price, BillingMode::byDay);
    if (hasRule(room, 1))
        return describe(boxes.price, BillingMode::byHour);
    // The package's text already includes its hours, so nothing is added to it as in
    // currentBillingDescription.
    const std::vector<BillingPackage> packages = billingPackages(room);
    const bool shown = boxes.packagesShown && boxes.package >= 0 && size_t(boxes.package) < packages.size();
    return describe(boxes.price, shown ? packages[size_t(boxes.package)].text : QString());
}

ChangeResult changeBillingStandard(const QSqlDatabase& main, const QString& roomNumber, const BillingBoxes& boxes,
                                   const QString& deskNow, const ChangeContext& context)
{
    // Shows the text and also returns it, so the caller need not show it again.
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return ChangeResult{OperationOutcome::Refused, text, QString()};
    };
    // With no room chosen there is nothing to explain, so this refusal shows no message.
    if (roomNumber.isEmpty())
        return {OperationOutcome::Refused, QString(), QString()};
    if (!validAmounts({boxes.price}))
        return refuse(databaseFailureText(AmountText::invalid));
    const Result<BillingRoom> room = readBillingRoom(main, roomNumber);
    if (!room.ok())
        return refuse(databaseFailureText(room.error));
    // Checked before the question, so the user is not asked to confirm a change that would then be
    // refused.
    const Result<bool> past = pastHourlyCeiling(main, room.value, boxes, deskNow);
    if (!past.ok())
        return refuse(databaseFailureText(past.error));
    if (past.value)
        return refuse(BillingStandardText::pastHourlyCeiling);

    const QString question = BillingStandardText::question(roomNumber, newBillingDescription(room.value, boxes));
    if (context.messages.question(question) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};

    // No transaction is held open while the question waits. The room may change meanwhile, which
    // is why writeChange does not take over the reading made above.
    const Written written = writeChange(main, roomNumber, boxes, context);
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.error.isEmpty()) {
        // The failed step goes to the log and the result, while the user sees only the general
        // failure text.
        qWarning() << "billing standard change" << roomNumber << written.error;
        context.messages.info(BillingStandardText::failed);
        return {OperationOutcome::Failed, BillingStandardText::failed, written.error};
    }
    context.messages.info(BillingStandardText::succeeded);
    return {OperationOutcome::Committed, QString(), QString()};
}
