#include "roomdesk/settings/base_data_settings.h"

#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QTime>

namespace {

constexpr auto kReadBase =
    R"(SELECT "时间一", "时间二", "时间三", "计费天数", "凌晨房价", "默认押金", "现金入住单份数", "现金结账单份数",)"
    R"( "签单票据打印份数", "票据打印样式", "票据打印预览", "自动审核时间", "使用查房功能", "酒店所在地",)"
    R"( "业务单编号", "跳单", "退房提醒分钟数" FROM "ywdbh" ORDER BY "rid")";
constexpr auto kReadWorkstation = R"(SELECT "是否使用扫描仪识别", "是否使用客显屏" FROM "sjk" ORDER BY "rid")";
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

BaseResult failed(const QString& error)
{
    return {SettingsOutcome::Failed, databaseFailureText(error), BaseDataField::None};
}

QString shownTime(const QString& stored)
{
    const auto value = DateTimeText::parse(stored);
    return value ? value->time().toString(QString::fromLatin1(DateTimeText::kTimeFormat)) : QString();
}

}  // namespace

IdScanner idScannerOf(bool scannerChecked, bool cardReaderChecked)
{
    if (scannerChecked)
        return IdScanner::Scanner;
    if (cardReaderChecked)
        return IdScanner::CardReader;
    return IdScanner::None;
}

double storedCopyCount(double typed)
{
    return typed > 1 ? typed : 1;
}

BaseDataLoad loadBaseData(const QSqlDatabase& main, const QSqlDatabase& settings)
{
    SqlResult base = runSql(main, kReadBase);
    if (!base.ok())
        return {std::nullopt, databaseFailureText(base.error)};
    if (!base.query.next())
        return {std::nullopt, databaseFailureText(kNoBaseRow)};
    const QSqlQuery& q = base.query;
    BaseDataEntry e;
    e.earlyHour = q.value(0).toInt();
    e.noonHour = q.value(1).toInt();
    e.afternoonHour = q.value(2).toInt();
    e.partDay = q.value(3).toDouble();
    e.earlyPrice = q.value(4).toLongLong() != 0;
    e.defaultDeposit = int(q.value(5).toDouble());
    e.cashCheckInCopies = q.value(6).toDouble();
    e.cashBillCopies = q.value(7).toDouble();
    e.signedSlipCopies = q.value(8).toDouble();
    e.slipStyle = q.value(9).toInt();
    e.preview = q.value(10).toLongLong() == 1;
    e.auditTime = shownTime(q.value(11).toString());
    e.inspection = q.value(12).toLongLong() != 0;
    e.nativePlace = q.value(13).toString();
    e.stayNumber = q.value(14).toLongLong();
    e.skipNumbers = q.value(15).toString() == Mark::yes;
    e.reminderMinutes = int(q.value(16).toDouble());
    base.query.finish();

    SqlResult station = runSql(settings, kReadWorkstation);
    if (!station.ok())
        return {std::nullopt, databaseFailureText(station.error)};
    if (!station.query.next())
        return {std::nullopt, databaseFailureText(kNoWorkstationRow)};
    const int scanner = station.query.value(0).toInt();
    e.scanner = scanner == 1 ? IdScanner::Scanner : scanner == 2 ? IdScanner::CardReader : IdScanner::None;
    e.customerDisplay = station.query.value(1).toLongLong() != 0;
    return {e, QString()};
}

SettingsResult<BaseDataField> saveBaseData(const QSqlDatabase& main, const QSqlDatabase& settings,
                                           const BaseDataEntry& e)
{
    if (e.earlyHour >= e.noonHour || e.noonHour >= e.afternoonHour)
        return {SettingsOutcome::Refused, BaseDataText::hoursOutOfOrder, BaseDataField::Hours};
    const QTime auditTime = QTime::fromString(e.auditTime, QString::fromLatin1(DateTimeText::kTimeFormat));
    if (!auditTime.isValid())
        return {SettingsOutcome::Refused, BaseDataText::auditTimeInvalid, BaseDataField::AuditTime};

    TransactionGuard mainTx(main);
    if (!mainTx.begun())
        return failed(mainTx.error());
    TransactionGuard settingsTx(settings);
    if (!settingsTx.begun())
        return failed(settingsTx.error());

    QVariantList values{e.earlyHour, e.noonHour, e.afternoonHour, e.partDay, e.earlyPrice ? 1 : 0,
                        e.defaultDeposit, storedCopyCount(e.cashCheckInCopies), storedCopyCount(e.cashBillCopies),
                        storedCopyCount(e.signedSlipCopies), e.preview ? 1 : 0, DateTimeText::timeOfDay(auditTime),
                        e.inspection ? 1 : 0, e.nativePlace, e.stayNumber, e.skipNumbers ? Mark::yes : Mark::no,
                        e.reminderMinutes};
    // The slip style is left as stored while neither style is chosen.
    const bool writeStyle = e.slipStyle == 1 || e.slipStyle == 2;
    if (writeStyle)
        values << e.slipStyle;
    SqlResult base = runSql(main, QString::fromUtf8(kWriteBase).arg(writeStyle ? QString::fromUtf8(kSlipStyle) : QString()),
                            values);
    if (!base.ok())
        return failed(base.error);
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
