#pragma once
// The check-in slip and bill reprints: a stay's check-in slip again from its check-in records
// (rzjl), a settled stay's bill again from its settled document (ywdzk) and check-out lines
// (tfzk), with its goods, service and phone lists. Every run that finds its number (a bill
// only once confirmed) leaves one reprint-log row (bdyjlk).
//
// The layouts are the ones the check-in and the check-out print; the reprint brings its own
// header, operator, balance and copies, and its units carry from room to room across copies.
// A failed print is shown once (kSlipPrintFailureText) and ends the printing; the log row is
// still written. A failed log row is rolled back and shown; pages already printed stay printed.

#include "roomdesk/checkout/settled_lists.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/operation_outcome.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class MessageService;
class SlipPrintReport;
class SystemClock;

namespace ReprintText {
inline const QString slipNotFound = QStringLiteral("在入住记录中无此业务单编号客人，请重新输入！\n\r\n\r");
inline const QString billNotFound = QStringLiteral("在已结算业务单库中无此业务单编号客人，请重新输入！\n\r\n\r");
inline const QString logFailed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
QString slipQuestion(qint64 stayNumber, const QString& guestName);
QString billQuestion(qint64 stayNumber, const QString& guestName);
// Full-width colons, unlike the check-out's own text.
QString loadSignedForm(qint64 stayNumber);
}  // namespace ReprintText

namespace ReprintKind {
inline const QString checkInSlip = QStringLiteral("入住单");
inline const QString bill = QStringLiteral("结账单");
}  // namespace ReprintKind

// One row of the reprint log.
struct ReprintLog {
    QString kind;  // 补打印类别
    qint64 stayNumber = 0;
    QString reason;  // as typed, possibly empty
    QString operatorTag;
    QDateTime time;  // the system clock

    // Appends the row in its own transaction; the failed step after a rollback.
    std::optional<StepFailure> write(const QSqlDatabase& main) const;
};

struct ReprintRequest {
    qint64 stayNumber = 0;
    QString reason;
};

struct ReprintContext {
    const SystemClock& systemClock;  // the log row's time and the lists' print time
    // DeskClock's captions: the print time of the slip and the bill.
    QString deskDate;
    QString deskTime;
    QString operatorTag;
    HotelHeader hotel;
    PrintCopies copies;
    MessageService& messages;
    SlipPrintReport& report;
    // Set on a workstation that reads the billing system: the phone list lists its calls.
    BilledCallsReader billedCalls;
};

// Refused when the number has no check-in record; Declined after No (the row is written even
// so); Committed once the row is written; Failed when it could not be.
OperationOutcome reprintCheckInSlip(const QSqlDatabase& main, const ReprintRequest& request,
                                    const ReprintContext& context);

// Refused when the number has no settled document; Declined after No (no row); Committed once
// the row is written; Failed when it could not be.
OperationOutcome reprintBill(const QSqlDatabase& main, const ReprintRequest& request, const ReprintContext& context);

// The reprint's units: as the check-in slip's (slipUnitText), "天" or "小时" beside them; a line
// billed by the hour under a rule other than 1 or 2, or without a room type, keeps the units
// of the line before it, as does a line billed neither way.
BillUnits reprintBillUnits(const SettledRoom& room, const BillUnits& previous);

// A stored date-time as the slips print it: the date alone at exactly midnight.
QString printedDateTime(const QString& stored);
