#pragma once
// The marks of the settlement list (tfzk) and of the write-off list (dqxjk): a run writes
// 查询标志 on every row of its table in one transaction, 1 on the rows it selects and 0 on the
// rest, and hands back the rows it marked, so the list shows its own run whatever another desk
// marks later. Only rows whose mark changes are written.

#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/reports/record_query.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// The runs' statements. Each reads by an index: the time column's, or the mark's for the rows
// that hold a mark to clear (every writer leaves 0, so those are the last run's few).
namespace FlagListSql {
// %1: the time column.
inline constexpr const char* kSettlementCondition = R"("%1" >= ? AND "%1" <= ? AND "付款方式" = ?)";
inline constexpr const char* kWriteOffCondition =
    R"("时间" >= ? AND "时间" <= ? AND "类别" IN (?, ?, ?, ?, ?, ?))";
// %1: the table, %2: the condition, %3: the table's quoted row key.
inline constexpr const char* kMarkedRows = R"(SELECT %3 FROM "%1" WHERE %2 ORDER BY %3)";
inline constexpr const char* kClear =
    R"(UPDATE "%1" SET "查询标志" = 0 WHERE ("查询标志" < 0 OR "查询标志" > 0) AND NOT (COALESCE(%2, FALSE)))";
inline constexpr const char* kMark = R"(UPDATE "%1" SET "查询标志" = 1 WHERE %2 AND "查询标志" <> 1)";
// The list's filter: %1 the condition, %2 the table's quoted row key.
inline constexpr const char* kShownRows = R"(%1 AND %2 BETWEEN ? AND ?)";
inline constexpr const char* kNoRows = "0";
}  // namespace FlagListSql

namespace FlagListText {
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
inline const QString pageSetupUnwritable = QStringLiteral("打印设置文件无法写入，表头将只用于本次打印！\n\r\n\r");
// The payment kinds of the settlement list's boxes, which take typed text too.
inline const QStringList settlementKinds{QStringLiteral("现金"), QStringLiteral("储值卡"), QStringLiteral("签单"),
                                         QStringLiteral("信用卡"), QStringLiteral("支票"), QStringLiteral("积分卡")};
inline const QString settlementTitle = QStringLiteral("入住结算报表");
inline const QString writeOffTitle = QStringLiteral("签单呆账挂账核销统计表");
inline const QString writeOffPrintTitle = QStringLiteral("签单呆账挂账核销日统计表");
// The classes the write-off list counts.
inline const QStringList writeOffClasses{QStringLiteral("签单核销"), QStringLiteral("呆账核销"),
                                         QStringLiteral("挂账核销"), QStringLiteral("签单变更"),
                                         QStringLiteral("呆账变更"), QStringLiteral("挂账变更")};
// "签 单 呆 账 挂 账 核 销 统 计 表    2024-05-01----2024-05-03"
QString writeOffHeader(const QString& fromDate, const QString& toDate);
}  // namespace FlagListText

// Inclusive bounds, as stored date-time texts ("yyyy-MM-dd HH:mm:ss").
struct FlagRange {
    QString from;
    QString to;
};

enum class SettlementLine {
    CheckOutTime,  // 退房时间
    CheckInTime,   // 开房时间
};

struct FlagListRun {
    OperationOutcome outcome = OperationOutcome::Failed;
    QString text;   // the failure text
    QString error;  // the driver's text
    std::vector<qint64> marked;  // rid (tfzk) or ID (dqxjk), in table order
    // The rows marked, as the list reads them: the run's own bound criteria within its first and
    // last marked row, never the marks, so rows written later and another desk's run change
    // nothing; no row when the run marked none.
    RecordQuery::Filter shown;
};

// 付款方式 must equal kind exactly.
FlagListRun markSettlementList(const QSqlDatabase& db, SettlementLine line, const FlagRange& range,
                               const QString& kind);
FlagListRun markWriteOffList(const QSqlDatabase& db, const FlagRange& range);
