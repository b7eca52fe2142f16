#include "roomdesk/checkin/check_in_form.h"

#include "roomdesk/checkin/room_picking.h"
#include "roomdesk/core/signing_units.h"
#include "schema/region_codes.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kDefaults = R"(SELECT "默认押金", "酒店所在地", "凌晨房价" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kGuestHistory = R"(SELECT "姓名", "证件号码", "入住次数", "类别", "习惯", "证件类型", "性别", "籍贯", "地址"
    FROM "lskr" WHERE "姓名" = ? ORDER BY "rid")";
constexpr auto kCardOfKind = R"(SELECT "客房折扣", "姓名", "证件类型", "证件号码", "性别", "地址"
    FROM "hyzl" WHERE "会员卡号" = ? AND "性质" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kFirstCard = R"(SELECT "客房折扣", "姓名", "证件类型", "证件号码", "性别", "地址"
    FROM "hyzl" WHERE "会员卡号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kReservation = R"(SELECT "预订人姓名", "地址" FROM "ydk" WHERE "预订单号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kReservedRooms = R"(SELECT "房间号", "预住时间", "时间单位", "单价"
    FROM "ydfxk" WHERE "预订单号" = ? ORDER BY "rid")";
constexpr auto kRoomType = R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";

constexpr auto kTypePictures = R"(SELECT "房间图片", "房间图片二" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid" LIMIT 1)";

constexpr int kRegionCodeLength = 6;
constexpr int kNarrow = 377;

QString sexOf(const QString& stored)
{
    return stored == CheckInFormText::male ? CheckInFormText::male : CheckInFormText::female;
}

}  // namespace

const QStringList CheckInLists::documentKinds{
    QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("护照"), QStringLiteral("军官证"),
    QStringLiteral("学生证"), QStringLiteral("士兵证"), QStringLiteral("其他")};
const QStringList CheckInLists::nativePlaces{
    QStringLiteral("北京"), QStringLiteral("云南"), QStringLiteral("其它"), QStringLiteral("广东"),
    QStringLiteral("江浙"), QStringLiteral("福建"), QStringLiteral("东北"), QStringLiteral("河北"),
    QStringLiteral("河南"), QStringLiteral("四川"), QStringLiteral("湖南"), QStringLiteral("湖北"),
    QStringLiteral("江西"), QStringLiteral("天津"), QStringLiteral("山东"), QStringLiteral("陕西"),
    QStringLiteral("贵州"), QStringLiteral("广西"), QStringLiteral("上海"), QStringLiteral("海南"),
    QStringLiteral("安徽"), QStringLiteral("山西"), QStringLiteral("黑龙江"), QStringLiteral("内蒙"),
    QStringLiteral("新疆"), QStringLiteral("西藏"), QStringLiteral("台湾"), QStringLiteral("香港"),
    QStringLiteral("新加坡"), QStringLiteral("泰国"), QStringLiteral("美国"), QStringLiteral("日本"),
    QStringLiteral("法国"), QStringLiteral("英国"), QStringLiteral("西班牙"), QStringLiteral("越南")};
const QStringList CheckInLists::guestKinds{GuestKind::individual, GuestKind::group};
const QStringList CheckInLists::paymentKinds{PaymentKind::cash,       PaymentKind::storedValueCard,
                                             PaymentKind::signedBill, PaymentKind::creditCard,
                                             PaymentKind::cheque,     PaymentKind::pointsCard};
const QStringList CheckInLists::banks{QStringLiteral("工商银行"), QStringLiteral("中国银行"), QStringLiteral("建设银行"),
                                      QStringLiteral("农业银行"), QStringLiteral("招商银行"), QStringLiteral("发展银行")};

CheckInDefaults readCheckInDefaults(const QSqlDatabase& main)
{
    CheckInDefaults defaults;
    SqlResult read = runSql(main, QString::fromUtf8(kDefaults));
    if (!read.ok()) {
        defaults.error = read.error;
        return defaults;
    }
    if (read.query.next()) {
        defaults.deposit = read.query.value(0).toDouble();
        defaults.nativePlace = read.query.value(1).toString();
        defaults.earlyPriceOffered = read.query.value(2).toInt() == 1;
    }
    return defaults;
}

bool takesDeposit(const QString& paymentKind)
{
    return paymentKind != PaymentKind::signedBill;
}

void RunningDeposit::movedIn(double estimate, const QString& paymentKind)
{
    if (takesDeposit(paymentKind))
        m_value += estimate;
}

void RunningDeposit::movedOut(double estimate, const QString& paymentKind)
{
    if (takesDeposit(paymentKind))
        m_value -= estimate;
}

PaymentPanel paymentPanel(const QString& kind)
{
    PaymentPanel panel;
    if (kind == PaymentKind::cash) {
        panel.deposit = 100;
        panel.rate = 100;
    } else if (kind == PaymentKind::signedBill) {
        panel.depositShown = false;
        panel.deposit = 0;
        panel.signingUnitShown = true;
        panel.rate = 100;
    } else if (kind == PaymentKind::creditCard || kind == PaymentKind::cheque) {
        panel.sharedEntryShown = true;
        panel.sharedEntryCleared = true;
        panel.sharedEntryLabel =
            kind == PaymentKind::creditCard ? CheckInFormText::cardNumberLabel : CheckInFormText::accountLabel;
        panel.bankShown = true;
        panel.bankReset = true;
        panel.rate = 100;
        panel.addressWidth = kNarrow;
        panel.remarkWidth = kNarrow;
    } else if (kind == PaymentKind::pointsCard) {
        panel.sharedEntryShown = true;
        panel.sharedEntryCleared = true;
        panel.sharedEntryLabel = CheckInFormText::cardNumberLabel;
        panel.addressWidth = kNarrow;
    } else if (kind == PaymentKind::storedValueCard) {
        panel.opensCardCheck = true;
    } else {
        panel = paymentPanel(PaymentKind::cash);
        panel.known = false;
    }
    return panel;
}

PaymentPanel storedValueCardAccepted()
{
    PaymentPanel panel;
    panel.sharedEntryShown = true;
    panel.sharedEntryCleared = true;
    panel.sharedEntryEnabled = false;
    panel.sharedEntryLabel = CheckInFormText::cardNumberLabel;
    panel.bankReset = true;
    panel.addressWidth = kNarrow;
    return panel;
}

PaymentPanel storedValueCardDeclined()
{
    return paymentPanel(PaymentKind::cash);
}

GroupPanel groupPanel(const QString& guestKind)
{
    if (guestKind == GuestKind::group)
        return {true, CheckInFormText::groupNameLabel, kNarrow};
    return {false, CheckInFormText::cardNumberLabel, 625};
}

GuestHistoryLookup findGuestHistory(const QSqlDatabase& main, const QString& name)
{
    GuestHistoryLookup lookup;
    SqlResult read = runSql(main, QString::fromUtf8(kGuestHistory), {name});
    if (!read.ok()) {
        lookup.error = read.error;
        return lookup;
    }
    while (read.query.next()) {
        const QSqlQuery& q = read.query;
        lookup.rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                               q.value(6).toString(), q.value(7).toString(), q.value(8).toString()});
    }
    return lookup;
}

TakenGuest takeGuest(const GuestHistoryRow& row, SexMatch match)
{
    const bool male = match == SexMatch::FirstCharacter ? row.sex.left(1) == CheckInFormText::male
                                                        : row.sex == CheckInFormText::male;
    return {row.documentKind,
            row.documentNumber,
            male ? CheckInFormText::male : CheckInFormText::female,
            row.nativePlace,
            row.address,
            row.category + QStringLiteral("   ") + row.habits};
}

MemberCardLookup findMemberCard(const QSqlDatabase& main, const QString& number, const QString& paymentKind)
{
    MemberCardLookup card;
    SqlResult read = paymentKind == PaymentKind::storedValueCard
        ? runSql(main, QString::fromUtf8(kCardOfKind), {number, CardKind::storedValue})
        : runSql(main, QString::fromUtf8(kFirstCard), {number});
    if (!read.ok()) {
        card.error = read.error;
        return card;
    }
    if (!read.query.next())
        return card;
    const QSqlQuery& q = read.query;
    card.found = true;
    card.roomRate = acceptedRate(q.value(0).toDouble());
    card.name = q.value(1).toString();
    card.documentKind = q.value(2).toString();
    card.documentNumber = q.value(3).toString();
    card.sex = sexOf(q.value(4).toString());
    card.address = q.value(5).toString();
    return card;
}

RegionFill regionOfIdNumber(const HotelDb& db, const QString& documentKind, const QString& number)
{
    if (documentKind != CheckInFormText::idCard || number.size() != kRegionCodeLength)
        return {};
    const RegionLookup region = regionName(db, number);
    return {region.found, region.name, region.error};
}

SigningUnitChoice chooseSigningUnit(const QSqlDatabase& main, const QString& typed)
{
    SigningUnitChoice choice;
    QString name = typed;
    const SigningUnit byCode = signingUnitByCode(main, typed);
    if (!byCode.ok()) {
        choice.error = byCode.error;
        return choice;
    }
    if (byCode.found) {
        choice.replacedText = byCode.name;
        name = byCode.name;
    }
    const SigningUnit byName = signingUnitByName(main, name);
    if (!byName.ok()) {
        choice.error = byName.error;
        return choice;
    }
    choice.unitFound = byName.found;
    choice.rate = byName.found ? acceptedRate(byName.discountRate) : 100.0;
    return choice;
}

RoomTypePictures readRoomTypePictures(const QSqlDatabase& main, const QString& type)
{
    RoomTypePictures pictures;
    SqlResult read = runSql(main, QString::fromUtf8(kTypePictures), {type});
    if (!read.ok()) {
        pictures.error = read.error;
        return pictures;
    }
    if (read.query.next()) {
        pictures.first = read.query.value(0).toByteArray();
        pictures.second = read.query.value(1).toByteArray();
    }
    return pictures;
}

ReservationFill fillFromReservation(const QSqlDatabase& main, qint64 reservationNumber)
{
    ReservationFill fill;
    SqlResult booker = runSql(main, QString::fromUtf8(kReservation), {reservationNumber});
    if (!booker.ok()) {
        fill.error = booker.error;
        return fill;
    }
    if (!booker.query.next())
        return fill;
    fill.found = true;
    fill.guestName = booker.query.value(0).toString();
    fill.address = booker.query.value(1).toString();
    booker.query.finish();
    fill.remark = CheckInFormText::reservationRemark + QString::number(reservationNumber);
    fill.documentKind = CheckInFormText::otherDocument;

    struct ReservedRoom {
        QString room;
        double plannedStay;
        QString unit;
        double price;
    };
    std::vector<ReservedRoom> reserved;
    SqlResult rooms = runSql(main, QString::fromUtf8(kReservedRooms), {reservationNumber});
    if (!rooms.ok()) {
        fill.error = rooms.error;
        return fill;
    }
    while (rooms.query.next())
        reserved.push_back({rooms.query.value(0).toString(), rooms.query.value(1).toDouble(),
                            rooms.query.value(2).toString(), rooms.query.value(3).toDouble()});
    rooms.query.finish();

    TransactionGuard tx(main);
    if (!tx.begun()) {
        fill.error = tx.error();
        return fill;
    }
    int picked = 0;
    int unavailable = 0;
    double deposit = 0;
    for (const ReservedRoom& r : reserved) {
        const ScalarResult type = queryScalar(main, QString::fromUtf8(kRoomType), {r.room});
        if (!type.ok()) {
            fill.error = type.error;
            return fill;
        }
        if (!type.value.isValid()) {
            ++unavailable;
            continue;
        }
        const double estimate = r.price * r.plannedStay;
        // Only a room still clean is picked: a room listed twice, or picked by another desk
        // since the opening, would otherwise be let twice.
        const PickWrite written = writePick(main,
            {r.room, type.value.toString(), r.price, 0.0,
             r.unit == BillingMode::byHour ? BillingMode::byHour : BillingMode::byDay, r.plannedStay, estimate});
        if (!written.ok()) {
            fill.error = written.error;
            return fill;
        }
        if (!written.written) {
            ++unavailable;
            continue;
        }
        ++picked;
        deposit += estimate;
    }
    if (!tx.commit()) {
        fill.error = tx.error();
        return fill;
    }
    fill.picked = picked;
    fill.unavailable = unavailable;
    fill.deposit = deposit;
    return fill;
}
