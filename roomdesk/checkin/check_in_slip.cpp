#include "roomdesk/checkin/check_in_slip.h"

#include "platform/text_format.h"
#include "schema/sql_run.h"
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

const QString kContinuedDeposit = QStringLiteral(" 见首页   ");

QString priceText(const SlipStayRoom& room, const QString& unit)
{
    return QStringLiteral("￥") + numberText(room.price) + unit;
}

QString paymentCaption(const SlipStay& stay)
{
    if (stay.paymentKind == PaymentKind::storedValueCard || stay.paymentKind == PaymentKind::pointsCard)
        return QStringLiteral("【") + stay.paymentKind + QStringLiteral("  ") + stay.memberCard + QStringLiteral("】");
    return QStringLiteral("【") + stay.paymentKind + QStringLiteral("】");
}

std::array<QString, 3> partMarks(int copy)
{
    if (copy == 1)
        return {QStringLiteral("一"), QStringLiteral("结"), QStringLiteral("账")};
    if (copy == 2)
        return {QStringLiteral("二"), QStringLiteral("会"), QStringLiteral("计")};
    return {QStringLiteral("三"), QStringLiteral("存"), QStringLiteral("根")};
}

std::vector<CheckInSlipPage> cashPages(const SlipStay& stay, const CheckInSlipContext& context,
                                       const QString& operatorTag)
{
    CheckInSlipPage header;
    header.title = context.hotelName + QStringLiteral("   宾 客 入 住 登 记 单");
    header.address = QStringLiteral("地址：") + context.hotelAddress;
    header.phone = QStringLiteral("电话：") + context.hotelPhone;
    header.paymentKind = paymentCaption(stay);
    header.stayNumber = QString::number(stay.stayNumber);
    header.guestName = stay.guestName;
    header.operatorTag = operatorTag;
    header.printTime = context.deskDate + QStringLiteral("       ") + context.deskTime;

    std::vector<CheckInSlipPage> pages;
    for (int copy = 1; copy <= context.cashSlipCopies; ++copy) {
        QString unit;
        CheckInSlipPage page = header;
        page.deposit = QStringLiteral(" ￥") + numberText(stay.deposit);
        for (const SlipStayRoom& room : stay.rooms) {
            unit = slipUnitText(room, unit);
            page.rooms.push_back({room.roomNumber, room.roomType, priceText(room, unit), room.checkInTime});
            if (int(page.rooms.size()) == kSlipRoomsPerPage) {
                pages.push_back(page);
                page.rooms.clear();
                page.deposit = kContinuedDeposit;
            }
        }
        // A stay of exactly 7 or 14 rooms ends on a full page: no empty page after it.
        if (!page.rooms.empty())
            pages.push_back(page);
    }
    return pages;
}

std::vector<SignedSlipPage> signedPages(const SlipStay& stay, const CheckInSlipContext& context)
{
    SignedSlipPage page;
    page.title = context.hotelName + QStringLiteral("  签单宾客入住登记结算单");
    page.phone = QStringLiteral("电话：") + context.hotelPhone;
    page.stayNumber = QString::number(stay.stayNumber);
    page.guestName = stay.guestName;
    page.signingUnit = stay.signingUnit;
    if (!stay.rooms.empty()) {
        page.checkInTime = stay.rooms.back().checkInTime;
        page.checkInOperator = stay.rooms.back().checkInOperator;
    }
    QString unit;
    for (const SlipStayRoom& room : stay.rooms) {
        if (int(page.rooms.size()) == kSlipRoomsPerPage)
            break;
        unit = slipUnitText(room, unit);
        page.rooms.push_back({room.roomNumber, priceText(room, unit)});
    }

    std::vector<SignedSlipPage> pages;
    for (int copy = 1; copy <= context.signedSlipCopies; ++copy) {
        page.partMarks = partMarks(copy);
        pages.push_back(page);
    }
    return pages;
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

CheckInSlipPrintout checkInSlipPages(const SlipStay& stay, const CheckInSlipContext& context,
                                     const QString& operatorTag)
{
    CheckInSlipPrintout printout;
    if (stay.paymentKind == PaymentKind::signedBill)
        printout.signedPages = signedPages(stay, context);
    else if (PaymentKind::all.contains(stay.paymentKind))
        printout.cashPages = cashPages(stay, context, operatorTag);
    return printout;
}

SlipStayResult readSlipStay(const QSqlDatabase& main, qint64 stayNumber)
{
    SlipStayResult result;
    SlipStay& stay = result.stay;
    stay.stayNumber = stayNumber;

    SqlResult stayRow = runSql(main, QString::fromUtf8(kStayRow), {stayNumber});
    if (!stayRow.ok()) {
        result.error = stayRow.error;
        return result;
    }
    if (!stayRow.query.next()) {
        result.error = QStringLiteral("no stay row for %1").arg(stayNumber);
        return result;
    }
    stay.guestName = stayRow.query.value(0).toString();
    stay.paymentKind = stayRow.query.value(1).toString();
    stay.deposit = stayRow.query.value(2).toDouble();
    stay.memberCard = stayRow.query.value(3).toString();
    stay.signingUnit = stayRow.query.value(4).toString();

    SqlResult rooms = runSql(main, QString::fromUtf8(kRoomRows), {stayNumber});
    if (!rooms.ok()) {
        result.error = rooms.error;
        return result;
    }
    while (rooms.query.next()) {
        const QSqlQuery& q = rooms.query;
        stay.rooms.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                              q.value(3).toString(), q.value(4).toDouble(), q.value(5).toString(),
                              q.value(6).toString(), std::nullopt});
    }

    std::map<QString, std::optional<SlipRoomType>> types;
    for (SlipStayRoom& room : stay.rooms) {
        auto known = types.find(room.roomType);
        if (known == types.end()) {
            SqlResult type = runSql(main, QString::fromUtf8(kRoomType), {room.roomType});
            if (!type.ok()) {
                result.error = type.error;
                return result;
            }
            std::optional<SlipRoomType> found;
            if (type.query.next())
                found = SlipRoomType{type.query.value(0).toInt(), type.query.value(1).toDouble(),
                                     type.query.value(2).toDouble(), type.query.value(3).toDouble()};
            known = types.emplace(room.roomType, found).first;
        }
        room.type = known->second;
    }
    return result;
}
