#pragma once
// Corrections of settled business after the fact: fee adjustments of checked-out rooms, the
// reversal of a write-off, and a free movement of the desk's cash. Each is one transaction and
// leaves one row in the adjustment log (sjtzjl), its only writer being AdjustmentLog.
//
// Outcomes: Refused - nothing written, its text shown (or nothing to act on, no text);
//           Committed - written, the success shown; Failed - rolled back, the failure shown.

#include "roomdesk/cash/write_offs.h"
#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class MessageService;
class SystemClock;

enum class FeeKind { RoomFee, Phone, Damage, Goods };

namespace AdjustmentText {
inline const QString signedDone = QStringLiteral("该笔业务单属签单客户并已核销完成，不能再进行调整！\n\r\n\r");
inline const QString remarkMissing =
    QStringLiteral("因数据调整属于非正常营业的数据改动，所以请在调整备注里做出详细说明以备查询！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
inline const QString stateChanged = QStringLiteral("该业务单的核销状态已改变，请重新选择！\n\r\n\r");
inline const QString cashAdjusted = QStringLiteral("前台现金量已成功调整！\n\r\n\r");
inline const QString roomNotFound = QStringLiteral("在已结算房间中查无此业务单号，请查证后重新输入！\n\r\n\r");
QString notFound(WriteOffKind kind);
QString succeeded(FeeKind kind);
QString feeFailed(FeeKind kind);
}  // namespace AdjustmentText

struct AdjustmentContext {
    QString operatorTag;
    const SystemClock& systemClock;
    MessageService& messages;
};

struct AdjustmentResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // as shown; empty when nothing was shown
};

// The one writer of sjtzjl: 调整时间 from the system clock.
QString AdjustmentLog(const QSqlDatabase& main, const QString& item, qint64 document, const QString& room,
                      double amount, const QString& remark, const AdjustmentContext& context);

// Inside the caller's transaction. Each returns the driver's text on failure and appends its
// lines to detail. SettledDocUpdate sets signedDone when the document's 签单 was written off
// meanwhile (the caller refuses after its rollback).
QString SettledDocUpdate(const QSqlDatabase& main, qint64 document, double amount, QString& detail,
                         bool* signedDone = nullptr);
QString DepositReduction(const QSqlDatabase& main, qint64 document, double amount, QString& detail);

// Rows a fee adjustment writes first, in its transaction, for the line's document and room:
// they set the amount left to settle and may collect warnings, shown after the commit. The
// driver's text on failure.
using FeeLines = std::function<QString(qint64 document, const QString& room, double& amount, QStringList& warnings)>;

// lineKey: the tfzk row (none when the list is empty: nothing happens). An amount beyond the
// boxes' range, typed or left by the lines, is refused with nothing written; so is the cash
// adjustment's, or one that would carry the cash on hand beyond it.
AdjustmentResult FeeAdjustment(const QSqlDatabase& main, FeeKind kind, std::optional<qint64> lineKey, double amount,
                               const QString& remark, const AdjustmentContext& context, const FeeLines& lines = {});

// Gives back what the document's write-offs of the kind booked since its last reversal,
// whether or not the cash box books it (a signed bill: its 实收金额), and reopens the kind;
// the document's amount column of the kind is left holding at least what is open on it.
AdjustmentResult WriteOffReversal(const QSqlDatabase& main, WriteOffKind kind, std::optional<qint64> document,
                                  const QString& remark, bool bookCash, const AdjustmentContext& context);

AdjustmentResult CashAdjustment(const QSqlDatabase& main, double amount, const QString& remark,
                                const AdjustmentContext& context);

struct LedgerQuery;
// The grids, ledgers read as they show: every checked-out room (no filter), and the settled
// documents, all of them or those whose write-off of the kind is done, with the filter
// values of that list.
LedgerQuery settledRoomsView();
LedgerQuery settledDocumentsView(std::optional<WriteOffKind> kind);
QVariantList settledDocumentsFilter(std::optional<WriteOffKind> kind);
