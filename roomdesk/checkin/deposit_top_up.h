#pragma once
// "客人续费": a guest in house pays more on account of the stay. TopUpDeposit adds the amount
// to the stay's deposit on the stay row, every room row and every check-in record, clears the
// fee monitor's latches so that the shortage marks are worked out afresh, books the money (the
// cash book, or the stored-value card), logs the top-up in xfjlk, and offers the slip again.
//
// Every text is shown here, through the message service it is given:
//   Refused   - a check failed (before the question, or again under the write lock); its text
//               was shown; nothing was written; the window stays open;
//   Declined  - the operator did not answer Yes; nothing was written; the window stays open;
//   Committed - written; the reprint question (and the slip) are done; the window closes;
//   Failed    - rolled back and the failure text shown; the window stays open.

#include "platform/keyed_query_model.h"
#include "roomdesk/checkin/check_in_slip.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/stay_texts.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class HotelDb;
class MessageService;
class SystemClock;

namespace TopUpText {
inline const QString windowTitle = QStringLiteral("客人续费");
inline const QString noStay = QStringLiteral("请在上方列表中选择将要续费的在住客人！\n\r\n\r");
// The listed stay left (or no longer takes a top-up) since the list was read; the window re-reads it.
inline const QString stayLeft = StayText::left;
inline const QString cardUnknown = QStringLiteral("数据库中无此储值卡！\n\r\n\r");
inline const QString cardTooLow = QStringLiteral("储值金额小于预付款，不能进行储值卡续费登记，请先充值！\n\r\n\r");
// A refund of deposit that the stay cannot take: below zero, or back onto a stored-value card.
inline const QString depositBelowZero = QStringLiteral("续费金额不能使押金小于0元，请更正后重新续费！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，续费失败，请检查所录入的数据是否有误并重新进行续费！\n\r\n\r");
inline const QString offerReprint = QStringLiteral("客人续费成功，是否重新打印客人入住单？\n\r\n\r");
inline const QString takeBackOldSlip = QStringLiteral("请收回客人旧入住单，按OK按钮打印新入住单！\n\r\n\r");
// "确定客人  张三  续 费  300  元？"
QString question(const QString& guestName, double amount);
}  // namespace TopUpText

// The stays that can be topped up: every payment kind but 签单, in this order.
const QStringList& topUpPaymentKinds();
// The window's list of those stays, by stay number, and its filter values (the kinds).
KeyedQuery topUpStaysView();
QVariantList topUpStayFilter();

struct TopUpRequest {
    std::optional<qint64> stayNumber;  // the list's current stay; none when the list is empty
    double amount = 0;                 // x; negative gives deposit back
    QString remark;
};

struct TopUpResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the refusal or failure text as shown
    QString driverError;  // for the log when a statement failed
};

struct TopUpContext {
    const SystemClock& systemClock;  // read once per confirm, for every time written
    QString operatorTag;
    MessageService& messages;
    CheckInSlipContext slip;
    CheckInSlipPrinter printSlip;
};

TopUpResult topUpDeposit(HotelDb& db, const TopUpRequest& request, const TopUpContext& context);
