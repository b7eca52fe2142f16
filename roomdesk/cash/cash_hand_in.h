#pragma once
// "缴款": desk cash handed in to finance. A receiving administrator confirms with user name and
// password; the hand-in row (jkjl) and the cash leaving the book (财务收款, 0 − amount) are
// written in one transaction, so neither stands without the other.
//
// Every text is shown here, through the message service it is given:
//   Refused   - an amount beyond the money range by itself (checked first) or in the cash on hand
//               it would leave ("数据库操作失败：金额无效"), the receiver unknown, the password
//               wrong or the level too low; nothing written;
//   Committed - written; the new cash on hand shown; the window closes;
//   Failed    - rolled back and the failure text shown; the window stays open.

#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class MessageService;
class SystemClock;

namespace CashHandInText {
inline const QString windowTitle = QStringLiteral("缴款");
inline const QString unknownUser = QStringLiteral("数据库中无此用户！\n\r\n\r");
inline const QString wrongPassword = QStringLiteral("密码不正确，请重新输入！\n\r\n\r");
inline const QString managerOnly = QStringLiteral("必须具有管理员权限才能执行\"缴款\"功能！\n\r\n\r");
// Shared by the cash writers of this folder.
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
// "缴款成功!-----当前前台现金量为: 700"
QString succeeded(double balance);
}  // namespace CashHandInText

struct CashHandInRequest {
    double amount = 0;  // as entered: zero and negative amounts are taken too
    QString receiverUserName;
    QString receiverPassword;
    QString remark;
};

struct CashHandInContext {
    QString operatorTag;  // 交款人员 and the cash row's 操作员
    const SystemClock& systemClock;
    MessageService& messages;
};

struct CashHandInResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;                  // as shown
    std::optional<double> balance;  // the new cash on hand when committed
};

CashHandInResult CashHandIn(const QSqlDatabase& main, const CashHandInRequest& request,
                            const CashHandInContext& context);
