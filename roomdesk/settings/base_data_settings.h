#pragma once
// The base-data row (ywdbh, shared by every program) and the workstation's device switches
// (sjk), as the base data window edits them. Every value is checked before anything is
// written; each database is written in one transaction. The rest of the program reads the
// fee-rule values when it needs them; the copy counts only at the next start.

#include "roomdesk/settings/settings_result.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace BaseDataText {
inline const QString saved = QStringLiteral("基础运行数据修改成功！\n\r\n\r");
inline const QString hoursOutOfOrder = QStringLiteral("凌晨、中午、下午的时间必须依次增大，请重新设置！    \n\r\n\r");
inline const QString auditTimeInvalid = QStringLiteral("每天自动审核时间格式不正确！    \n\r\n\r");
}  // namespace BaseDataText

// 是否使用扫描仪识别: which ID document device the workstation has.
enum class IdScanner { None = 0, Scanner = 1, CardReader = 2 };
// The exclusive pair of check boxes as one stored value (neither checked: none).
IdScanner idScannerOf(bool scannerChecked, bool cardReaderChecked);

// A copy count of 1 or less is stored as 1; above 1 it is kept as typed (2.5 stays 2.5).
double storedCopyCount(double typed);

struct BaseDataEntry {
    // ywdbh
    int earlyHour = 6;        // 时间一
    int noonHour = 12;        // 时间二
    int afternoonHour = 18;   // 时间三
    double partDay = 0.5;     // 计费天数
    bool earlyPrice = false;  // 凌晨房价: 1 or 0
    int defaultDeposit = 100; // 默认押金
    double cashCheckInCopies = 1;  // 现金入住单份数
    double cashBillCopies = 1;     // 现金结账单份数
    double signedSlipCopies = 1;   // 签单票据打印份数
    int slipStyle = 1;        // 票据打印样式 1 or 2; 0 when neither is chosen: left as stored
    bool preview = true;      // 票据打印预览: 1 or 0
    QString auditTime;        // 自动审核时间 as typed, "HH:mm:ss"
    bool inspection = false;  // 使用查房功能: 1 or 0
    QString nativePlace;      // 酒店所在地
    qint64 stayNumber = 10000;  // 业务单编号: the last number handed out
    bool skipNumbers = false;   // 跳单: "是" or "否"
    int reminderMinutes = 100;  // 退房提醒分钟数
    // sjk
    IdScanner scanner = IdScanner::None;  // 是否使用扫描仪识别
    bool customerDisplay = false;         // 是否使用客显屏: 1 or 0

    bool operator==(const BaseDataEntry&) const = default;
};

// A missing row is a failure; the failure text is the one to show.
Result<BaseDataEntry> loadBaseData(const QSqlDatabase& main, const QSqlDatabase& settings);

enum class BaseDataField { None, Hours, AuditTime };

// Checks in order: the hours increase (时间一 < 时间二 < 时间三), the audit time reads
// "HH:mm:ss". Saved with the success text; Refused (nothing written); Failed.
SettingsResult<BaseDataField> saveBaseData(const QSqlDatabase& main, const QSqlDatabase& settings,
                                           const BaseDataEntry& entry);
