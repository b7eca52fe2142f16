#include "roomdesk/checkin/check_in_slip.h"

#include "platform/text_format.h"
#include "roomdesk/core/slip_print_report.h"
#include "schema/row_reader.h"
#include "schema/vocabulary.h"

#include <map>

namespace {

constexpr auto kStayRow =
    R"(SELECT "客人姓名", "付款方式", "预收款", "会员卡号", "签单单位"
       FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kRoomRows =
    R"(SELECT "所开房间号", "房间类型", "开房价", "计费方式", "预住时间", "开房时间", "开房操作员"
       FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid")";
constexpr auto kRoomType =
    R"(SELECT "计费规则", "计时1", "计时3", "计时5" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid" LIMIT 1)";

// "￥" + price + unit, the unit carried from room to room as slipUnitText says, starting from
// the memory and leaving it at the last room's unit.
std::vector<QString> priceTexts(const SlipStay& stay, QString* unitMemory = nullptr)
{
    std::vector<QString> prices;
    QString unit = unitMemory ? *unitMemory : QString();
    for (const SlipStayRoom& room : stay.rooms) {
        unit = slipUnitText(room, unit);
        prices.push_back(QStringLiteral("￥") + numberText(room.price) + unit);
    }
    if (unitMemory)
        *unitMemory = unit;
    return prices;
}

QString paymentCaption(const SlipStay& stay)
{
    if (stay.paymentKind == PaymentKind::storedValueCard || stay.paymentKind == PaymentKind::pointsCard)
        return QStringLiteral("【") + stay.paymentKind + QStringLiteral("  ") + stay.memberCard + QStringLiteral("】");
    return QStringLiteral("【") + stay.paymentKind + QStringLiteral("】");
}

CheckInSlip cashSlip(const SlipStay& stay, const CheckInSlipContext& context, const QString& operatorTag,
                     QString* unitMemory)
{
    CheckInSlip slip;
    slip.hotel = context.hotel;
    slip.paymentKind = paymentCaption(stay);
    slip.stayNumber = QString::number(stay.stayNumber);
    slip.operatorName = operatorTag;
    slip.guestName = stay.guestName;
    slip.deposit = QStringLiteral(" ￥") + numberText(stay.deposit);
    slip.printTime = context.deskDate + QStringLiteral("       ") + context.deskTime;
    const std::vector<QString> prices = priceTexts(stay, unitMemory);
    for (std::size_t i = 0; i < stay.rooms.size(); ++i) {
        const SlipStayRoom& room = stay.rooms[i];
        slip.rooms.push_back({room.roomNumber, room.roomType, prices[i], room.checkInTime});
    }
    return slip;
}

SignedForm signedForm(const SlipStay& stay, const CheckInSlipContext& context, QString* unitMemory)
{
    SignedForm form;
    form.hotel = context.hotel;
    form.stayNumber = QString::number(stay.stayNumber);
    form.guestName = stay.guestName;
    form.signingUnit = stay.signingUnit;
    if (!stay.rooms.empty()) {
        form.checkInTime = stay.rooms.back().checkInTime;
        form.checkInOperator = stay.rooms.back().checkInOperator;
    }
    // Every room: the form's seven lines take the first seven.
    const std::vector<QString> prices = priceTexts(stay, unitMemory);
    for (std::size_t i = 0; i < stay.rooms.size(); ++i)
        form.rooms.push_back({stay.rooms[i].roomNumber, prices[i]});
    return form;
}

}  // namespace

QString slipUnitText(const SlipStayRoom& room, const QString& previous)
{
    if (room.billingMode == BillingMode::byDay)
        return QStringLiteral("元/天");
    if (room.billingMode != BillingMode::byHour || !room.type)
        return previous;
    const SlipRoomType& type = *room.type;
    if (type.rule == 2) {
        double hours = type.hours1;
        for (double candidate : {type.hours1, type.hours3, type.hours5}) {
            if (candidate == room.plannedStay) {
                hours = candidate;
                break;
            }
        }
        return QStringLiteral("元/") + numberText(hours) + QStringLiteral("小时");
    }
    if (type.rule == 1)
        return QStringLiteral("元/小时");
    return previous;
}

CheckInSlipPrintout fillCheckInSlip(const SlipStay& stay, const CheckInSlipContext& context,
                                    const QString& operatorTag, QString* unitMemory)
{
    CheckInSlipPrintout printout;
    if (stay.paymentKind == PaymentKind::signedBill) {
        printout.signedForm = signedForm(stay, context, unitMemory);
        printout.copies = context.copies.signedBillSlips;
    } else if (PaymentKind::all.contains(stay.paymentKind)) {
        printout.slip = cashSlip(stay, context, operatorTag, unitMemory);
        printout.copies = context.copies.cashCheckInSlip;
    }
    return printout;
}

CheckInSlipPrintout fillAddedRoomsOverprint(const SlipStay& stay, const std::vector<AddedRoomLine>& added,
                                            const CheckInSlipContext& context)
{
    CheckInSlipPrintout printout;
    if (stay.paymentKind != PaymentKind::signedBill)
        return printout;
    // The line comes from the record, not from the room's place in the table: after a
    // check-out or a room change the two no longer agree.
    const std::vector<QString> prices = priceTexts(stay);
    SignedFormAddedRooms overprint;
    for (const AddedRoomLine& line : added) {
        if (line.printPlace < 1 || line.printPlace > kSlipRoomsPerPage)
            continue;
        for (std::size_t i = stay.rooms.size(); i-- > 0;) {
            if (stay.rooms[i].roomNumber == line.roomNumber) {
                overprint.lines[std::size_t(line.printPlace - 1)] = SignedFormRoom{line.roomNumber, prices[i]};
                break;
            }
        }
    }
    printout.addedRooms = overprint;
    printout.copies = context.copies.signedBillSlips;
    return printout;
}

QString printCheckInSlip(SlipPrintReport& report, const CheckInSlipPrintout& printout)
{
    if (printout.slip)
        return report.print(*printout.slip, printout.copies).error;
    if (printout.signedForm)
        return report.print(*printout.signedForm, printout.copies).error;
    if (printout.addedRooms)
        return report.print(*printout.addedRooms, printout.copies).error;
    return {};
}

Result<SlipStay> readSlipStay(const QSqlDatabase& main, qint64 stayNumber)
{
    using Read = Result<SlipStay>;
    const auto stayRow = readFirstRow(runSql(main, kStayRow, {stayNumber}), [stayNumber](RowReader& row) {
        return SlipStay{stayNumber,           row.text("客人姓名"), row.text("付款方式"), row.number("预收款"),
                        row.text("会员卡号"), row.text("签单单位"), {}};
    });
    if (!stayRow.ok())
        return Read::failure(stayRow.error);
    if (!stayRow.value)
        return Read::failure(QStringLiteral("no stay row for %1").arg(stayNumber));
    SlipStay stay = *stayRow.value;

    auto rooms = readRows(runSql(main, kRoomRows, {stayNumber}), [](RowReader& row) {
        return SlipStayRoom{row.text("所开房间号"), row.text("房间类型"), row.number("开房价"),
                            row.text("计费方式"),   row.number("预住时间"), row.text("开房时间"),
                            row.text("开房操作员"), std::nullopt};
    });
    if (!rooms.ok())
        return Read::failure(rooms.error);
    stay.rooms = std::move(rooms.value);
    if (const QString error = readSlipRoomTypes(main, stay.rooms); !error.isEmpty())
        return Read::failure(error);
    return {stay, QString()};
}

QString readSlipRoomTypes(const QSqlDatabase& main, std::vector<SlipStayRoom>& rooms)
{
    std::map<QString, std::optional<SlipRoomType>> types;
    PreparedStatement typeRow(main, kRoomType);
    for (SlipStayRoom& room : rooms) {
        auto known = types.find(room.roomType);
        if (known == types.end()) {
            const auto type = readFirstRow(typeRow, {room.roomType}, [](RowReader& row) {
                return SlipRoomType{int(row.integer("计费规则")), row.number("计时1"), row.number("计时3"),
                                    row.number("计时5")};
            });
            if (!type.ok())
                return type.error;
            known = types.emplace(room.roomType, type.value).first;
        }
        room.type = known->second;
    }
    return {};
}
