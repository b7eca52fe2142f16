/*
 * Moves the base data between its two tables and one BaseDataEntry. Loading reads the first ywdbh
 * row from the main database and the first sjk row from the settings database, and gives an entry
 * only when both exist. Saving validates first, opens a transaction on each database, runs both
 * updates and only then commits, so the checks and updates must stay ahead of the first commit.
 * Reading and writing address the same row, the one with the lowest rid.
 */
#include "roomdesk/settings/base_data_settings.h"

#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QTime>

namespace {

constexpr auto kReadBase =
    R"(SELECT "时间一", "时间二", "时间三", "计费天数", "凌晨房价", "默认押金", "现金入住单份数", "现金结账单份数",)"
    R"( "签单票据打印份数", "票据打印样式", "票据打印预览", "自动审核时间", "使用查房功能", "酒店所在地",)"
    R"( "业务单编号", "跳单", "退房提醒分钟数" FROM "ywdbh" ORDER BY "rid")";
constexpr auto kReadWorkstation = R"(SELECT "是否使用扫描仪识别", "是否使用客显屏" FROM "sjk" ORDER BY "rid")";
// The order of the question marks is the order of the values list in saveBaseData; a column added
// here needs its value at the same position there. %1 takes either nothing or the slip style
// assignment, which is why that value has to come last.
constexpr auto kWriteBase =
    R"(UPDATE "ywdbh" SET "时间一" = ?, "时间二" = ?, "时间三" = ?, "计费天数" = ?, "凌晨房价" = ?, "默认押金" = ?,)"
    R"( "现金入住单份数" = ?, "现金结账单份数" = ?, "签单票据打印份数" = ?, "票据打印预览" = ?, "自动审核时间" = ?,)"
    R"( "使用查房功能" = ?, "酒店所在地" = ?, "业务单编号" = ?, "跳单" = ?, "退房提醒分钟数" = ?%1)"
    R"( WHERE "rid" = (SELECT MIN("rid") FROM "ywdbh"))";
constexpr auto kSlipStyle = R"(, "票据打印样式" = ?)";
constexpr auto kWriteWorkstation =
    R"(UPDATE "sjk" SET "是否使用扫描仪识别" = ?, "是否使用客显屏" = ? WHERE "rid" = (SELECT MIN("rid") FROM "sjk"))";

const QString kNoBaseRow = QStringLiteral("ywdbh 表中没有基础数据记录");
const QString kNoWorkstationRow = QStringLiteral("sjk 表中没有本机设置记录");

using BaseResult = SettingsResult<BaseDataField>;

// The field is None, so a database failure points the caller at no particular input.
BaseResult failed(const QString& error)
{
    return {SettingsOutcome::Failed, databaseFailureText(error), BaseDataField::None};
}

// A missing time gives an empty text. saveBaseData refuses an empty text, so a time has to be
// entered before such a row can be saved.
QString shownTime(const std::optional<QDateTime>& stored)
{
    return stored ? stored->time().toString(QString::fromLatin1(DateTimeText::kTimeFormat)) : QString();
}

// Holds the scanner number as stored; loadBaseData turns it into an IdScanner once the row is
// known to exist.
struct Workstation {
    int scanner;
    bool customerDisplay;
};

}  // namespace

// The scanner wins if both flags are set, so the result is one device even when the caller passes
// both.
IdScanner idScannerOf(bool scannerChecked, bool cardReaderChecked)
{
    if (scannerChecked)
        return IdScanner::Scanner;
    if (cardReaderChecked)
        return IdScanner::CardReader;
    return IdScanner::None;
}

// For example 0.5, 0 and -3 all become 1, while 1.5 stays 1.5.
double storedCopyCount(double typed)
{
    return typed > 1 ? typed : 1;
}

Result<BaseDataEntry> loadBaseData(const QSqlDatabase& main, const QSqlDatabase& settings)
{
    using Load = Result<BaseDataEntry>;
    // The flags are not read alike: the early price, inspection and customer display count any
    // value but 0 as set, the preview only 1. Amounts converted with int lose their fraction, so a
    // deposit of 50.75 is shown as 50.
    const auto base = readFirstRow(runSql(main, kReadBase), [](RowReader& row) {
        BaseDataEntry e;
        e.earlyHour = int(row.integer("时间一"));
        e.noonHour = int(row.integer("时间二"));
        e.afternoonHour = int(row.integer("时间三"));
        e.partDay = row.number("计费天数");
        e.earlyPrice = row.integer("凌晨房价") != 0;
        e.defaultDeposit = int(row.number("默认押金"));
        e.cashCheckInCopies = row.number("现金入住单份数");
        e.cashBillCopies = row.number("现金结账单份数");
        e.signedSlipCopies = row.number("签单票据打印份数");
        e.slipStyle = int(row.integer("票据打印样式"));
        e.preview = row.integer("票据打印预览") == 1;
        e.auditTime = shownTime(row.dateTime("自动审核时间"));
        e.inspection = row.integer("使用查房功能") != 0;
        e.nativePlace = row.text("酒店所在地");
        e.stayNumber = row.integer("业务单编号");
        e.skipNumbers = row.text("跳单") == Mark::yes;
        e.reminderMinutes = int(row.number("退房提醒分钟数"));
        return e;
    });
    if (!base.ok())
        return Load::failure(databaseFailureText(base.error));
    // An empty table is no SQL error: the read succeeds without a value, so it needs its own check
    // and text before the value is used.
    if (!base.value)
        return Load::failure(databaseFailureText(kNoBaseRow));
    BaseDataEntry e = *base.value;

    const auto station = readFirstRow(runSql(settings, kReadWorkstation), [](RowReader& row) {
        return Workstation{int(row.integer("是否使用扫描仪识别")), row.integer("是否使用客显屏") != 0};
    });
    if (!station.ok())
        return Load::failure(databaseFailureText(station.error));
    if (!station.value)
        return Load::failure(databaseFailureText(kNoWorkstationRow));
    const int scanner = station.value->scanner;
    // A number other than 1 or 2 is taken as no device, and the next save writes 0 in its place.
    e.scanner = scanner == 1 ? IdScanner::Scanner : scanner == 2 ? IdScanner::CardReader : IdScanner::None;
    e.customerDisplay = station.value->customerDisplay;
    return {e, QString()};
}

SettingsResult<BaseDataField> saveBaseData(const QSqlDatabase& main, const QSqlDatabase& settings,
                                           const BaseDataEntry& e)
{
    // Equal hours are refused too: 6, 12, 18 passes, 6, 12, 12 does not. Midnight, being 0, can
    // only serve as the early hour.
    if (e.earlyHour >= e.noonHour || e.noonHour >= e.afternoonHour)
        return {SettingsOutcome::Refused, BaseDataText::hoursOutOfOrder, BaseDataField::Hours};
    const QTime auditTime = QTime::fromString(e.auditTime, QString::fromLatin1(DateTimeText::kTimeFormat));
    if (!auditTime.isValid())
        return {SettingsOutcome::Refused, BaseDataText::auditTimeInvalid, BaseDataField::AuditTime};

    // Both transactions are begun before the first update, so a database that cannot start one is
    // noticed before anything is written to the other.
    TransactionGuard mainTx(main);
    if (!mainTx.begun())
        return failed(mainTx.error());
    TransactionGuard settingsTx(settings);
    if (!settingsTx.begun())
        return failed(settingsTx.error());

    // Copy counts are raised to at least 1 here, not in the window, so other callers of this
    // function get the same rule.
    QVariantList values{e.earlyHour, e.noonHour, e.afternoonHour, e.partDay, e.earlyPrice ? 1 : 0,
                        e.defaultDeposit, storedCopyCount(e.cashCheckInCopies), storedCopyCount(e.cashBillCopies),
                        storedCopyCount(e.signedSlipCopies), e.preview ? 1 : 0, DateTimeText::timeOfDay(auditTime),
                        e.inspection ? 1 : 0, e.nativePlace, e.stayNumber, e.skipNumbers ? Mark::yes : Mark::no,
                        e.reminderMinutes};
    // The slip style is left as stored while neither style is chosen.
    const bool writeStyle = e.slipStyle == 1 || e.slipStyle == 2;
    // Added at the end to meet the placeholder that kSlipStyle puts after 退房提醒分钟数. This test and
    // the one choosing the SQL text must agree, or the number of values no longer fits.
    if (writeStyle)
        values << e.slipStyle;
    SqlResult base = runSql(main, sqlText(kWriteBase, writeStyle ? QString::fromUtf8(kSlipStyle) : QString()),
                            values);
    if (!base.ok())
        return failed(base.error);
    // With an empty table MIN gives NULL, the update matches no row and still succeeds. Without
    // the row count this would be reported as saved.
    if (base.query.numRowsAffected() < 1)
        return failed(kNoBaseRow);
    SqlResult station = runSql(settings, kWriteWorkstation,
                               {int(e.scanner), e.customerDisplay ? 1 : 0});
    if (!station.ok())
        return failed(station.error);
    if (station.query.numRowsAffected() < 1)
        return failed(kNoWorkstationRow);

    // Two files cannot commit as one; the shared row goes first, as it matters to every desk.
    if (!mainTx.commit())
        return failed(mainTx.error());
    if (!settingsTx.commit())
        return failed(settingsTx.error());
    return {SettingsOutcome::Saved, BaseDataText::saved, BaseDataField::None};
}
