#include "roomdesk/settings/interface_settings.h"

#include "schema/sql_run.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr auto kReadDoorLockCodes = R"(SELECT "厂商授权编码", "接口", "卡型" FROM "ywdbh" ORDER BY "rid")";
constexpr auto kReadStation = R"(SELECT "是否有刷卡机", "是否调用计费系统", "计费系统路径" FROM "sjk" ORDER BY "rid")";
constexpr auto kWriteDoorLockCodes =
    R"(UPDATE "ywdbh" SET "厂商授权编码" = ?, "接口" = ?, "卡型" = ? WHERE "rid" = (SELECT MIN("rid") FROM "ywdbh"))";
constexpr auto kWriteStation = R"(UPDATE "sjk" SET %1 = ? WHERE "rid" = (SELECT MIN("rid") FROM "sjk"))";

const QString kNoBaseRow = QStringLiteral("ywdbh 表中没有基础数据记录");
const QString kNoWorkstationRow = QStringLiteral("sjk 表中没有本机设置记录");

using Result = SettingsResult<NoField>;

Result failed(const QString& error)
{
    return {SettingsOutcome::Failed, databaseFailureText(error)};
}

// One statement on the single row; a missing row is a failure, not a silent success.
Result writeSingleRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values, const QString& noRow)
{
    SqlResult written = runSql(db, sql, values);
    if (!written.ok())
        return failed(written.error);
    if (written.query.numRowsAffected() < 1)
        return failed(noRow);
    return {SettingsOutcome::Saved, QString()};
}

Result writeStationColumn(const QSqlDatabase& settings, const char* column, const QVariant& value)
{
    return writeSingleRow(settings, QString::fromUtf8(kWriteStation).arg(quoteIdentifier(QString::fromUtf8(column))),
                          {value}, kNoWorkstationRow);
}

struct StationRow {
    bool encoderAttached = false;
    bool useBillingSystem = false;
    QString billingPath;
};

std::optional<StationRow> readStation(const QSqlDatabase& settings, QString& error)
{
    SqlResult read = runSql(settings, kReadStation);
    if (!read.ok()) {
        error = databaseFailureText(read.error);
        return std::nullopt;
    }
    if (!read.query.next()) {
        error = databaseFailureText(kNoWorkstationRow);
        return std::nullopt;
    }
    return StationRow{read.query.value(0).toLongLong() != 0, read.query.value(1).toLongLong() != 0,
                      read.query.value(2).toString()};
}

}  // namespace

DoorLockLoad loadDoorLockSettings(const QSqlDatabase& main, const QSqlDatabase& settings)
{
    SqlResult read = runSql(main, kReadDoorLockCodes);
    if (!read.ok())
        return {std::nullopt, databaseFailureText(read.error)};
    if (!read.query.next())
        return {std::nullopt, databaseFailureText(kNoBaseRow)};
    DoorLockSettings values{read.query.value(0).toString(), read.query.value(1).toInt(), read.query.value(2).toInt()};
    read.query.finish();
    QString error;
    const auto station = readStation(settings, error);
    if (!station)
        return {std::nullopt, error};
    values.encoderAttached = station->encoderAttached;
    return {values, QString()};
}

SettingsResult<NoField> saveDoorLockCodes(const QSqlDatabase& main, const DoorLockSettings& values)
{
    return writeSingleRow(main, QString::fromUtf8(kWriteDoorLockCodes),
                          {values.vendorCode, values.encoderPort, values.cardKind}, kNoBaseRow);
}

SettingsResult<NoField> setCardEncoderAttached(const QSqlDatabase& settings, bool attached)
{
    return writeStationColumn(settings, "是否有刷卡机", attached ? 1 : 0);
}

QString readDoorLockNotes(const QString& dataFolder)
{
    QFile file(QDir(dataFolder).filePath(kDoorLockNotesFile));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Notes written on an older desk are in the Chinese ANSI code page.
    QStringDecoder chinese("GB18030");
    return chinese.isValid() ? QString(chinese.decode(bytes)) : QString::fromLocal8Bit(bytes);
}

PhoneBillingLoad loadPhoneBillingSettings(const QSqlDatabase& settings)
{
    QString error;
    const auto station = readStation(settings, error);
    if (!station)
        return {std::nullopt, error};
    return {PhoneBillingSettings{station->useBillingSystem, station->billingPath}, QString()};
}

SettingsResult<NoField> setUsesBillingSystem(const QSqlDatabase& settings, bool use)
{
    return writeStationColumn(settings, "是否调用计费系统", use ? 1 : 0);
}

SettingsResult<NoField> saveBillingSystemPath(const QSqlDatabase& settings, const QString& path)
{
    return writeStationColumn(settings, "计费系统路径", path);
}
