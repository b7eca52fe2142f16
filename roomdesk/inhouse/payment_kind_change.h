#pragma once
// "在店客人付款方式变更": ChangePaymentKind moves a whole stay to another payment kind - every
// room row, every check-in record, every check-out line already written and the stay row -
// with the account entries of the new kind, and logs the change in bgjl. The account columns
// of the old kind stay as they were. Every text is shown here, through the message service it
// is given; the outcomes are those of stay_terms_change.h.

#include "platform/keyed_query_model.h"
#include "roomdesk/core/stay_texts.h"
#include "roomdesk/inhouse/stay_terms_change.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace PaymentKindChangeText {
inline const QString windowTitle = QStringLiteral("在店客人付款方式变更");
inline const QString storedValueCardMissing =
    QStringLiteral("没有录入储值卡号,请插入储值卡并点击读卡！\n\r\n\r");
inline const QString pointsCardMissing = QStringLiteral("请输入积分卡号！\n\r\n\r");
inline const QString depositHeld = QStringLiteral(
    "该客人有预付款或预付款为负数，请将客人入住时预交的预付款足额退还客人或补足所欠款，收回原入住单，并在"
    "          【客人续费】  功能中按退款数为该客人续上对应的 正负 数，使原预付费为零，变更付款方式后再续上对应的"
    "费用(签单付款方式无需预付款)！\n\r\n\r");
inline const QString sameKind =
    QStringLiteral("将变更的付款方式与客人当前付款方式相同，请重新选择付款方式！\n\r\n\r");
// A settled room's line is already billed to the unit, or already collected: moving the stay
// across 签单 would bill it to nobody, or twice.
inline const QString settledSignedBill =
    QStringLiteral("该业务单已有退房结算记录，不能在签单与其他付款方式之间变更！\n\r\n\r");
// The stay was checked out at another desk since the list was read.
inline const QString stayGone = StayText::left;
inline const QString succeeded = QStringLiteral(
    "变更付款方式成功，变更操作已记录入变更记录库，请收回原入住单并使用【入住单补打印】功能重新打印入住单！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，变更付款方式失败，请联系我们的售后服务人员！             \n\r\n\r");
QString question(const QString& guestName, qint64 stayNumber, const QString& oldKind, const QString& newKind);
}  // namespace PaymentKindChangeText

namespace PaymentKindChangeLists {
extern const QStringList kinds;  // the new-kind box, in its order
}  // namespace PaymentKindChangeLists

// What the new kind shows of the prompts and boxes.
struct PaymentKindBoxes {
    bool known = true;          // false: "请选择付款方式！" and back to 现金
    QString numberPrompt;       // empty: the number box and its prompt hidden
    bool numberEnabled = true;  // 储值卡: the number is to come from a card reader
    bool bankShown = false;
    bool signingUnitShown = false;
};
PaymentKindBoxes paymentKindBoxes(const QString& kind);

struct PaymentKindChangeRequest {
    std::optional<qint64> stayNumber;  // the list's current stay; none when the list is empty
    QString shownKind;                 // the kind the stay panel shows
    QString newKind;
    QString number;       // card, credit card or cheque number
    QString bank;         // 信用卡, 支票
    QString signingUnit;  // 签单
    QString remark;
};

ChangeResult changePaymentKind(const QSqlDatabase& main, const PaymentKindChangeRequest& request,
                               const ChangeContext& context);

// The rooms of the current stay (krrzk by 业务单编号), the window's room grid.
KeyedQuery paymentKindStayRoomsView();
