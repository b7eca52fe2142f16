#pragma once
// The confirm of the check-in window: one guest registered into the picked rooms under one
// StayNumber. The operation runs the checks, asks the operator, writes the stay in one
// transaction, then offers the slip and the key cards.
//
// Every text is shown here, through the message service it is given, so the window only acts
// on the outcome:
//   Refused   - a check failed and its text was shown (or the server was out of reach before the
//               transaction began); nothing was written; the window stays open with its entries
//               and the confirm button enabled;
//   Declined  - the operator did not answer Yes; re-enable the confirm button;
//   Committed - the stay is written; the slip and key-card prompts are done; close the window;
//   Failed    - the transaction was rolled back (or, for a request without a reserved
//               StayNumber, never begun) and the failure text shown; close the window.
// After a refusal and at the end of every confirm the board views are asked to re-read.

#include "roomdesk/checkin/check_in_slip.h"
#include "roomdesk/core/operation_outcome.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

class HotelDb;
class MessageService;
class SystemClock;

struct CheckInRequest {
    qint64 stayNumber = 0;  // reserved when the window opened
    QString guestName;
    QString documentKind;    // 证件类型
    QString documentNumber;  // taken as typed
    QString sex;             // "男" or "女"
    QString nativePlace;     // 籍贯 in the guest tables, 国籍 in the stay tables
    QString guestKind;       // "散客" or "团队"
    QString address;
    QString remark;
    QString paymentKind;
    QString signingUnit;     // 签单
    QString bank;            // 信用卡, 支票
    // Group name, credit card, cheque account or member card number, depending on the choice.
    QString sharedEntry;
    double deposit = 0;      // D
};

struct CheckInResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the refusal or failure text as shown; empty otherwise
    QString driverError;  // for the log when a statement failed
    QString checkInTime;  // the one clock reading of the confirm, once it reached the transaction
};

// One room of the pick list (kflsk), in table order.
struct PickedRoom {
    QString roomNumber;
    QString roomType;
    double price = 0;       // 开房价
    double earlyPrice = 0;  // 凌晨房价
    QString billingMode;
    double plannedStay = 0; // 预住时间
};

namespace CheckInText {
inline const QString stayNumberTaken =
    QStringLiteral("数据库中已有此业务单号登记的客人，请关闭入住登记窗口重新打开登记。\n\r\n\r");
inline const QString nameMissing = QStringLiteral("请输入入住客人的姓名！\n\r\n\r");
inline const QString idNumberWrong = QStringLiteral("身份证号码输入有错！    \n\r\n\r");
inline const QString noRoomPicked = QStringLiteral("请在左边列表中选择清洁状态房间并点击移入！\n\r\n\r");
inline const QString signingUnitMissing = QStringLiteral("请选择或输入签单客户所属单位！\n\r\n\r");
inline const QString creditCardMissing = QStringLiteral("请输入银行卡相关信息！\n\r\n\r");
inline const QString chequeMissing = QStringLiteral("请输入支票相关信息！\n\r\n\r");
inline const QString storedValueCardMissing = QStringLiteral("请输入储值卡卡号！\n\r\n\r");
inline const QString storedValueCardUnknown = QStringLiteral("数据库中无此储值卡！\n\r\n\r");
inline const QString storedValueTooLow =
    QStringLiteral("储值金额小于预付款，不能进行储值卡入住登记，请先充值！\n\r\n\r");
inline const QString pointsCardMissing = QStringLiteral("请输入积分卡卡号！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，登记入住失败，请检查所录入的数据是否有误并重新登记入住！\n\r\n\r");
inline const QString offerSlip = QStringLiteral("入住登记成功,是否打印客人入住单？\n\r\n\r");
// The signing-unit selector's placeholder: no unit chosen.
inline const QString signingUnitPlaceholder = QStringLiteral("请选择签单单位名称");
// The operator's confirmation.
QString question(const QString& guestName);
}  // namespace CheckInText

struct CheckInContext {
    const SystemClock& systemClock;  // read once per confirm; rows never take the desk clock
    QString operatorTag;
    MessageService& messages;
    std::function<void()> reReadBoard;  // the main window's room views
    CheckInSlipContext slip;
    CheckInSlipPrinter printSlip;
};

// The account entries a payment kind needs: a signing unit for 签单 (the placeholder is none),
// bank and number for 信用卡 and 支票. The refusal text, or empty. The payment-kind change holds
// a new kind to the same entries.
QString accountEntriesRefusal(const QString& kind, const QString& signingUnit, const QString& bank,
                              const QString& number);

// The whole confirm, as the window's confirm button runs it. A deposit or a pick's price that
// is NaN or infinite is refused before every check, with databaseFailureText(AmountText::invalid).
CheckInResult confirmCheckIn(HotelDb& db, const CheckInRequest& request, const CheckInContext& context);
