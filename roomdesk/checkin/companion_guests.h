#pragma once
// The further guests who share a stay: each one added gets its guest-master row (or one more
// stay on it) and a history row (lsrzkr) under the stay's StayNumber; a history row of the
// stay can be deleted again. Both operations ask their question and show every text through
// the message service they are given; the window acts on the outcome:
//   Declined  - the operator did not answer Yes; nothing was written;
//   Refused   - the refusal text was shown; nothing was written; the entries stay;
//   Committed - written; the window resets its entries and re-reads its history grid;
//   Failed    - rolled back; CompanionText::failed was shown.

#include "platform/keyed_query_model.h"
#include "roomdesk/checkin/guest_master.h"
#include "roomdesk/core/operation_outcome.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

class MessageService;

namespace CompanionText {
inline const QString windowTitle = QStringLiteral("随住客人资料登记");
inline const QString addQuestion = QStringLiteral(" 确定追加该随住客人资料？    \n\r\n\r");
inline const QString nameMissing = QStringLiteral("请输入客人姓名资料！    \n\r\n\r");
inline const QString staySettled = QStringLiteral("该业务单已结算退房，不能追加随住客人！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
QString deleteQuestion(const QString& name);
}  // namespace CompanionText

struct CompanionEntry {
    ArrivingGuest guest;
    QDate arrivalDate;  // the date picker
    QTime arrivalTime;  // the time picker; seconds kept
};

struct CompanionResult {
    OperationOutcome outcome = OperationOutcome::Declined;
    QString text;         // the text shown for a refusal or failure
    QString driverError;  // for the log
};

// The question, the name check, then one transaction: the stay is read again (a stay settled
// meanwhile refuses), the guest master, the history row with the stay's 性质 and 团队名称,
// the entered arrival and an open end.
CompanionResult addCompanion(const QSqlDatabase& main, qint64 stayNumber, const CompanionEntry& entry,
                             MessageService& messages);

// The history row by its key (rows may repeat): any guest's, the main guest's included. The
// guest master is left as it is.
CompanionResult deleteCompanionRow(const QSqlDatabase& main, qint64 rid, const QString& name,
                                   MessageService& messages);

// The guests recorded under a stay (lsrzkr), the companions' history grid; the value is the
// stay number.
KeyedQuery companionHistoryView();
