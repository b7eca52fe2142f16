#pragma once
// "零散收现": cash a guest pays at the desk outside a settlement (the part of a signed stay the
// guest settles himself). The receipt row (lssx) and the cash coming into the book (零散收现)
// are written in one transaction. The receipt carries the desk clock's texts of the moment the
// window opened; the cash row the computer's clock at the confirm.
//
// Every text is shown here, in the plain box of the message service it is given:
//   Refused   - no reason, an amount that is no whole number, or one beyond the money range by
//               itself or in the cash on hand it would leave ("数据库操作失败：金额无效"); nothing
//               written;
//   Committed - written and the success shown; the window closes;
//   Failed    - rolled back and the failure text shown; the window stays open.

#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;
class SystemClock;

namespace SmallCashReceiptText {
inline const QString windowTitle = QStringLiteral("零散收现");
inline const QStringList hints{
    QStringLiteral("操作提示:  因部分签单接待只负责报销房费,其余费用(如电话费等)"),
    QStringLiteral("由住宿客人自行结账,遇此情况,使用此功能来登记客人所结部分款项。"),
    QStringLiteral("对于总台操作员在退房登记时遗漏的费用，请在费用追加里进行登记。")};
inline const QString noReason = QStringLiteral("请填写收现事由！\n\r\n\r");
inline const QString notWholeNumber = QStringLiteral("收取现金必须为整数！\n\r\n\r");
inline const QString succeeded = QStringLiteral("零散收现登记成功！\n\r\n\r");
}  // namespace SmallCashReceiptText

// An optional minus sign and ASCII digits within 32 bits, blanks around them ignored; none
// for anything else (full-width digits, a fraction, a text that overflows).
std::optional<int> wholeCashAmount(const QString& text);

struct SmallCashReceiptRequest {
    QString amountText;  // as typed
    QString reason;      // as typed; blanks are a reason
    QString deskDate;    // the desk clock's texts when the window opened
    QString deskTime;
};

struct SmallCashReceiptContext {
    QString operatorTag;
    const SystemClock& systemClock;
    MessageService& messages;
};

struct SmallCashReceiptResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // as shown
};

SmallCashReceiptResult SmallCashReceipt(const QSqlDatabase& main, const SmallCashReceiptRequest& request,
                                        const SmallCashReceiptContext& context);
