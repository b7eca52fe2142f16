#pragma once
// Write-offs of the open amounts of settled documents (ywdzk): a signed bill collected from its
// signing unit, an on-account amount collected from the guest, a bad debt (a surplus the desk
// owes the guest) paid back. The three kinds share one shape; WriteOffKinds tells them apart.
//
// A write-off asks first, then in one transaction checks the flag and the stored amounts again,
// updates the document and books the cash (with the document's number):
//   Refused   - no document chosen, an invalid amount, or (rolled back) already written off or
//               changed since the grid showed it; its text shown;
//   Declined  - the operator answered No;
//   Committed - written, the success shown;
//   Failed    - rolled back, the failure text shown.

#include "platform/grid_sort.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class MessageService;
class SystemClock;

enum class WriteOffKind { Signed, OnAccount, BadDebt };

// What differs between the kinds, texts and columns.
struct WriteOffShape {
    QString title;           // the window's caption
    QString panel;           // the list's caption
    QStringList columns;     // the grid's columns, the document number first
    QString fourthCaption;   // "签单单位" or "客人姓名"
    QString firstState;      // the state choice that keeps the opening filter
    QString remarkLabel;
    QString printButton;
    QString printTitle;
    QString category;        // of the cash entry
    QString questionKind;    // "  核销签单账务：   " and the like
    QString alreadyWrittenOff;
    QString succeeded;
    const char* flagColumn;  // 签单核销, 挂账核销, 呆账核销
    const char* timeColumn;
    const char* operatorColumn;
    const char* remarkColumn;
};
const WriteOffShape& writeOffShape(WriteOffKind kind);

namespace WriteOffText {
inline const QString noRows = QStringLiteral("表中无记录，请查询并选择记录进行核销！   \n\r\n\r");
inline const QString changed = QStringLiteral("该业务单的核销状态已改变，请重新选择！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，核销失败，请检查所录入的数据是否有误并重新进行核销！\n\r\n\r");
inline const QString open = QStringLiteral("未核销");
inline const QString writtenOff = QStringLiteral("已核销");
inline const QString unitPlaceholder = QStringLiteral("请输入或选择签单单位");
inline const QString parentCaption = QStringLiteral("查询所有同属于上一级单位的签单记录    ");
// "确定对业务单  " + number + kind + amount + "   元？   \n\r\n\r"
QString question(WriteOffKind kind, qint64 document, double amount);
}  // namespace WriteOffText

enum class WriteOffState { All, Open, WrittenOff };

struct TimeRange {
    QDateTime from;
    QDateTime to;
};

// The checked conditions of a query; an unset one is unchecked.
struct WriteOffConditions {
    std::optional<TimeRange> settled = std::nullopt;
    std::optional<TimeRange> writtenOff = std::nullopt;
    std::optional<qint64> document = std::nullopt;
    std::optional<QString> unitOrGuest = std::nullopt;  // signed bills: 签单单位; the others: 客人姓名
    std::optional<QString> parentUnit = std::nullopt;   // signed bills only: 上一级单位
    WriteOffState state = WriteOffState::All;
};

// One WHERE over ywdzk with every value bound.
struct WriteOffFilter {
    QString where;
    QVariantList values;
};

// The state alone (no other condition) is the window's opening filter.
WriteOffFilter WriteOffQuery(WriteOffKind kind, const WriteOffConditions& conditions);

// The grid's rows: the kind's columns, then the amounts a write-off checks that the grid does
// not show and the row key (hidden); without ORDER BY, for a list read as it shows (years of
// signed bills and amounts on account).
QString writeOffSelect(WriteOffKind kind, const WriteOffFilter& filter);
// The grid's order: sort, or 业务单编号 when sort is not one of the columns.
SortChoice writeOffOrder(WriteOffKind kind, const SortChoice& sort);
// The rows in that order, read at once.
SqlResult writeOffRows(const QSqlDatabase& main, WriteOffKind kind, const WriteOffFilter& filter,
                       const SortChoice& sort);

// The amounts of a document as the grid showed them (an unset amount as 0).
struct DocumentAmounts {
    double received = 0;   // 实收金额
    double onAccount = 0;  // 挂账金额
    double badDebt = 0;    // 呆账金额
};

struct WriteOffRequest {
    WriteOffKind kind = WriteOffKind::Signed;
    std::optional<qint64> document;  // none when the grid has no row
    double amount = 0;               // collected now; a bad debt takes its whole 呆账金额
    QString remark;
    DocumentAmounts shown;
};

struct WriteOffContext {
    QString operatorTag;
    const SystemClock& systemClock;
    MessageService& messages;
};

struct WriteOffResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // as shown
};

WriteOffResult WriteOff(const QSqlDatabase& main, const WriteOffRequest& request, const WriteOffContext& context);

// The credit still open over every settled document, as the shift handover and the statistics
// sum it: signed bills 应收金额 − 实收金额 (an unset 实收金额 as 0), 挂账金额 and 呆账金额 above 0,
// each over the documents whose flag of that kind is open.
struct OutstandingCreditSums {
    double signedBills = 0;
    double onAccount = 0;
    double badDebt = 0;
};
Result<OutstandingCreditSums> OutstandingCredit(const QSqlDatabase& main);
