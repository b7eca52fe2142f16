#pragma once
// The check-in window's rules, without a screen: its opening values, the running deposit,
// the payment panel of each payment kind, the look-ups that fill the guest's data (guest
// history, member card, region of the ID number, signing unit) and the fill from a
// reservation. The confirm itself is check_in.h.

#include "schema/result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class HotelDb;

namespace CheckInFormText {
inline const QString windowTitle = QStringLiteral("入住登记");
inline const QString closeQuestion = QStringLiteral("确定要关闭入住登记窗口？\n\r\n\r");
inline const QString choosePaymentKind = QStringLiteral("请选择付款方式！\n\r\n\r");
inline const QString reservedRoomUnavailable = QStringLiteral(
    "预定房间列表中有房间未在可开房间列表中，请退出入住登记处理对应房间后再进行预定转入住操作！     "
    "您也可以手工移入其他房间至右边待开房间列表继续登记入住！      \n\r\n\r");
inline const QString cardNumberLabel = QStringLiteral("卡号:  ");
inline const QString accountLabel = QStringLiteral("账号:  ");
inline const QString groupNameLabel = QStringLiteral("团队名称:  ");
inline const QString firstBank = QStringLiteral("工商银行");
inline const QString reservationRemark = QStringLiteral("预定单号:  ");
inline const QString otherDocument = QStringLiteral("其他");
inline const QString idCard = QStringLiteral("身份证");
inline const QString male = QStringLiteral("男");
inline const QString female = QStringLiteral("女");
}  // namespace CheckInFormText

namespace CheckInLists {
extern const QStringList documentKinds;
extern const QStringList nativePlaces;
extern const QStringList guestKinds;
extern const QStringList paymentKinds;
extern const QStringList banks;
}  // namespace CheckInLists

// The base-data values the window opens with.
struct CheckInDefaults {
    double deposit = 100;          // 默认押金
    QString nativePlace;           // 酒店所在地
    bool earlyPriceOffered = false;  // 凌晨房价 is 1
};
// The defaults above when there is no base-data row, or the read failed.
Result<CheckInDefaults> readCheckInDefaults(const QSqlDatabase& main);

// ---- Deposit ----

// Every payment kind but 签单 takes a deposit.
bool takesDeposit(const QString& paymentKind);

// The running deposit: it starts at 默认押金 and follows each room moved in or out by its
// estimate, for the kinds that take a deposit; the deposit entry is set to it after every
// move, so a typed amount lasts until the next move.
class RunningDeposit {
public:
    void start(double value) { m_value = value; }
    void movedIn(double estimate, const QString& paymentKind);
    void movedOut(double estimate, const QString& paymentKind);
    // A reservation fill: for any kind.
    void add(double amount) { m_value += amount; }
    double value() const { return m_value; }

private:
    double m_value = 0;
};

// ---- Payment panel ----

// The guest panel's parts that the payment kind decides.
struct PaymentPanel {
    bool known = true;              // false: "请选择付款方式！" and back to 现金
    bool opensCardCheck = false;    // 储值卡: the card password window decides the rest
    bool depositShown = true;
    std::optional<double> deposit;  // the deposit entry's new value; none: unchanged
    bool signingUnitShown = false;
    bool sharedEntryShown = false;
    bool sharedEntryCleared = false;
    bool sharedEntryEnabled = true;
    QString sharedEntryLabel;       // when shown
    bool bankShown = false;
    bool bankReset = false;         // the bank back to 工商银行
    std::optional<double> rate;     // none: unchanged
    int addressWidth = 625;
    int remarkWidth = 625;
};
// On a change of the payment kind.
PaymentPanel paymentPanel(const QString& kind);
// After the card password window: the card accepted (the entry holds the number, locked).
PaymentPanel storedValueCardAccepted();
// The card window closed without a card: back to cash, deposit 100, rate 100.
PaymentPanel storedValueCardDeclined();

// On a change of the guest kind: "团队" shows the group-name entry.
struct GroupPanel {
    bool sharedEntryShown = false;
    QString sharedEntryLabel;
    int addressWidth = 625;
};
GroupPanel groupPanel(const QString& guestKind);

// ---- Look-ups ----

struct GuestHistoryRow {
    QString name;
    QString documentNumber;
    int stays = 0;          // 入住次数
    QString category;       // 类别
    QString habits;         // 习惯
    QString documentKind;
    QString sex;
    QString nativePlace;
    QString address;
};
// The guest history rows of exactly this name, in table order.
Result<std::vector<GuestHistoryRow>> findGuestHistory(const QSqlDatabase& main, const QString& name);

// What taking a history row puts into the guest panel (the name stays as typed).
struct TakenGuest {
    QString documentKind;
    QString documentNumber;
    QString sex;
    QString nativePlace;
    QString address;
    QString remark;  // 类别 + "   " + 习惯
};
enum class SexMatch {
    WholeText,       // a double click: "男" when 性别 is "男"
    FirstCharacter,  // "选 择": the first character of 性别 decides
};
TakenGuest takeGuest(const GuestHistoryRow& row, SexMatch match);

struct MemberCard {
    double roomRate = 0;  // 客房折扣; below 0 taken as 100
    QString name;
    QString documentKind;
    QString documentNumber;
    QString sex;          // "女" unless 性别 is "男"
    QString address;
};
// The card with this number: its 储值卡 row when paying by 储值卡, else its first row. None
// when no card has the number.
Result<std::optional<MemberCard>> findMemberCard(const QSqlDatabase& main, const QString& number,
                                                 const QString& paymentKind);

// The place of a resident ID number's first six characters: only for "身份证" and only
// when the number holds exactly six characters; none otherwise or for an unknown code.
Result<std::optional<QString>> regionOfIdNumber(const HotelDb& db, const QString& documentKind,
                                                const QString& number);

// A change of the signing-unit text.
struct SigningUnitChoice {
    std::optional<QString> replacedText;  // a 3-character code of a unit: that unit's name
    bool unitFound = false;  // a unit has the (replaced) name: its rate applies
    double rate = 100;       // the unit's 折扣率 (below 0 taken as 100), else 100
};
Result<SigningUnitChoice> chooseSigningUnit(const QSqlDatabase& main, const QString& typed);

// The two pictures of a room type (房间图片, 房间图片二) that the customer display shows.
struct RoomTypePictures {
    QByteArray first;
    QByteArray second;
};
// Both empty when no type has the name.
Result<RoomTypePictures> readRoomTypePictures(const QSqlDatabase& main, const QString& type);

// ---- Reservation fill ----

struct ReservationFill {
    bool found = false;  // the reservation has a row
    QString guestName;
    QString address;
    QString remark;       // "预定单号:  " + the number
    QString documentKind; // "其他"
    int picked = 0;
    int unavailable = 0;  // reserved rooms not picked: one message each, after the commit
    double deposit = 0;   // 单价 × 预住时间 of the picked rooms
};
// Only a valid reservation (预订有效否 "是") is found. Picks every reserved room of it that is
// still clean, at the reserved price and time (no conflict check), in one transaction. The
// reservation is not changed.
Result<ReservationFill> fillFromReservation(const QSqlDatabase& main, qint64 reservationNumber);
