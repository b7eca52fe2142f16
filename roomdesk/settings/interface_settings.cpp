/*
 * Reads and writes one row in each of two tables: ywdbh in the main database for the lock codes,
 * and sjk in the settings database for the workstation's values. Reads take the first row by rid
 * and writes target the lowest rid, so both address the same record. Both load functions go
 * through readStation and the saves end in writeSingleRow, where an absent row becomes a failure.
 * Error text is made displayable at the point of failure and passed upward unchanged.
 */
#include "roomdesk/settings/interface_settings.h"

#include "schema/row_reader.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr auto kReadDoorLockCodes = R"(SELECT "厂商授权编码", "接口", "卡型" FROM "ywdbh" ORDER BY "rid")";
constexpr auto kReadStation = R"(SELECT "是否有刷卡机", "是否调用计费系统", "计费系统路径" FROM "sjk" ORDER BY "rid")";
// MIN over an empty table gives NULL, and comparing rid with NULL matches nothing. An empty table
// thus updates zero rows without an SQL error, which writeSingleRow has to detect by count.
constexpr auto kWriteDoorLockCodes =
    R"(UPDATE "ywdbh" SET "厂商授权编码" = ?, "接口" = ?, "卡型" = ? WHERE "rid" = (SELECT MIN("rid") FROM "ywdbh"))";
// A column name cannot be bound as a parameter, so %1 takes the quoted identifier and only the
// value is bound.
constexpr auto kWriteStation = R"(UPDATE "sjk" SET %1 = ? WHERE "rid" = (SELECT MIN("rid") FROM "sjk"))";

const QString kNoBaseRow = QStringLiteral("ywdbh 表中没有基础数据记录");
const QString kNoWorkstationRow = QStringLiteral("sjk 表中没有本机设置记录");

using SaveResult = SettingsResult<NoField>;

SaveResult failed(const QString& error)
{
    return {SettingsOutcome::Failed, databaseFailureText(error)};
}

// One statement on the single row; a missing row is a failure, not a silent success.
SaveResult writeSingleRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values, const QString& noRow)
{
    SqlResult written = runSql(db, sql, values);
    if (!written.ok())
        return failed(written.error);
    // Checked after the error test, because a statement that ran may still have matched nothing.
    // Qt reports -1 when the count cannot be determined, and that counts as a failure here too.
    if (written.query.numRowsAffected() < 1)
        return failed(noRow);
    return {SettingsOutcome::Saved, QString()};
}

// The column is spliced into the SQL text; the callers here pass fixed literals, with user input
// travelling as the bound value.
SaveResult writeStationColumn(const QSqlDatabase& settings, const char* column, const QVariant& value)
{
    return writeSingleRow(settings, sqlText(kWriteStation, quoteIdentifier(QString::fromUtf8(column))),
                          {value}, kNoWorkstationRow);
}

struct StationRow {
    bool encoderAttached = false;
    bool useBillingSystem = false;
    QString billingPath;
};

// The failure text to show when it fails.
Result<StationRow> readStation(const QSqlDatabase& settings)
{
    // Any non-zero number reads as on, though the setters write just 1 or 0.
    const auto read = readFirstRow(runSql(settings, kReadStation), [](RowReader& row) {
        return StationRow{row.integer("是否有刷卡机") != 0, row.integer("是否调用计费系统") != 0,
                          row.text("计费系统路径")};
    });
    if (!read.ok())
        return Result<StationRow>::failure(databaseFailureText(read.error));
    // A successful read can still hold no row, so this test must come before the value is
    // dereferenced.
    if (!read.value)
        return Result<StationRow>::failure(databaseFailureText(kNoWorkstationRow));
    return {*read.value, QString()};
}

}  // namespace

Result<DoorLockSettings> loadDoorLockSettings(const QSqlDatabase& main, const QSqlDatabase& settings)
{
    using Load = Result<DoorLockSettings>;
    // encoderAttached is not in ywdbh and stays false until the station row is read below. If that
    // second read fails, the whole load fails and the codes already read are discarded.
    const auto read = readFirstRow(runSql(main, kReadDoorLockCodes), [](RowReader& row) {
        return DoorLockSettings{row.text("厂商授权编码"), int(row.integer("接口")), int(row.integer("卡型"))};
    });
    if (!read.ok())
        return Load::failure(databaseFailureText(read.error));
    if (!read.value)
        return Load::failure(databaseFailureText(kNoBaseRow));
    DoorLockSettings values = *read.value;
    const Result<StationRow> station = readStation(settings);
    // readStation has already turned its error into display text, so wrapping it again here would
    // format it twice.
    if (!station.ok())
        return Load::failure(station.error);
    values.encoderAttached = station.value.encoderAttached;
    return {values, QString()};
}

SettingsResult<NoField> saveDoorLockCodes(const QSqlDatabase& main, const DoorLockSettings& values)
{
    // The values must keep the order of the placeholders in the statement: code, port, card type.
    return writeSingleRow(main, kWriteDoorLockCodes, {values.vendorCode, values.encoderPort, values.cardKind}, kNoBaseRow);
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
    // hasError is meaningful only after the decode. UTF-8 is tried first because it is strict
    // enough to reject most other text: the GB18030 bytes C4 E3 (你) fail, since E3 cannot follow
    // C4 in UTF-8. Plain ASCII reads the same either way.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Notes written on an older desk are in the Chinese ANSI code page.
    QStringDecoder chinese("GB18030");
    // Whether Qt can supply a GB18030 decoder depends on its build; without one, the system's
    // local 8-bit encoding is used.
    return chinese.isValid() ? QString(chinese.decode(bytes)) : QString::fromLocal8Bit(bytes);
}

Result<PhoneBillingSettings> loadPhoneBillingSettings(const QSqlDatabase& settings)
{
    const Result<StationRow> station = readStation(settings);
    if (!station.ok())
        return Result<PhoneBillingSettings>::failure(station.error);
    return {PhoneBillingSettings{station.value.useBillingSystem, station.value.billingPath}, QString()};
}

SettingsResult<NoField> setUsesBillingSystem(const QSqlDatabase& settings, bool use)
{
    return writeStationColumn(settings, "是否调用计费系统", use ? 1 : 0);
}

SettingsResult<NoField> saveBillingSystemPath(const QSqlDatabase& settings, const QString& path)
{
    return writeStationColumn(settings, "计费系统路径", path);
}
