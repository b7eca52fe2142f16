#pragma once
// Goods and service orders to a room, and the deletion of a pending line. Each shows its own
// texts through the message service it is given (questions before the transaction, warnings
// after it), so the window only acts on the outcome:
//   Refused   - a check failed and its text (if any) was shown; nothing was written;
//   Declined  - the operator answered No to the delete question;
//   Committed - written; a low-stock warning has been shown;
//   Failed    - rolled back, the failure text shown.
// The window stays open in every case; after Committed it re-reads the room's lines.

#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/own_lines_rule.h"
#include "roomdesk/core/room_order_context.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

class MessageService;
class SystemClock;

enum class OrderKind { Goods, Services };

namespace RoomOrderText {
inline const QString goodsCommissionIncomplete = QStringLiteral(
    "您勾选了登记销售提成但没输入对应的提成人员工号或姓名，请输入相关资料后再点击加入消费列表！\n\r\n\r");
inline const QString serviceCommissionIncomplete = QStringLiteral(
    "您勾选了登记服务提成但没输入对应的提成人员工号或姓名，请输入相关资料后再点击加入服务消费列表！\n\r\n\r");
inline const QString goodsQuantity = QStringLiteral("商品的数量不能小于1！\n\r\n\r");
inline const QString serviceQuantity = QStringLiteral("服务消费的数量不能小于1！\n\r\n\r");
inline const QString goodsFailed = QStringLiteral("商品消费点单失败，数据已恢复！\n\r\n\r");
inline const QString serviceFailed = QStringLiteral("服务消费点单失败，数据已恢复！\n\r\n\r");
inline const QString& nothingToDelete = OwnLinesText::nothingToDelete;
inline const QString& lineGone = OwnLinesText::lineGone;
inline const QString deleteFailed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
QString deleteQuestion(OrderKind kind, const QString& room, const QString& lineName);
}  // namespace RoomOrderText

struct CommissionPerson {
    bool ticked = false;
    QString staffNumber;
    QString name;
};

struct OrderRequest {
    std::optional<qint64> itemId;  // kfspk.ID or fwxm.ID; none when the item list is empty
    double price = 0;
    int quantity = 1;
    QString voucher;
    std::array<CommissionPerson, 3> persons;
};

struct OrderServices {
    const SystemClock& systemClock;  // the line's 退房时间 and 点单时间
    QString operatorTag;
    MessageService& messages;
};

struct OrderResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;               // the text shown last (refusal, failure or warning); may be empty
    bool clearVoucher = false;  // the voucher field is emptied and focused
    QString driverError;        // for the log when a statement failed
    bool linesChanged = false;  // a line went at another desk: the shown list is read again
};

// One pending line of the context's stay room and, for goods, the sale on the goods' counters,
// in one transaction. The stay room is read again inside it: when it is gone (checked out or
// moved at another desk) nothing is written, since the lines follow the room number and the
// next guest would pay. The voucher is checked again inside it too.
OrderResult orderGoods(const QSqlDatabase& main, const RoomOrderContext& context, const OrderRequest& request,
                       const OrderServices& services);
OrderResult orderService(const QSqlDatabase& main, const RoomOrderContext& context, const OrderRequest& request,
                         const OrderServices& services);

struct DeleteRequest {
    std::optional<qint64> lineKey;  // rid of the selected pending line; none when the list is empty
    QString userName;               // the logged-in operator row
    QString operatorTag;
};

// Deletes a pending line after OwnLinesRule and the operator's Yes; a goods line gives its
// quantity and total back to the goods' counters (a goods row that no longer exists is
// skipped). The voucher on the line stays unused: it was never marked.
OrderResult deleteLine(const QSqlDatabase& main, OrderKind kind, const DeleteRequest& request,
                       MessageService& messages);
