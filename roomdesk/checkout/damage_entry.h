#pragma once
// Damages a guest pays for: the pending damage lines (shlsk) of one occupied room, priced from
// the damage price list (kfyswpk). Each operation shows its own texts through the message
// service it is given (refusals and the delete question before the transaction, the failure
// after it), so the window only acts on the outcome:
//   Refused   - a check failed and its text (if any) was shown; nothing was written;
//   Declined  - the operator answered No to the delete question;
//   Committed - written;
//   Failed    - rolled back, the failure text shown.
// The amount and quantity refusals come in the plain box, every other text as information.

#include "platform/grid_sort.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/room_order_context.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class MessageService;
class SystemClock;

namespace DamageText {
inline const QString negativeAmount = QStringLiteral("赔偿金额不能为负值！\n\r\n\r");
inline const QString quantityBelowOne = QStringLiteral("登记损坏的数量值不能小于1！\n\r\n\r");
inline const QString failed = QStringLiteral("赔偿登记失败，数据已恢复！\n\r\n\r");
inline const QString voucherHint =
    QStringLiteral("（9位，前两位为单据类型简称，后七位            \n为单号，若不输入请保持空）            ");
QString deleteQuestion(const QString& room, const QString& damage);
}  // namespace DamageText

// The damage price list (rid, 损坏现象, 参考赔偿金额) by sort; table order when the field is not
// one of its columns.
SqlResult damageKindList(const QSqlDatabase& main, const SortChoice& sort);
// A reference amount as the amount field takes it: whole yuan, halves to the even neighbour.
qint64 wholeDamageAmount(double referenceAmount);

// The room's pending damage lines (rid, 房间号, 房间设施损坏现象, 赔偿金额, 损坏数量, 合计, 单据编号,
// 点单员, 点单时间) by sort, table order when the field is not a column.
SqlResult damageLineList(const QSqlDatabase& main, const QString& room, const SortChoice& sort);

struct DamageRequest {
    std::optional<qint64> kindKey;  // rid of the price-list row under the cursor; none for an empty list
    qint64 amount = 0;              // 赔偿金额, whole yuan
    qint64 quantity = 1;            // 损坏数量
    QString voucher;
};

struct DamageServices {
    const SystemClock& systemClock;  // the line's 点单时间
    QString operatorTag;
    MessageService& messages;
};

struct DamageResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;               // the text shown (refusal or failure); may be empty
    bool clearVoucher = false;  // the voucher field is emptied and focused
    QString driverError;        // for the log when a statement failed
    bool linesChanged = false;  // a line went at another desk: the shown list is read again
};

// One pending damage line of the context's stay room, in one transaction that reads the stay
// room and the voucher again: a room checked out or moved meanwhile takes no line, since the
// lines follow the room number and the next guest would pay. The voucher is not marked used
// here; its number travels with the line.
DamageResult addDamage(const QSqlDatabase& main, const RoomOrderContext& context, const DamageRequest& request,
                       const DamageServices& services);

struct DamageDeleteRequest {
    std::optional<qint64> lineKey;  // rid of the selected line; none when the room has none
    QString userName;               // the logged-in operator row
    QString operatorTag;
};

// Deletes a pending damage line after OwnLinesRule and the operator's Yes.
DamageResult deleteDamage(const QSqlDatabase& main, const DamageDeleteRequest& request, MessageService& messages);
