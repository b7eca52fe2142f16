#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"
#include "tools/hoteldb/hoteldb_commands.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int code;
    QString out;
    QString err;
};

ToolRun hoteldb(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runHoteldb(arguments, outStream, errStream,
                                QDateTime(QDate(2024, 3, 1), QTime(14, 0)));
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

int rows(const QSqlDatabase& db, const char* table)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}

}  // namespace

TEST(Hoteldb, CreateThenCheckFindsNothing)
{
    QTemporaryDir dir;
    const ToolRun created = hoteldb({QStringLiteral("create"), dir.path()});
    EXPECT_EQ(created.code, 0) << created.err.toStdString();
    const ToolRun checked = hoteldb({QStringLiteral("check"), dir.path()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_EQ(checked.out, QStringLiteral("ok: nothing to mend\n"));
}

TEST(Hoteldb, PreExistingRows)
{
    HotelFixture hotel;
    EXPECT_EQ(rows(hotel.main(), "kfztktj"), 4);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT SUM(\"房间数\") FROM \"kfztktj\"")).toInt(), 0);
    EXPECT_EQ(rows(hotel.main(), "ywdbh"), 1);
    EXPECT_EQ(rows(hotel.db().settings(), "sjk"), 1);
    QSqlQuery base = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"业务单编号\", \"跳单\", \"预订单号\", \"计费天数\", \"最高时数\", \"交接班时间\", \"自动审核时间\" FROM \"ywdbh\""));
    ASSERT_TRUE(base.next());
    EXPECT_EQ(base.value(0).toInt(), 10000);
    EXPECT_EQ(base.value(1).toString(), QStringLiteral("否"));
    EXPECT_EQ(base.value(2).toInt(), 1);
    EXPECT_EQ(base.value(3).toDouble(), 0.5);
    EXPECT_EQ(base.value(4).toDouble(), 6.0);
    EXPECT_EQ(base.value(5).toString(), QStringLiteral("2024-03-01 14:00:00"));
    EXPECT_EQ(base.value(6).toString(), QStringLiteral("1899-12-30 03:00:00"));
    QSqlQuery admin = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"姓名\", \"工号\", \"客房管理级别\", \"会员管理\", \"单据管理\", \"客房细化权限\" FROM \"czyglk\""));
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), QStringLiteral("admin"));
    EXPECT_EQ(admin.value(1).toString(), QStringLiteral("0000"));
    EXPECT_EQ(admin.value(2).toString(), QStringLiteral("系统管理员"));
    EXPECT_EQ(admin.value(3).toString(), QStringLiteral("有权"));
    EXPECT_EQ(admin.value(4).toString(), QStringLiteral("有权"));
    EXPECT_EQ(admin.value(5).toString(), QString(71, QLatin1Char('1')));
    EXPECT_FALSE(admin.next());
}

TEST(Hoteldb, CheckMendsMissingRows)
{
    struct Case { const char* name; DbFile file; const char* spoil; const char* table; int expected; };
    const Case cases[] = {
        {"base data", DbFile::Main, "DELETE FROM \"ywdbh\"", "ywdbh", 1},
        {"workstation", DbFile::Settings, "DELETE FROM \"sjk\"", "sjk", 1},
        {"one count row", DbFile::Main, "DELETE FROM \"kfztktj\" WHERE \"rid\" = 2", "kfztktj", 4},
        {"extra count row", DbFile::Main, "INSERT INTO \"kfztktj\" (\"房间数\") VALUES (3)", "kfztktj", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotelFixture hotel;
        execOrFail(hotel.db().connection(c.file), QString::fromUtf8(c.spoil));
        const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
        EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
        EXPECT_TRUE(checked.out.startsWith(QStringLiteral("mended: "))) << checked.out.toStdString();
        EXPECT_EQ(checked.out.count(QLatin1Char('\n')), 1) << checked.out.toStdString();
        EXPECT_EQ(rows(hotel.db().connection(c.file), c.table), c.expected);
        EXPECT_EQ(hoteldb({QStringLiteral("check"), hotel.folder()}).out, QStringLiteral("ok: nothing to mend\n"));
    }
}

TEST(Hoteldb, RemadeBaseDataRowStartsAboveNumbersInUse)
{
    HotelFixture hotel;
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"), {{QStringLiteral("业务单编号"), 10234}}).ok());
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydk"), {{QStringLiteral("预订单号"), 57}}).ok());
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywdbh\""));
    ASSERT_TRUE(ensureSchema(hotel.db(), hotel.now()).ok());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"业务单编号\" FROM \"ywdbh\"")).toInt(), 10234);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"预订单号\" FROM \"ywdbh\"")).toInt(), 58);
}

TEST(Hoteldb, TwoChecksAtOnceMendOnce)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywdbh\""));
    execOrFail(hotel.db().settings(), QStringLiteral("DELETE FROM \"sjk\""));
    const QString folder = hotel.folder();
    QStringList mends[2];
    QStringList errors[2];
    QThread* threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = QThread::create([&, i] {
            HotelDb db(folder, HotelDb::uniqueTag(QStringLiteral("checker")));
            const SchemaReport report = openHotelDatabases(db, hotel.now());
            mends[i] = report.mends;
            errors[i] = report.errors;
        });
    }
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        ASSERT_TRUE(t->wait(20000));
        delete t;
    }
    EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << (errors[0] + errors[1]).join(' ').toStdString();
    EXPECT_EQ(mends[0].size() + mends[1].size(), 2) << (mends[0] + mends[1]).join(' ').toStdString();
    EXPECT_EQ(rows(hotel.main(), "ywdbh"), 1);
    EXPECT_EQ(rows(hotel.db().settings(), "sjk"), 1);
}

TEST(Hoteldb, TableWithOtherColumnsCannotBeMended)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral("DROP TABLE \"bj\""));
    execOrFail(hotel.main(), QStringLiteral("CREATE TABLE \"bj\" (\"rid\" INTEGER PRIMARY KEY, \"房号\" TEXT)"));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_NE(checked.code, 0);
    EXPECT_TRUE(checked.err.contains(QStringLiteral("roomdesk0615.db:bj: columns differ"))) << checked.err.toStdString();
}

TEST(Hoteldb, MissingTableAndIndexAreRemade)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral("DROP TABLE \"wxjl\""));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(checked.code, 0);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("wxjl: table created"))) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("wxjl: index created"))) << checked.out.toStdString();
}

TEST(Hoteldb, SampleFillsTheHotelOnce)
{
    QTemporaryDir dir;
    const ToolRun sample = hoteldb({QStringLiteral("sample"), dir.path()});
    ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
    EXPECT_TRUE(sample.out.contains(QStringLiteral("标准间")));
    HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("sample")));
    ASSERT_TRUE(db.open().isEmpty());
    const int rooms = rows(db.main(), "kfztk");
    EXPECT_GE(rooms, 20);
    EXPECT_LE(rooms, 40);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(*) FROM \"kfztk\" WHERE \"客房状态\" <> '清洁'")).toInt(), 0);
    EXPECT_GE(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(DISTINCT substr(\"客房号\", 1, 1)) FROM \"kfztk\"")).toInt(), 3);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(DISTINCT \"计费规则\") FROM \"fjlx\"")).toInt(), 2);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(DISTINCT \"客房管理级别\") FROM \"czyglk\"")).toInt(), 4);

    const ToolRun again = hoteldb({QStringLiteral("sample"), dir.path()});
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("refused: "))) << again.err.toStdString();
    EXPECT_EQ(rows(db.main(), "kfztk"), rooms);
}

TEST(Hoteldb, UsageIsRefused)
{
    EXPECT_EQ(hoteldb({}).code, 2);
    EXPECT_EQ(hoteldb({QStringLiteral("drop"), QStringLiteral("/tmp/x")}).code, 2);
}
