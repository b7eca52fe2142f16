// hoteldb on a folder whose server.ini names the test server, and the copy of a hotel's files
// into a server. Run in the server pass only (HOTEL_TEST_SERVER).
#include "schema/sql_run.h"
#include "tests/support/cash_chain.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"
#include "tools/hoteldb/hoteldb_commands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one run left behind: the exit code and the two output texts, kept apart so that a test can
// tell a report from an error.
struct ToolRun {
    int code;
    QString out;
    QString err;
};

// Runs the tool inside the test process, with string streams for its input and outputs and the
// clock fixed at 2024-03-01 14:00. The input is empty, so a command that asks for something reads
// the end at once.
ToolRun hoteldb(const QStringList& arguments)
{
    QString typed;
    QString out;
    QString err;
    QTextStream inStream(&typed);
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runHoteldb(arguments, inStream, outStream, errStream, QDateTime(QDate(2024, 3, 1), QTime(14, 0)));
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

class HoteldbOnServer : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests below may take server as
    // set.
    void SetUp() override
    {
        if (!testsOnServer())
            GTEST_SKIP() << "needs the test server (HOTEL_TEST_SERVER)";
        server.emplace(folder.path());
    }

    // Declared before server, so it is destroyed after it: the folder with its server.ini is still
    // there while the server database is dropped.
    QTemporaryDir folder;
    std::optional<TestServerDatabase> server;  // empty: no hotel yet
};

// A hotel of files with a history: stays, a cash book of several rows, counters moved on.
void addHistory(const QSqlDatabase& main)
{
    seedStay(main, StaySeed{.number = 10001, .rooms = {{.room = QStringLiteral("8101")}}});
    seedStay(main, StaySeed{.number = 10002, .rooms = {{.room = QStringLiteral("8102")}}});
    double cash = 0;
    const auto addCash = [&](double amount) {
        // A fatal assertion in a lambda leaves the lambda only. A failed insert therefore skips
        // the addition to cash, and the next row starts from the old balance.
        ASSERT_TRUE(insertRow(main, DbFile::Main, QStringLiteral("dqxjk"),
                              {{QStringLiteral("时间"), QStringLiteral("2024-03-01 10:00:00")},
                               {QStringLiteral("类别"), QStringLiteral("押金")},
                               {QStringLiteral("收支现金数"), amount},
                               {QStringLiteral("原现金数"), cash},
                               {QStringLiteral("当前现金"), cash + amount},
                               {QStringLiteral("业务单编号"), 10001}})
                        .ok());
        cash += amount;
    };
    // The balance runs 300, 179.5, 259.75, 1259.75, each row's 原现金数 being the 当前现金 of the row
    // before. These figures are exact in binary, so no rounding can break the chain. With row 4
    // deleted below, the book ends at 259.75.
    for (double amount : {300.0, -120.5, 80.25, 1000.0})
        addCash(amount);
    // The last row taken out: its key is never given again, on the copy neither.
    execOrFail(main, QStringLiteral(R"(DELETE FROM "dqxjk" WHERE "ID" = 4)"));
    // Past both stays' numbers, 10001 and 10002, so the copy has a counter to carry over that
    // differs from a new hotel's.
    execOrFail(main, QStringLiteral(R"(UPDATE "ywdbh" SET "业务单编号" = 10003)"));
}

}  // namespace

TEST_F(HoteldbOnServer, CreateSampleCheckAndRefusalOfASecondCreate)
{
    const ToolRun created = hoteldb({QStringLiteral("create"), folder.path()});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("sj.db")))) << "the workstation's own file";
    // The main database lives on the server, so no main file may appear in the folder beside
    // sj.db.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("roomdesk0615.db"))));
    const ToolRun sampled = hoteldb({QStringLiteral("sample"), folder.path()});
    EXPECT_EQ(sampled.code, 0) << sampled.err.toStdString();
    const ToolRun checked = hoteldb({QStringLiteral("check"), QStringLiteral("--full"), folder.path()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_EQ(checked.out, QStringLiteral("ok: nothing to mend\n"));
    const ToolRun again = hoteldb({QStringLiteral("create"), folder.path()});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already holds a hotel"))) << again.err.toStdString();
}

TEST_F(HoteldbOnServer, CheckMakesAMissingTableAgain)
{
    ASSERT_EQ(hoteldb({QStringLiteral("create"), folder.path()}).code, 0);
    {
        // The block ends this connection before the check opens its own.
        HotelDb db(folder.path(), HotelDb::uniqueTag(QStringLiteral("drop")));
        ASSERT_EQ(db.open(), QString());
        execOrFail(db.main(), QStringLiteral(R"(DROP TABLE "wxjl")"));
    }
    const ToolRun checked = hoteldb({QStringLiteral("check"), folder.path()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("wxjl: table created"))) << checked.out.toStdString();
}

TEST_F(HoteldbOnServer, CopyMovesEveryRowKeepingKeysCountersAndTheCashChain)
{
    QTemporaryDir files;
    ASSERT_EQ(hoteldb({QStringLiteral("create"), files.path()}).code, 0);
    ASSERT_EQ(hoteldb({QStringLiteral("sample"), files.path()}).code, 0);
    {
        HotelDb source(files.path(), HotelDb::uniqueTag(QStringLiteral("source")));
        ASSERT_EQ(source.open(), QString());
        addHistory(source.main());
    }
    // Read after the source connection's scope has ended, so that the history is in the main file
    // itself and not in a journal beside it. The same bytes are expected after the copy.
    const QByteArray before = [&] {
        QFile file(QDir(files.path()).filePath(QStringLiteral("roomdesk0615.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    const ToolRun copied = hoteldb({QStringLiteral("copy"), files.path(), folder.path()});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    // Four rows were added and one deleted, hence 3. The three money columns are 收支现金数, 原现金数 and
    // 当前现金.
    EXPECT_TRUE(copied.out.contains(QStringLiteral("roomdesk0615.db:dqxjk: 3 rows, 3 money columns' sums equal")))
        << copied.out.toStdString();

    HotelDb target(folder.path(), HotelDb::uniqueTag(QStringLiteral("target")));
    ASSERT_EQ(target.open(), QString());
    const QSqlDatabase main = target.main();
    EXPECT_FALSE(firstBrokenCashRow(main).has_value());
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT string_agg("ID"::text, ',' ORDER BY "ID") FROM "dqxjk")")).toString(),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT "业务单编号" FROM "ywdbh")")).toLongLong(), 10003);
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT COUNT(*) FROM "zzkrk")")).toInt(), 2);
    // The counters go on after the keys given on the files.
    ASSERT_TRUE(insertRow(main, DbFile::Main, QStringLiteral("dqxjk"), {{QStringLiteral("类别"), QStringLiteral("押金")}}).ok());
    // The files had given key 4 and lost it again. A counter restarted from the highest copied
    // key, 3, would give 4 here; 5 shows that the files' own counter came across.
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT MAX("ID") FROM "dqxjk")")).toLongLong(), 5);
    target.close();

    QFile after(QDir(files.path()).filePath(QStringLiteral("roomdesk0615.db")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "the source file is left as it was";
    // The target is no longer empty, so a repeated copy is refused instead of adding the rows a
    // second time.
    const ToolRun again = hoteldb({QStringLiteral("copy"), files.path(), folder.path()});
    EXPECT_EQ(again.code, 1) << "the server holds a hotel now";
}
