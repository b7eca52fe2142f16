/*
 * Reads a settled stay from its tables into a SettledStay and turns that into the texts of two
 * printed layouts, the check-out bill and the overprint for a signed form. readSettledStay() does
 * the database work; the fillers after it work on its result alone. Both layouts get their lines
 * from billRooms(), which walks the rooms in print order and hands each line's units on to the
 * next, so the order of the rooms affects the text. A caller printing several copies can pass the
 * same units through them.
 */
#include "roomdesk/checkout/settled_bill.h"

#include "platform/text_format.h"
#include "schema/row_reader.h"
#include "schema/vocabulary.h"

#include <algorithm>
#include <map>

namespace {

// Ties of 打印位置 keep table order, so a reprint lists the lines as the first print did.
constexpr auto kCheckOutLines =
    R"(SELECT "房间号", "客人姓名", "房间类型", "计费方式", "开房价", "在住时间", "房费",
              "房间消费商品价", "服务费", "电话费", "房间设施损坏赔偿", "应收款", "开房时间", "退房时间"
       FROM "tfzk" WHERE "业务单编号" = ? ORDER BY "打印位置", "rid")";
constexpr auto kRoomType =
    R"(SELECT "计费规则", "计时1", "计时3", "计时5" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid" LIMIT 1)";
// One stay can cover several rooms, so the stay number alone would not single out a record;
// check-in time and room number narrow it to the line's own. Should several rows still match, the
// lowest rid wins.
constexpr auto kCheckInRecord =
    R"(SELECT "预住时间" FROM "rzjl"
       WHERE "业务单编号" = ? AND "开房时间" = ? AND "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kRoomCode = R"(SELECT "客房代码" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kDocument =
    R"(SELECT "结算时间", "付款方式", "会员卡号", "应收金额", "实收金额", "签单单位"
       FROM "ywdzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";

// The room type's name is needed just to look up its figures, so it travels beside the room and is
// dropped once the joins are done.
struct LineRead {
    SettledRoom room;
    QString roomType;
};

// Columns are fetched by name, so each name here must also appear in the select list of
// kCheckOutLines.
LineRead readLine(RowReader& row)
{
    LineRead line;
    SettledRoom& room = line.room;
    room.roomNumber = row.text("房间号");
    room.guestName = row.text("客人姓名");
    line.roomType = row.text("房间类型");
    room.billingMode = row.text("计费方式");
    room.price = row.number("开房价");
    room.stayTime = row.number("在住时间");
    room.roomFee = row.number("房费");
    room.goods = row.number("房间消费商品价");
    room.services = row.number("服务费");
    room.phone = row.number("电话费");
    room.damages = row.number("房间设施损坏赔偿");
    room.subtotal = row.number("应收款");
    room.checkInTime = row.text("开房时间");
    room.checkOutTime = row.text("退房时间");
    return line;
}

// The joins of every line: room type (read once per type), check-in record and room code.
QString joinLines(const QSqlDatabase& main, qint64 stayNumber, std::vector<LineRead>& lines)
{
    // A type without a row is remembered too, as an empty optional, so it is not queried again.
    // For lines of types A, B, A the type query runs twice.
    std::map<QString, std::optional<SettledRoomType>> types;
    // The three statements are prepared once and run again with new values for each line that
    // needs them.
    PreparedStatement typeRow(main, kRoomType);
    PreparedStatement recordRow(main, kCheckInRecord);
    PreparedStatement codeRow(main, kRoomCode);
    for (LineRead& line : lines) {
        SettledRoom& room = line.room;
        auto known = types.find(line.roomType);
        if (known == types.end()) {
            const auto type = readFirstRow(typeRow, {line.roomType}, [](RowReader& row) {
                return SettledRoomType{int(row.integer("计费规则")), row.number("计时1"), row.number("计时3"),
                                       row.number("计时5")};
            });
            if (!type.ok())
                return type.error;
            known = types.emplace(line.roomType, type.value).first;
        }
        room.type = known->second;

        // The values must follow the order of the placeholders in kCheckInRecord: stay number,
        // check-in time, room number.
        const auto planned = readFirstRow(recordRow, {stayNumber, room.checkInTime, room.roomNumber},
                                          [](RowReader& row) { return row.number("预住时间"); });
        if (!planned.ok())
            return planned.error;
        room.plannedStay = planned.value;

        const auto code = readFirstRow(codeRow, {room.roomNumber}, [](RowReader& row) { return row.text("客房代码"); });
        if (!code.ok())
            return code.error;
        // A room missing from kfztk is no error: its code stays empty, and billedPhoneList() skips
        // such a line.
        room.roomCode = code.value.value_or(QString());
    }
    // An empty text means success; the caller takes any other text as the failure.
    return {};
}

QString withUnit(double figure, const QString& unit)
{
    return numberText(figure) + unit;
}

}  // namespace

Result<SettledStay> readSettledStay(const QSqlDatabase& main, qint64 stayNumber)
{
    using Read = Result<SettledStay>;
    auto lines = readRows(runSql(main, kCheckOutLines, {stayNumber}), readLine);
    if (!lines.ok())
        return Read::failure(lines.error);
    if (const QString error = joinLines(main, stayNumber, lines.value); !error.isEmpty())
        return Read::failure(error);

    const auto document = readFirstRow(runSql(main, kDocument, {stayNumber}), [](RowReader& row) {
        return SettledDocument{row.text("结算时间"), row.text("付款方式"), row.text("会员卡号"),
                               row.number("应收金额"), row.number("实收金额"), row.text("签单单位")};
    });
    if (!document.ok())
        return Read::failure(document.error);

    // Neither an empty set of lines nor a missing document row is made a failure here, so the code
    // that uses the stay has to allow for both.
    SettledStay stay;
    stay.stayNumber = stayNumber;
    // Moves the rooms over in the order of the query, which is the print order that billRooms()
    // relies on. The line reads are not usable as data afterwards.
    for (LineRead& line : lines.value)
        stay.rooms.push_back(std::move(line.room));
    stay.document = document.value;
    return {std::move(stay), QString()};
}

BillUnits checkOutBillUnits(const SettledRoom& room, const BillUnits& previous)
{
    if (room.billingMode == BillingMode::byDay)
        return {QStringLiteral("元/天"), QStringLiteral("天")};
    if (room.billingMode != BillingMode::byHour)
        return previous;
    const BillUnits perHour{QStringLiteral("元/小时"), QStringLiteral("小时")};
    // A missing type is tested before its rule is read, because the optional may be empty.
    if (!room.type || room.type->rule != 2)
        return perHour;
    const SettledRoomType& type = *room.type;
    // The fallback when there is no planned stay or when it equals none of the three figures.
    double hours = type.hours1;
    if (room.plannedStay) {
        // With figures 1, 3 and 5, a planned stay of 3 gives 3 hours, while a planned stay of 4
        // matches nothing and leaves 1. The comparison is exact, with no rounding to the nearest
        // figure.
        for (double candidate : {type.hours1, type.hours3, type.hours5}) {
            if (candidate == *room.plannedStay) {
                hours = candidate;
                break;
            }
        }
    }
    return {QStringLiteral("元/") + numberText(hours) + QStringLiteral("小时"), perHour.time};
}

std::vector<BillRoom> billRooms(const SettledStay& stay, BillUnitRule rule, BillUnits* carried)
{
    std::vector<BillRoom> rooms;
    // Works on a copy; the caller's units are written back after the last line.
    BillUnits units = carried ? *carried : BillUnits{};
    for (const SettledRoom& room : stay.rooms) {
        // The rule sees the units of the line before. Under checkOutBillUnits(), a line by the day
        // followed by one billed neither way gives "天" for both, and an hourly line after them
        // changes it to "小时".
        units = rule(room, units);
        rooms.push_back({room.roomNumber, QStringLiteral("￥") + withUnit(room.price, units.price),
                         withUnit(room.stayTime, units.time), yuanText(room.roomFee), yuanText(room.goods),
                         yuanText(room.services), yuanText(room.phone), yuanText(room.damages),
                         yuanText(room.subtotal)});
    }
    // For a stay without lines this writes back the units that came in, so the next copy starts
    // from the same ones.
    if (carried)
        *carried = units;
    return rooms;
}

CheckOutBill settledCheckOutBill(const SettledStay& stay, const HotelHeader& hotel, BillUnitRule rule,
                                 BillUnits* carried)
{
    CheckOutBill bill;
    bill.hotel = hotel;
    bill.stayNumber = QString::number(stay.stayNumber);
    // The first line in print order supplies the guest name for the whole bill, even when other
    // rooms have other guests.
    if (!stay.rooms.empty())
        bill.guestName = stay.rooms.front().guestName;
    if (stay.document) {
        bill.settlementTime = stay.document->settlementTime;
        bill.totalDue = yuanText(stay.document->amountDue);
        bill.paymentKind = settledPaymentLabel(*stay.document);
    }
    bill.rooms = billRooms(stay, rule, carried);
    return bill;
}

SignedFormSettlement settledOverprint(const SettledStay& stay, BillUnitRule rule, BillUnits* carried)
{
    SignedFormSettlement overprint;
    // Every room: the form's seven lines take the first seven, further pages the rest.
    overprint.form.stayNumber = QString::number(stay.stayNumber);
    if (!stay.rooms.empty())
        overprint.form.guestName = stay.rooms.front().guestName;
    // Each bill line is split in two: room number and price go to the form, the remaining figures
    // to the overprint. Both lists grow together, so the same index means the same room in each.
    for (const BillRoom& line : billRooms(stay, rule, carried)) {
        overprint.rooms.push_back(
            {line.time, line.roomFee, line.goods, line.services, line.phone, line.damages, line.subtotal});
        overprint.form.rooms.push_back({line.roomNumber, line.price});
    }
    if (stay.document) {
        const SettledDocument& document = *stay.document;
        overprint.form.signingUnit = document.signingUnit;
        overprint.totalAmount = yuanText(document.amountDue);
        overprint.receivedAmount = yuanText(document.amountReceived);
        // What is still owed: 500 due with 300 received leaves 200, and equal amounts leave 0.
        overprint.dueAmount = yuanText(document.amountDue - document.amountReceived);
    }
    return overprint;
}

QString settledPaymentLabel(const SettledDocument& document)
{
    // For these two kinds the card number follows the kind after two spaces; the other kinds show
    // the kind alone, even if the row holds a card number.
    if (document.paymentKind == PaymentKind::storedValueCard || document.paymentKind == PaymentKind::pointsCard)
        return QStringLiteral("【") + document.paymentKind + QStringLiteral("  ") + document.memberCard +
               QStringLiteral("】");
    return QStringLiteral("【") + document.paymentKind + QStringLiteral("】");
}

QString yuanText(double amount)
{
    return QStringLiteral("￥") + numberText(amount);
}
