/*
 * Supplies the check-in form with data and decisions and touches no widget itself. A choice of
 * payment or guest kind becomes a panel value that says what to show, clear and set; lookups by
 * name, card, identity number or signing unit become values to fill in. Estimates of rooms moved
 * in and out run into a deposit figure. The lookups only read; filling from a reservation is the
 * part that writes, putting its rooms into the pick list in one transaction.
 */
#include "roomdesk/checkin/check_in_form.h"

#include "roomdesk/checkin/room_picking.h"
#include "roomdesk/core/signing_units.h"
#include "schema/prepared_statement.h"
#include "schema/region_codes.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kDefaults = R"(SELECT "默认押金", "酒店所在地", "凌晨房价" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kGuestHistory = R"(SELECT "姓名", "证件号码", "入住次数", "类别", "习惯", "证件类型", "性别", "籍贯", "地址"
    FROM "lskr" WHERE "姓名" = ? ORDER BY "rid")";
// A card number is matched together with its kind for stored-value payment, and alone for the
// other kinds; the lowest rid wins when a number occurs twice.
constexpr auto kCardOfKind = R"(SELECT "客房折扣", "姓名", "证件类型", "证件号码", "性别", "地址"
    FROM "hyzl" WHERE "会员卡号" = ? AND "性质" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kFirstCard = R"(SELECT "客房折扣", "姓名", "证件类型", "证件号码", "性别", "地址"
    FROM "hyzl" WHERE "会员卡号" = ? ORDER BY "rid" LIMIT 1)";
// Only a valid reservation fills the form: a deleted one has given its rooms up.
constexpr auto kReservation = R"(SELECT "预订人姓名", "地址" FROM "ydk" WHERE "预订单号" = ? AND "预订有效否" = ?
    ORDER BY "rid" LIMIT 1)";
constexpr auto kReservedRooms = R"(SELECT "房间号", "预住时间", "时间单位", "单价"
    FROM "ydfxk" WHERE "预订单号" = ? ORDER BY "rid")";
constexpr auto kRoomType = R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid" LIMIT 1)";

constexpr auto kTypePictures = R"(SELECT "房间图片", "房间图片二" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid" LIMIT 1)";

constexpr int kRegionCodeLength = 6;
constexpr int kNarrow = 377;

// Any stored text other than the exact male one, an empty one included, reads as female.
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
// This list and the payment kinds are built from the same constants the code compares with, so a
// chosen text matches its branch exactly.
const QStringList CheckInLists::guestKinds{GuestKind::individual, GuestKind::group};
const QStringList CheckInLists::paymentKinds{PaymentKind::cash,       PaymentKind::storedValueCard,
                                             PaymentKind::signedBill, PaymentKind::creditCard,
                                             PaymentKind::cheque,     PaymentKind::pointsCard};
const QStringList CheckInLists::banks{QStringLiteral("工商银行"), QStringLiteral("中国银行"), QStringLiteral("建设银行"),
                                      QStringLiteral("农业银行"), QStringLiteral("招商银行"), QStringLiteral("发展银行")};

Result<CheckInDefaults> readCheckInDefaults(const QSqlDatabase& main)
{
    const auto read = readFirstRow(runSql(main, kDefaults), [](RowReader& row) {
        return CheckInDefaults{row.number("默认押金"), row.text("酒店所在地"), row.integer("凌晨房价") == 1};
    });
    if (!read.ok())
        return Result<CheckInDefaults>::failure(read.error);
    return {read.value.value_or(CheckInDefaults()), QString()};
}

bool takesDeposit(const QString& paymentKind)
{
    return paymentKind != PaymentKind::signedBill;
}

// The kind at the time of the call decides. In cash, moving in 200 and 150 and then 200 out leaves
// 150; under a signed bill both calls leave the figure alone. The two calls for a room cancel out
// when kind and estimate are the same in both.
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

// Starts from the default panel and sets what the kind needs, so a field that a branch leaves
// alone keeps its default. A points card, for example, sets neither deposit nor rate.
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
        // Nothing else is set yet, as the card is still to be checked; the two functions below
        // give the panel for either result.
        panel.opensCardCheck = true;
    } else {
        panel = paymentPanel(PaymentKind::cash);
        // Set after the assignment, which would overwrite it. The inner call ends in the cash
        // branch, so it does not recurse further.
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

// Names are matched whole, and several guests can share one, so there may be more than one row;
// they come in rid order.
Result<std::vector<GuestHistoryRow>> findGuestHistory(const QSqlDatabase& main, const QString& name)
{
    return readRows(runSql(main, kGuestHistory, {name}), [](RowReader& row) {
        return GuestHistoryRow{row.text("姓名"), row.text("证件号码"), int(row.integer("入住次数")),
                               row.text("类别"), row.text("习惯"), row.text("证件类型"),
                               row.text("性别"), row.text("籍贯"), row.text("地址")};
    });
}

// With FirstCharacter a stored 男性 counts as male; with the whole-text match it does not and
// becomes female.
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

Result<std::optional<MemberCard>> findMemberCard(const QSqlDatabase& main, const QString& number,
                                                 const QString& paymentKind)
{
    SqlResult read = paymentKind == PaymentKind::storedValueCard
        ? runSql(main, kCardOfKind, {number, CardKind::storedValue})
        : runSql(main, kFirstCard, {number});
    return readFirstRow(std::move(read), [](RowReader& row) {
        return MemberCard{acceptedRate(row.number("客房折扣")), row.text("姓名"), row.text("证件类型"),
                          row.text("证件号码"), sexOf(row.text("性别")), row.text("地址")};
    });
}

Result<std::optional<QString>> regionOfIdNumber(const HotelDb& db, const QString& documentKind,
                                                const QString& number)
{
    // Exactly six characters are looked up, the length of a region code. Five or eighteen give an
    // empty result without an error, so a full number passed in one go is not looked up.
    if (documentKind != CheckInFormText::idCard || number.size() != kRegionCodeLength)
        return {};
    return regionName(db, number);
}

// The typed text may be a code or a name. A code hit supplies the full name as replacement text,
// and the second lookup then goes by that name; a text that is no code is looked up as it stands.
Result<SigningUnitChoice> chooseSigningUnit(const QSqlDatabase& main, const QString& typed)
{
    SigningUnitChoice choice;
    QString name = typed;
    const auto byCode = signingUnitByCode(main, typed);
    if (!byCode.ok())
        return Result<SigningUnitChoice>::failure(byCode.error);
    if (byCode.value) {
        choice.replacedText = byCode.value->name;
        name = byCode.value->name;
    }
    const auto byName = signingUnitByName(main, name);
    if (!byName.ok())
        return Result<SigningUnitChoice>::failure(byName.error);
    choice.unitFound = byName.value.has_value();
    // An unknown unit is no error: it gets the rate of 100 that cash has.
    choice.rate = byName.value ? acceptedRate(byName.value->discountRate) : 100.0;
    return {choice, QString()};
}

Result<RoomTypePictures> readRoomTypePictures(const QSqlDatabase& main, const QString& type)
{
    const auto read = readFirstRow(runSql(main, kTypePictures, {type}), [](RowReader& row) {
        return RoomTypePictures{row.bytes("房间图片"), row.bytes("房间图片二")};
    });
    if (!read.ok())
        return Result<RoomTypePictures>::failure(read.error);
    return {read.value.value_or(RoomTypePictures()), QString()};
}

// Works in three steps: the booker's details, the reserved rooms, then a pick for each room. The
// caller learns through picked and unavailable how many rooms came over; an unavailable room does
// not stop the others, a database failure stops them all.
Result<ReservationFill> fillFromReservation(const QSqlDatabase& main, qint64 reservationNumber)
{
    using Fill = Result<ReservationFill>;
    ReservationFill fill;
    const auto booker = readFirstRow(runSql(main, kReservation, {reservationNumber, Mark::yes}), [](RowReader& row) {
        return std::pair{row.text("预订人姓名"), row.text("地址")};
    });
    if (!booker.ok())
        return Fill::failure(booker.error);
    // With no valid reservation the rooms are not even read, and the fill comes back empty without
    // an error.
    if (!booker.value)
        return {};
    fill.found = true;
    fill.guestName = booker.value->first;
    fill.address = booker.value->second;
    fill.remark = CheckInFormText::reservationRemark + QString::number(reservationNumber);
    fill.documentKind = CheckInFormText::otherDocument;

    struct ReservedRoom {
        QString room;
        double plannedStay;
        QString unit;
        double price;
    };
    const auto reserved = readRows(runSql(main, kReservedRooms, {reservationNumber}), [](RowReader& row) {
        return ReservedRoom{row.text("房间号"), row.number("预住时间"), row.text("时间单位"), row.number("单价")};
    });
    if (!reserved.ok())
        return Fill::failure(reserved.error);

    // One transaction for all picks: a failure at the third room also takes back the first two.
    TransactionGuard tx(main);
    if (!tx.begun())
        return Fill::failure(tx.error());
    PreparedStatement typeOfRoom(main, kRoomType);
    for (const ReservedRoom& r : reserved.value) {
        const auto type = readFirstRow(typeOfRoom, {r.room}, [](RowReader& row) { return row.text("房间类型"); });
        if (!type.ok())
            return Fill::failure(type.error);
        if (!type.value) {
            ++fill.unavailable;
            continue;
        }
        // Three days at 180 give 540. A unit other than the hour counts as the day, and the
        // early-morning price starts at 0.
        const double estimate = r.price * r.plannedStay;
        // Only a room still clean is picked: a room listed twice, or picked by another desk
        // since the opening, would otherwise be let twice.
        const Result<bool> written = writePick(main,
            {r.room, *type.value, r.price, 0.0,
             r.unit == BillingMode::byHour ? BillingMode::byHour : BillingMode::byDay, r.plannedStay, estimate});
        if (!written.ok())
            return Fill::failure(written.error);
        if (!written.value) {
            ++fill.unavailable;
            continue;
        }
        ++fill.picked;
        // Added only after the pick was written. If rooms of 540 and 200 are reserved and the
        // second is no longer clean, the deposit is 540 with one picked and one unavailable.
        fill.deposit += estimate;
    }
    if (!tx.commit())
        return Fill::failure(tx.error());
    return {fill, QString()};
}
