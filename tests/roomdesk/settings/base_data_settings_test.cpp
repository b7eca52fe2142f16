/*
 * Checks how the base data and the interface settings are stored and read back. They are spread
 * over two databases: the hotel's row in ywdbh and the workstation's row in sjk. The tests save
 * through the settings functions and mostly read the columns with plain SQL, so a mistake shared
 * by save and load does not cancel out. A valid entry from changedEntry() is the starting point,
 * and the refusal cases spoil it and compare both rows before and after.
 */
#include "roomdesk/settings/base_data_settings.h"
#include "roomdesk/settings/interface_settings.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Must stay acceptable to saveBaseData(): hours rising 5, 13, 19 and an audit time with seconds.
// The 2.5 copies and the trailing space of the place show that values are neither rounded nor
// trimmed.
BaseDataEntry changedEntry()
{
    BaseDataEntry e;
    e.earlyHour = 5;
    e.noonHour = 13;
    e.afternoonHour = 19;
    e.partDay = 0.7;
    e.earlyPrice = true;
    e.defaultDeposit = 300;
    e.cashCheckInCopies = 2;
    e.cashBillCopies = 3;
    e.signedSlipCopies = 2.5;
    e.slipStyle = 2;
    e.preview = false;
    e.auditTime = QStringLiteral("04:30:00");
    e.inspection = true;
    e.nativePlace = QStringLiteral("浙江杭州 ");
    e.stayNumber = 12345;
    e.skipNumbers = true;
    e.reminderMinutes = 45;
    e.scanner = IdScanner::CardReader;
    e.customerDisplay = true;
    return e;
}

// The whole of both rows, to show a refused save wrote nothing.
QString rowsText(HotelFixture& hotel)
{
    QString text;
    for (const QSqlDatabase& db : {hotel.main(), hotel.db().settings()}) {
        // The loop handles one table in each database, and the connection name tells which of the
        // two it has.
        const QString table = db.connectionName() == hotel.main().connectionName() ? QStringLiteral("ywdbh")
                                                                                    : QStringLiteral("sjk");
        // The bar after each value keeps neighbours apart: without it 1 and 23 would read the same
        // as 12 and 3.
        QSqlQuery q = execOrFail(db, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                text += q.value(i).toString() + QLatin1Char('|');
    }
    return text;
}

}  // namespace

TEST(BaseDataSave, EveryColumnReadBackInItsStoredForm)
{
    HotelFixture hotel;
    const auto result = saveBaseData(hotel.main(), hotel.db().settings(), changedEntry());
    EXPECT_EQ(result.outcome, SettingsOutcome::Saved);
    EXPECT_EQ(result.text, QStringLiteral("基础运行数据修改成功！\n\r\n\r"));

    // The columns are named in the order of the expected list below; the two are matched by
    // position, so change them together.
    QSqlQuery row = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"时间一\", \"时间二\", \"时间三\", \"计费天数\", \"凌晨房价\", \"默认押金\", \"现金入住单份数\","
        " \"现金结账单份数\", \"签单票据打印份数\", \"票据打印样式\", \"票据打印预览\", \"自动审核时间\", \"使用查房功能\","
        " \"酒店所在地\", \"业务单编号\", \"跳单\", \"退房提醒分钟数\" FROM \"ywdbh\""));
    ASSERT_TRUE(row.next());
    // Stored forms differ from the entry: true and false become 1 and 0, skipNumbers becomes 是,
    // and the audit time gets the date 1899-12-30 in front.
    const QVariantList expected{5, 13, 19, 0.7, 1, 300, 2.0, 3.0, 2.5, 2, 0, QStringLiteral("1899-12-30 04:30:00"), 1,
                                QStringLiteral("浙江杭州 "), 12345, QStringLiteral("是"), 45};
    // Compared as text, where 2.0 and 2 look alike, so a value's type goes unnoticed here; the
    // typeof check below covers it for one column.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.value(i).toString(), expected[i].toString()) << "column " << i;
    // A file keeps the type a value came in with; a server's column has one type.
    if (!testsOnServer())
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT typeof(\"票据打印预览\") FROM \"ywdbh\"")).toString(),
                  QStringLiteral("integer"));
    QSqlQuery station = execOrFail(hotel.db().settings(),
                                   QStringLiteral("SELECT \"是否使用扫描仪识别\", \"是否使用客显屏\" FROM \"sjk\""));
    ASSERT_TRUE(station.next());
    // A card reader is stored as 2; the next test shows 0 for no scanner.
    EXPECT_EQ(station.value(0).toInt(), 2);
    EXPECT_EQ(station.value(1).toInt(), 1);

    const Result<BaseDataEntry> load = loadBaseData(hotel.main(), hotel.db().settings());
    ASSERT_TRUE(load.ok()) << load.error.toStdString();
    EXPECT_EQ(load.value, changedEntry()) << "what is saved shows again";
}

TEST(BaseDataSave, CopyCountsScannerAndSlipStyle)
{
    struct Case {
        double typed;
        double stored;
    };
    // Anything below 1 is stored as 1, so 0.5 and -2 both give one copy. From 1 upward the number
    // is kept, fractions included.
    for (const Case c : {Case{0.5, 1}, Case{1, 1}, Case{-2, 1}, Case{2.5, 2.5}, Case{3, 3}})
        EXPECT_EQ(storedCopyCount(c.typed), c.stored) << c.typed;
    // The first flag chooses the scanner, the second the card reader, and neither means none.
    EXPECT_EQ(idScannerOf(true, false), IdScanner::Scanner);
    EXPECT_EQ(idScannerOf(false, true), IdScanner::CardReader);
    EXPECT_EQ(idScannerOf(false, false), IdScanner::None);

    HotelFixture hotel;
    BaseDataEntry entry = changedEntry();
    entry.cashCheckInCopies = 0.5;
    entry.slipStyle = 0;  // neither style chosen
    entry.scanner = IdScanner::None;
    // Sets a known style first: a save with slipStyle 0 has to leave this 2 in place instead of
    // writing the 0.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"ywdbh\" SET \"票据打印样式\" = 2"));
    ASSERT_TRUE(saveBaseData(hotel.main(), hotel.db().settings(), entry).done());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"现金入住单份数\" FROM \"ywdbh\"")).toDouble(), 1);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"票据打印样式\" FROM \"ywdbh\"")).toInt(), 2)
        << "left as stored";
    EXPECT_EQ(scalarOrFail(hotel.db().settings(), QStringLiteral("SELECT \"是否使用扫描仪识别\" FROM \"sjk\"")).toInt(), 0);
}

// Each case changes a valid entry through spoil and expects the message and the field at fault.
// The lambdas must stay without captures, since they are held as plain function pointers.
TEST(BaseDataSave, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        void (*spoil)(BaseDataEntry&);
        QString text;
        BaseDataField field;
    };
    // Equal hours are refused too: noon set to 5 beside an early hour of 5 is not an increase. The
    // third case has two mistakes, 23 before 13 and an unreadable time, and fixes which is
    // reported: the hours are checked first.
    const Case cases[] = {
        {"noon not after early morning", [](BaseDataEntry& e) { e.noonHour = e.earlyHour; }, BaseDataText::hoursOutOfOrder,
         BaseDataField::Hours},
        {"afternoon 0", [](BaseDataEntry& e) { e.afternoonHour = 0; }, BaseDataText::hoursOutOfOrder, BaseDataField::Hours},
        {"hours before the audit time",
         [](BaseDataEntry& e) { e.earlyHour = 23; e.auditTime = QStringLiteral("x"); }, BaseDataText::hoursOutOfOrder,
         BaseDataField::Hours},
        {"hour 25", [](BaseDataEntry& e) { e.auditTime = QStringLiteral("25:00:00"); }, BaseDataText::auditTimeInvalid,
         BaseDataField::AuditTime},
        {"no seconds", [](BaseDataEntry& e) { e.auditTime = QStringLiteral("04:30"); }, BaseDataText::auditTimeInvalid,
         BaseDataField::AuditTime},
        {"empty", [](BaseDataEntry& e) { e.auditTime.clear(); }, BaseDataText::auditTimeInvalid, BaseDataField::AuditTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hotel for each case, so a write that slipped through in one cannot change the
        // next.
        HotelFixture hotel;
        const QString before = rowsText(hotel);
        BaseDataEntry entry = changedEntry();
        c.spoil(entry);
        const auto result = saveBaseData(hotel.main(), hotel.db().settings(), entry);
        EXPECT_EQ(result.outcome, SettingsOutcome::Refused);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.field, c.field);
        // Covers both databases: a refusal that came after one of the two rows was written would
        // show here.
        EXPECT_EQ(rowsText(hotel), before);
    }
    EXPECT_EQ(BaseDataText::hoursOutOfOrder, QStringLiteral("凌晨、中午、下午的时间必须依次增大，请重新设置！    \n\r\n\r"));
    EXPECT_EQ(BaseDataText::auditTimeInvalid, QStringLiteral("每天自动审核时间格式不正确！    \n\r\n\r"));
}

TEST(InterfaceSettings, SwitchesAreWrittenAtOnceAndTheCodesApart)
{
    HotelFixture hotel;
    const QSqlDatabase settings = hotel.db().settings();
    // Reads one sjk column straight from the database after each switch, without any further save
    // in between.
    auto column = [&](const char* name) {
        return scalarOrFail(settings, QStringLiteral("SELECT \"%1\" FROM \"sjk\"").arg(QString::fromUtf8(name))).toInt();
    };
    ASSERT_TRUE(setCardEncoderAttached(settings, true).done());
    EXPECT_EQ(column("是否有刷卡机"), 1);
    ASSERT_TRUE(setUsesBillingSystem(settings, true).done());
    EXPECT_EQ(column("是否调用计费系统"), 1);
    ASSERT_TRUE(setUsesBillingSystem(settings, false).done());
    EXPECT_EQ(column("是否调用计费系统"), 0);

    // The codes go in with false in last place, yet the load still reports the encoder as
    // attached, from the switch set above.
    ASSERT_TRUE(saveDoorLockCodes(hotel.main(), {QStringLiteral("HZ-0001"), 3, 2, false}).done());
    const Result<DoorLockSettings> lock = loadDoorLockSettings(hotel.main(), settings);
    ASSERT_TRUE(lock.ok()) << lock.error.toStdString();
    EXPECT_EQ(lock.value.vendorCode, QStringLiteral("HZ-0001"));
    EXPECT_EQ(lock.value.encoderPort, 3);
    EXPECT_EQ(lock.value.cardKind, 2);
    EXPECT_TRUE(lock.value.encoderAttached) << "the codes leave the workstation switch alone";

    // The path is neither checked nor tidied: the closing slash stays, and so does a single space.
    for (const QString& path : {QStringLiteral("D:\\hf\\"), QStringLiteral("/srv/hf/"), QStringLiteral(" ")}) {
        ASSERT_TRUE(saveBillingSystemPath(settings, path).done());
        EXPECT_EQ(loadPhoneBillingSettings(settings).value.billingPath, path) << "stored as typed";
    }
    // An UPDATE that matches no row is not an SQL error, so success cannot be judged by the
    // statement alone.
    execOrFail(settings, QStringLiteral("DELETE FROM \"sjk\""));
    const auto missing = setCardEncoderAttached(settings, true);
    EXPECT_EQ(missing.outcome, SettingsOutcome::Failed) << "a missing row is not a success";
    EXPECT_TRUE(missing.text.startsWith(QStringLiteral("数据库操作失败：")));
}

TEST(InterfaceSettings, DoorLockNotesInEitherEncodingOrNone)
{
    HotelFixture hotel;
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("门锁接口设置说明.txt"));
    // Asked before the file is written, as the folder must still be without it.
    EXPECT_EQ(readDoorLockNotes(hotel.folder()), QString()) << "no notes file: an empty box";

    const QString notes = QStringLiteral("门锁型号：感应卡\r\n端口 COM1");
    // The same notes in two encodings, and the reader is not told which. Both must give back the
    // same text, with its \r\n kept.
    for (const QByteArray& bytes : {notes.toUtf8(), QByteArray(QStringEncoder("GB18030").encode(notes))}) {
        QFile file(path);
        // Opened without the Text flag, so Qt does not translate line ends and the bytes reach the
        // file exactly as encoded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes; the reader opens the file by itself and could
        // otherwise find it incomplete.
        file.close();
        EXPECT_EQ(readDoorLockNotes(hotel.folder()), notes);
    }
}
