/*
 * Runs the hoteldb commands inside the test process and compares exit code, both output texts and
 * the rows or files left behind. Many tests follow one path: make a fresh hotel, spoil it by SQL
 * or by changing the file, run check, then read the result through the fixture's own connection,
 * which stays open beside the tool's. A second check then has to find nothing, which shows that a
 * mend is complete. The helpers return values and so report with EXPECT, while a test stops with
 * ASSERT where later steps need the result.
 */
#include "roomdesk/checkin/id_number.h"
#include "schema/change_stamp.h"
#include "schema/fine_rights_preset.h"
#include "schema/password.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"
#include "tools/hoteldb/hoteldb_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The exit codes the tests below expect: 0 for done or mended, 1 for a refusal, a problem or
// damage, 2 for wrong usage.
struct ToolRun {
    int code;
    QString out;
    QString err;
};

// typed: what the tool reads from its input (restore-admin's passwords).
ToolRun hoteldb(const QStringList& arguments, QString typed = QString())
{
    QString out;
    QString err;
    QTextStream inStream(&typed);
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The clock is the same 2024-03-01 14:00:00 that HotelFixture takes by default, so a hotel
    // made by the tool and one made by the fixture agree in the times they store.
    const int code = runHoteldb(arguments, inStream, outStream, errStream,
                                QDateTime(QDate(2024, 3, 1), QTime(14, 0)));
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

int rows(const QSqlDatabase& db, const char* table)
{
    // The table name is put into the text between quotes because an identifier cannot be a bound
    // value; it must therefore come from the test itself.
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}

}  // namespace

TEST(Hoteldb, CreateThenCheckFindsNothing)
{
    QTemporaryDir dir;
    // Has to stand after dir and before create: it writes the server.ini into the folder that
    // create then reads, and it is destroyed before the folder goes.
    const TestServerDatabase server(dir.path());  // on a server run, the folder names an empty database
    const ToolRun created = hoteldb({QStringLiteral("create"), dir.path()});
    EXPECT_EQ(created.code, 0) << created.err.toStdString();
    const ToolRun checked = hoteldb({QStringLiteral("check"), dir.path()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_EQ(checked.out, QStringLiteral("ok: nothing to mend\n"));
}

TEST(Hoteldb, PreExistingRows)
{
    HotelFixture hotel;
    // Empty texts are stored as texts, never NULL.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(
        "SELECT COUNT(*) FROM \"ywdbh\" WHERE \"酒店所在地\" = '' AND \"厂商授权编码\" = ''")).toInt(), 1);
    // In SQL a comparison of NULL with '' is not true, so a count of 1 shows that the single row
    // holds real empty texts in both columns.
    EXPECT_EQ(scalarOrFail(hotel.db().settings(), QStringLiteral(
        "SELECT COUNT(*) FROM \"sjk\" WHERE \"计费系统路径\" = '' AND \"自动备份路径\" = ''")).toInt(), 1);
    EXPECT_EQ(rows(hotel.main(), "kfztktj"), 4);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT SUM(\"房间数\") FROM \"kfztktj\"")).toInt(), 0);
    EXPECT_EQ(rows(hotel.main(), "ywdbh"), 1);
    EXPECT_EQ(rows(hotel.db().settings(), "sjk"), 1);
    // The columns are read by position below, so the order of this list and the numbers in the
    // value calls belong together.
    QSqlQuery base = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"业务单编号\", \"跳单\", \"预订单号\", \"计费天数\", \"最高时数\", \"交接班时间\", \"自动审核时间\" FROM \"ywdbh\""));
    ASSERT_TRUE(base.next());
    EXPECT_EQ(base.value(0).toInt(), 10000);
    EXPECT_EQ(base.value(1).toString(), QStringLiteral("否"));
    EXPECT_EQ(base.value(2).toInt(), 1);
    EXPECT_EQ(base.value(3).toDouble(), 0.5);
    EXPECT_EQ(base.value(4).toDouble(), 6.0);
    // This is the moment the hotel was made, taken from the fixture's clock; a seed that read the
    // system time would fail here.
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
    // The rights text has 71 positions, and admin has a 1 in each of them.
    EXPECT_EQ(admin.value(5).toString(), QString(71, QLatin1Char('1')));
    EXPECT_FALSE(admin.next());

    // Statistics rows one per day or month, all zero.
    struct Numbered { const char* table; const char* column; int last; };
    // The two tables by day run from 1 to 31 whatever the month, and the table by year runs from 1
    // to 12.
    for (const Numbered& n : {Numbered{"yzytj", "日", 31}, Numbered{"yyytj", "日", 31}, Numbered{"ndyytj", "月", 12}}) {
        SCOPED_TRACE(n.table);
        QSqlQuery numbers = execOrFail(hotel.main(), QStringLiteral("SELECT \"%1\", COUNT(*) FROM \"%2\" GROUP BY 1 ORDER BY 1")
                                                         .arg(QString::fromUtf8(n.column), QString::fromUtf8(n.table)));
        // Walking the groups in order against i finds a gap, since the next number would be too
        // high, and the count per group finds a duplicate. The check after the loop finds a number
        // past the last, such as a day 32.
        for (int i = 1; i <= n.last; ++i) {
            ASSERT_TRUE(numbers.next());
            EXPECT_EQ(numbers.value(0).toInt(), i);
            EXPECT_EQ(numbers.value(1).toInt(), 1);
        }
        EXPECT_FALSE(numbers.next());
    }
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(
        "SELECT SUM(\"占用房间数\") FROM \"yzytj\"")).toInt(), 0);
    // UNION ALL keeps equal rows, where a plain UNION would merge them, and needs the same number
    // of columns on both sides. The alias is quoted because BOTH is a reserved word in PostgreSQL.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(
        "SELECT SUM(\"营业额\" + \"日租房费用\" + \"钟点房费用\" + \"总出租房间\" + \"日租房数量\" + \"钟点房数量\") "
        "FROM (SELECT * FROM \"yyytj\" UNION ALL SELECT * FROM \"ndyytj\") AS \"both\"")).toDouble(), 0.0);

    EXPECT_EQ(rows(hotel.main(), "dysz"), 1);
    QSqlQuery print = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"酒店宾馆名称\", \"地址\", \"前台电话\", \"打印机类别\", \"票据宽度\", \"票据高度\", \"现金入住打印份数\", "
        "\"签单入住打印份数\", \"现金结账打印份数\", \"签单结账打印份数\", \"消费清单打印份数\" FROM \"dysz\""));
    ASSERT_TRUE(print.next());
    // In the order of the select list above: three empty texts, the printer kind, the width and
    // height, then five copy counts. Both sides are compared as text, so the number type a driver
    // returns does not matter.
    const QVariantList printSeed{QString(), QString(), QString(), 1, 210, 99, 1, 1, 1, 1, 1};
    for (int i = 0; i < printSeed.size(); ++i)
        EXPECT_EQ(print.value(i).toString(), printSeed[i].toString()) << i;

    // The targets database has a table sjk of its own, apart from the sjk of the settings
    // database; the connection decides which one is meant.
    const QSqlDatabase targets = hotel.db().connection(DbFile::Targets);
    EXPECT_EQ(rows(targets, "sjk"), 1);
    EXPECT_EQ(scalarOrFail(targets, QStringLiteral(
        "SELECT \"客房月度任务\" = 0 AND \"客房年度任务\" = 0 AND \"餐饮月度任务\" = 0 AND \"餐饮年度任务\" = 0 FROM \"sjk\"")).toInt(), 1);
    EXPECT_EQ(rows(hotel.main(), "dqxjk"), 0);
    EXPECT_GT(rows(hotel.db().connection(DbFile::Region), "sfz"), 3000);
}

TEST(Hoteldb, CheckMendsMissingRows)
{
    // mended: a query that gives 1 once the right row is back (nullptr: the count suffices).
    struct Case { const char* name; DbFile file; const char* spoil; const char* table; int expected; const char* mended; };
    // Each case spoils one thing. The expected number is the row count after the check, and -1
    // stands for the count taken before the spoil, as for the region codes. The extra count row
    // brings kfztktj to 5 rows, and the check has to bring it back to 4. The revenue case compares
    // its count with 2, so that its query too gives 1 when both days are back.
    const Case cases[] = {
        {"base data", DbFile::Main, "DELETE FROM \"ywdbh\"", "ywdbh", 1, nullptr},
        {"workstation", DbFile::Settings, "DELETE FROM \"sjk\"", "sjk", 1, nullptr},
        {"one count row", DbFile::Main, "DELETE FROM \"kfztktj\" WHERE \"rid\" = 2", "kfztktj", 4, nullptr},
        {"extra count row", DbFile::Main, "INSERT INTO \"kfztktj\" (\"房间数\") VALUES (3)", "kfztktj", 4, nullptr},
        {"one day of occupancy", DbFile::Main, "DELETE FROM \"yzytj\" WHERE \"日\" = 17", "yzytj", 31,
         "SELECT COUNT(*) FROM \"yzytj\" WHERE \"日\" = 17 AND \"占用房间数\" = 0"},
        {"days of revenue", DbFile::Main, "DELETE FROM \"yyytj\" WHERE \"日\" IN (1, 31)", "yyytj", 31,
         "SELECT COUNT(*) = 2 FROM \"yyytj\" WHERE \"日\" IN (1, 31) AND \"营业额\" = 0"},
        {"month of revenue", DbFile::Main, "DELETE FROM \"ndyytj\" WHERE \"月\" = 12", "ndyytj", 12,
         "SELECT COUNT(*) FROM \"ndyytj\" WHERE \"月\" = 12"},
        {"print settings", DbFile::Main, "DELETE FROM \"dysz\"", "dysz", 1,
         "SELECT \"打印机类别\" = 1 AND \"票据宽度\" = 210 AND \"票据高度\" = 99 AND \"消费清单打印份数\" = 1 "
         "AND \"酒店宾馆名称\" = '' FROM \"dysz\""},
        {"targets", DbFile::Targets, "DELETE FROM \"sjk\"", "sjk", 1,
         "SELECT \"客房月度任务\" + \"客房年度任务\" + \"餐饮月度任务\" + \"餐饮年度任务\" = 0 FROM \"sjk\""},
        {"region codes", DbFile::Region, "DELETE FROM \"sfz\"", "sfz", -1,
         "SELECT COUNT(*) FROM \"sfz\" WHERE \"BM\" = '330106' AND \"DQ\" = '浙江省杭州市西湖区'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hotel per case, so that one case's damage cannot show up in the report of the
        // next.
        HotelFixture hotel;
        const QSqlDatabase db = hotel.db().connection(c.file);
        // Has to be read before the spoil runs: for the region codes this is the only figure the
        // result is compared with.
        const int before = rows(db, c.table);
        execOrFail(db, QString::fromUtf8(c.spoil));
        const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
        EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
        EXPECT_TRUE(checked.out.startsWith(QStringLiteral("mended: "))) << checked.out.toStdString();
        // One line break means one mend, so the check has touched nothing but the spoiled table.
        EXPECT_EQ(checked.out.count(QLatin1Char('\n')), 1) << checked.out.toStdString();
        EXPECT_EQ(rows(db, c.table), c.expected < 0 ? before : c.expected);
        if (c.mended) {
            EXPECT_EQ(scalarOrFail(db, QString::fromUtf8(c.mended)).toInt(), 1);
        }
        // The mended row has to satisfy the check itself, or each later check would mend it again.
        EXPECT_EQ(hoteldb({QStringLiteral("check"), hotel.folder()}).out, QStringLiteral("ok: nothing to mend\n"));
    }
}

// The remade row takes its counters from the rows that use them. 业务单编号 comes back as the highest
// number in use, 10234 itself, while 预订单号 comes back one above it, so 57 gives 58. The stock
// counters follow the second rule, each from its own column.
TEST(Hoteldb, RemadeBaseDataRowStartsAboveNumbersInUse)
{
    HotelFixture hotel;
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"), {{QStringLiteral("业务单编号"), 10234}}).ok());
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydk"), {{QStringLiteral("预订单号"), 57}}).ok());
    // Registered stock documents: each header carries its own kind's number, 0 in the others.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("cgd"), {{QStringLiteral("采购单号"), 15}}).ok());
    // The lower number is added last, so a counter taken from the newest row instead of the
    // highest would give 10 and not 16.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("cgd"), {{QStringLiteral("采购单号"), 9}}).ok());
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("cgd"), {{QStringLiteral("调拨单号"), 4}}).ok());
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywdbh\""));
    ASSERT_TRUE(ensureSchema(hotel.db(), hotel.now()).ok());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"业务单编号\" FROM \"ywdbh\"")).toInt(), 10234);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"预订单号\" FROM \"ywdbh\"")).toInt(), 58);
    QSqlQuery stock = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"采购单编号\", \"退货单编号\", \"报损报溢单编号\", \"调拨单编号\", \"领料单编号\" FROM \"ywdbh\""));
    ASSERT_TRUE(stock.next());
    // Highest plus one for each kind: 15 gives 16 and 4 gives 5. The three kinds without a
    // document have 0 as their highest and start at 1.
    const int nextStock[] = {16, 1, 1, 5, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stock.value(i).toInt(), nextStock[i]) << i;
}

// Two checkers start on the same two missing rows. Which of them mends which row is left open; the
// rule is that both finish without an error and that the two rows are made once between them.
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
        // Each thread makes its own HotelDb, because a Qt database connection may be used only in
        // the thread that created it. The index is captured by value since the loop variable moves
        // on before the thread runs, and each thread writes only its own slot of the arrays, so no
        // lock is needed.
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
        // The arrays are read only after both waits: the end of a thread is what makes its results
        // visible here. The limit of 20 seconds turns a deadlock between the checkers into a
        // failure.
        ASSERT_TRUE(t->wait(20000));
        delete t;
    }
    EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << (errors[0] + errors[1]).join(' ').toStdString();
    // The sum is what counts: 2 and 0, 1 and 1, or 0 and 2 are all right, while 3 or 4 would mean
    // that a row was made twice.
    EXPECT_EQ(mends[0].size() + mends[1].size(), 2) << (mends[0] + mends[1]).join(' ').toStdString();
    EXPECT_EQ(rows(hotel.main(), "ywdbh"), 1);
    EXPECT_EQ(rows(hotel.db().settings(), "sjk"), 1);
}

TEST(Hoteldb, TableWithOtherColumnsCannotBeMended)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral("DROP TABLE \"bj\""));
    // The table exists under its right name but with other columns. The check may make a missing
    // table, but it must not drop or reshape one that is there, so it names the table on the error
    // output and the exit code is not 0.
    execOrFail(hotel.main(), QStringLiteral("CREATE TABLE \"bj\" (\"rid\" INTEGER PRIMARY KEY, \"房号\" TEXT)"));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_NE(checked.code, 0);
    EXPECT_TRUE(checked.err.contains(QStringLiteral("roomdesk0615.db:bj: columns differ"))) << checked.err.toStdString();
}

TEST(Hoteldb, MissingTableAndIndexAreRemade)
{
    HotelFixture hotel;
    // Dropping a table drops its indexes with it, so the check has two things to make and reports
    // each on its own.
    execOrFail(hotel.main(), QStringLiteral("DROP TABLE \"wxjl\""));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(checked.code, 0);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("wxjl: table created"))) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("wxjl: index ix_wxjl_key created"))) << checked.out.toStdString();
}

TEST(Hoteldb, SingleColumnIndexesAreAddedToAnOlderFileAndServeTheirLookups)
{
    HotelFixture hotel;
    // Leaves the three tables and their rows in place and takes only the indexes away, so the
    // check has to add an index to an existing table.
    execOrFail(hotel.main(), QStringLiteral("DROP INDEX \"ix_ydfxk_房间号\""));
    execOrFail(hotel.main(), QStringLiteral("DROP INDEX \"ix_krrzk_所开房间号\""));
    execOrFail(hotel.main(), QStringLiteral("DROP INDEX \"ix_fjsyb_年月\""));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("ydfxk: index ix_ydfxk_房间号 created"))) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("krrzk: index ix_krrzk_所开房间号 created")))
        << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("fjsyb: index ix_fjsyb_年月 created"))) << checked.out.toStdString();
    // A connection opened after the check plans with the new indexes (as SQLite's planner tells).
    if (testsOnServer())
        return;
    HotelDb reopened(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("indexes")));
    ASSERT_TRUE(reopened.open().isEmpty());
    // Joins the detail text of each plan step, one per line, so that a test can look for an index
    // name or for a sort step anywhere in the plan.
    const auto plan = [&](const QString& sql) {
        QStringList details;
        for (const QVariantMap& row : rowsOrFail(reopened.main(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            details << row.value(QStringLiteral("detail")).toString();
        return details.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(plan(QStringLiteral(R"(SELECT * FROM "ydfxk" WHERE "房间号" = '801')")).contains(QStringLiteral("ix_ydfxk_房间号")));
    // Two ways are open to the planner: walk the table in rid order until a row matches, or look
    // the room up in the index. The second is expected, although the query asks for an order and a
    // single row.
    EXPECT_TRUE(plan(QStringLiteral(R"(SELECT * FROM "krrzk" WHERE "所开房间号" = '801' ORDER BY "rid" LIMIT 1)"))
                    .contains(QStringLiteral("ix_krrzk_所开房间号")));
    // The board's month view: found by the index, in table order without a sort.
    const QString month = plan(QStringLiteral(R"(SELECT "rid", "房间号" FROM "fjsyb" WHERE "年月" = '2024-03' ORDER BY "rid")"));
    EXPECT_TRUE(month.contains(QStringLiteral("ix_fjsyb_年月"))) << month.toStdString();
    // SQLite names a sort step by its temporary b-tree. None is needed here because entries with
    // an equal key stand in an index in rowid order, which is already the order asked for.
    EXPECT_FALSE(month.contains(QStringLiteral("TEMP B-TREE"))) << month.toStdString();
}

TEST(Hoteldb, ChangeCountsAreMadeOnAnOlderFileAndCountTheRowsWrittenToTheirTables)
{
    HotelFixture hotel;
    // Two separate losses in the counting: a trigger of kfztk and the counter row of fjsyb. The
    // check has to find and report each by itself.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TRIGGER "bd_kfztk_update")"));
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "bdjs" WHERE "表名" = 'fjsyb')"));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("bdjs: trigger bd_kfztk_update created"))) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("bdjs: row fjsyb added"))) << checked.out.toStdString();
    EXPECT_EQ(hoteldb({QStringLiteral("check"), hotel.folder()}).out.count(QStringLiteral("bdjs")), 0) << "made once";

    const QSqlDatabase db = hotel.main();
    // Takes a fresh reading on each call. A failed read is reported here, and the empty value then
    // makes the comparisons fail too.
    const auto counts = [&db] {
        const Result<TableChangeCounts> read = readTableChangeCounts(db);
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    };
    const TableChangeCounts made = counts();
    // Comparing a reading with itself is not idle: a table whose counting is incomplete counts as
    // changed even then, as the dropped trigger shows further down. Passing here means that the
    // check left each counted table complete.
    for (const char* table : changeCountedTables())
        EXPECT_TRUE(made.unchangedSince(made, QString::fromUtf8(table))) << table;
    // Inserts, updates and deletes are covered, each with the rows it writes: the first statement
    // adds rooms 801 and 802, and the second changes the same two. The last two write to tables
    // without a count, where no counter may move.
    const struct {
        const char* sql;
        const char* table;  // nullptr: no counted table
        int rowsCounted;
    } writes[] = {
        {R"(INSERT INTO "kfztk" ("客房号") VALUES ('801'), ('802'))", "kfztk", 2},
        {R"(UPDATE "kfztk" SET "房间单价" = "房间单价" + 1 WHERE "客房号" IN ('801', '802'))", "kfztk", 2},
        {R"(INSERT INTO "fjsyb" ("房间号", "年月") VALUES ('201', '1999-01'))", "fjsyb", 1},
        {R"(DELETE FROM "fjsyb" WHERE "年月" = '1999-01')", "fjsyb", 1},
        {R"(INSERT INTO "dqxjk" ("时间", "类别") VALUES ('2024-03-01 12:00:00', '押金'))", nullptr, 0},
        {R"(UPDATE "tfzk" SET "备注" = 'x')", nullptr, 0},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.sql);
        // The readings stand directly around the statement, so the difference belongs to this one
        // write.
        const TableChangeCounts before = counts();
        execOrFail(db, QString::fromUtf8(write.sql));
        const TableChangeCounts after = counts();
        // Goes over all counted tables and not just the written one, so a trigger that moves the
        // wrong counter is found. For the insert of two rooms, kfztk has to move by 2 on files and
        // by 1 on the server, and each other table by 0.
        for (const char* table : changeCountedTables()) {
            const QString name = QString::fromUtf8(table);
            const bool written = write.table && name == QString::fromUtf8(write.table);
            // Files count each row; the server counts each writing transaction once.
            const int moved = testsOnServer() ? 1 : write.rowsCounted;
            EXPECT_EQ(after.counts.value(name) - before.counts.value(name), written ? moved : 0) << table;
            EXPECT_EQ(after.unchangedSince(before, name), !written) << table;
        }
    }

    // A table without one of its triggers has no count; none is read inside a transaction.
    execOrFail(db, QStringLiteral(R"(DROP TRIGGER "bd_zzkrk_delete")"));
    const TableChangeCounts withoutTrigger = counts();
    // No count at all is given, rather than the last one, which would stand still while deletes go
    // on.
    EXPECT_FALSE(withoutTrigger.counts.contains(QStringLiteral("zzkrk")));
    // Even against the very same reading the table does not pass as unchanged, because without a
    // count nothing can be said about it.
    EXPECT_FALSE(withoutTrigger.unchangedSince(withoutTrigger, QStringLiteral("zzkrk")));
    EXPECT_TRUE(withoutTrigger.counts.contains(QStringLiteral("krrzk")));
    EXPECT_FALSE(withoutTrigger.unchangedSince(made, QStringLiteral("krrzk"))) << "the schema changed since";
    // Made again, the trigger gives back the same count, though rows deleted in between went uncounted.
    ASSERT_EQ(hoteldb({QStringLiteral("check"), hotel.folder()}).code, 0);
    const TableChangeCounts remade = counts();
    EXPECT_EQ(remade.counts.value(QStringLiteral("zzkrk")), made.counts.value(QStringLiteral("zzkrk")));
    // The two counts are equal, yet the table must not pass as unchanged: rows could have been
    // deleted while the trigger was gone. Comparing the numbers alone would miss that.
    EXPECT_FALSE(remade.unchangedSince(made, QStringLiteral("zzkrk")));
    TransactionGuard tx(db);
    // The refusal below means something only if the transaction has really begun.
    ASSERT_TRUE(tx.begun());
    EXPECT_FALSE(readTableChangeCounts(db).ok());
}

TEST(Hoteldb, SampleFillsTheHotelOnce)
{
    QTemporaryDir dir;
    const TestServerDatabase server(dir.path());
    ASSERT_EQ(hoteldb({QStringLiteral("create"), dir.path()}).code, 0);
    const ToolRun sample = hoteldb({QStringLiteral("sample"), dir.path()});
    ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
    EXPECT_TRUE(sample.out.contains(QStringLiteral("标准间")));
    HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("sample")));
    ASSERT_TRUE(db.open().isEmpty());
    // Kept for the end of the test, where a refused second run must leave the same number of
    // rooms.
    const int rooms = rows(db.main(), "kfztk");
    EXPECT_GE(rooms, 20);
    EXPECT_LE(rooms, 40);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(*) FROM \"kfztk\" WHERE \"客房状态\" <> '清洁'")).toInt(), 0);
    // Counts the different first characters of the room numbers, so 8101 and 8102 would count as
    // one.
    EXPECT_GE(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(DISTINCT substr(\"客房号\", 1, 1)) FROM \"kfztk\"")).toInt(), 3);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(DISTINCT \"计费规则\") FROM \"fjlx\"")).toInt(), 2);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral("SELECT COUNT(DISTINCT \"客房管理级别\") FROM \"czyglk\"")).toInt(), 4);
    QSqlQuery header = execOrFail(db.main(), QStringLiteral("SELECT \"酒店宾馆名称\", \"地址\", \"前台电话\" FROM \"dysz\""));
    ASSERT_TRUE(header.next());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(header.value(i).toString().isEmpty()) << i;
        // What the tool prints is compared with what it stored, so the summary shown to the user
        // cannot drift from the data.
        EXPECT_TRUE(sample.out.contains(header.value(i).toString())) << i;
    }

    // Every payment kind of the check-in can be tried: 签单 with and without a discount, a
    // stored-value card with its password and balance, a points card.
    EXPECT_EQ(rows(db.main(), "qddw"), 2);
    // Together with the total of 2 above, this says that one unit has a real discount and the
    // other has none between 0 and 100.
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral(
        "SELECT COUNT(*) FROM \"qddw\" WHERE \"折扣率\" < 100 AND \"折扣率\" > 0")).toInt(), 1);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral(
        "SELECT COUNT(*) FROM \"qddw\" WHERE length(\"代码\") = 3")).toInt(), 2) << "a code the check-in takes";
    QSqlQuery cards = execOrFail(db.main(), QStringLiteral(
        "SELECT \"性质\", \"会员卡号\", \"密码\", \"储值金额\", \"积分\", \"次数\" FROM \"hyzl\" ORDER BY \"rid\""));
    // Collected in rid order, so the comparison after the loop checks the number of cards, their
    // kinds and their order at once.
    QStringList kinds;
    while (cards.next()) {
        kinds << cards.value(0).toString();
        // The password goes through verifyPassword with the typed text, as the stored text is not
        // meant to be compared directly.
        EXPECT_TRUE(verifyPassword(QStringLiteral("1234"), cards.value(2).toString()));
        EXPECT_TRUE(sample.out.contains(cards.value(1).toString()));
        // The kind has just been appended, so the size is 1 for the first card and its column is
        // 3, 储值金额. The second card gives 4, 积分, and the third 5, 次数.
        const int valueColumn = kinds.size() + 2;  // 储值金额, 积分, 次数 in the kinds' order
        EXPECT_GT(cards.value(valueColumn).toDouble(), 0) << kinds.back().toStdString();
    }
    EXPECT_EQ(kinds, (QStringList{CardKind::storedValue, CardKind::points, CardKind::useCounts}));
    EXPECT_EQ(rows(db.main(), "hyklx"), 3);

    // Goods and services the orders and desk sales can sell: every item in a listed store or
    // class, goods in stock above their warning level.
    EXPECT_EQ(rows(db.main(), "bmmc"), 2);
    EXPECT_GE(rows(db.main(), "kfspk"), 12);
    // Counts the items that break a rule, so 0 is the wanted result: the store has to be a listed
    // one, and stock, warning level and price have to satisfy quantity > warning > 0 and price >
    // 0.
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral(
        "SELECT COUNT(*) FROM \"kfspk\" WHERE \"所属部门\" NOT IN (SELECT \"部门名称\" FROM \"bmmc\")"
        " OR NOT (\"数量\" > \"预警值\" AND \"预警值\" > 0 AND \"价格\" > 0)")).toInt(), 0);
    // Both stores have goods; with the rule above, these two names are the two rows of bmmc.
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral(
        "SELECT COUNT(DISTINCT \"所属部门\") FROM \"kfspk\"")).toInt(), 2);
    EXPECT_EQ(rows(db.main(), "fwlb"), 2);
    // Counts classes and not services, so 2 means that each of the two listed classes has at least
    // one service with a price.
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral(
        "SELECT COUNT(DISTINCT \"服务类别\") FROM \"fwxm\" WHERE \"服务类别\" IN (SELECT \"服务类别\" FROM \"fwlb\")"
        " AND \"价格\" > 0")).toInt(), 2);
    EXPECT_EQ(scalarOrFail(db.main(), QStringLiteral(
        "SELECT COUNT(*) FROM \"kfspk\" WHERE \"所属部门\" = '总台' AND \"商品名称\" = '矿泉水'")).toInt(), 1);

    const ToolRun again = hoteldb({QStringLiteral("sample"), dir.path()});
    // Only a failure and the prefix of its text are asked for, and then that the rooms are as many
    // as before: a refused run must not add a second set.
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("refused: "))) << again.err.toStdString();
    EXPECT_EQ(rows(db.main(), "kfztk"), rooms);
}

// What a new user meets on the sample is what the programs themselves would have written:
// suppliers for the purchases and the supplier accounts, card numbers memberdesk would take,
// the charging kind the service-item window stores, and the operator's rights staffdesk gives.
TEST(Hoteldb, TheSampleHoldsWhatTheWindowsWrite)
{
    QTemporaryDir dir;
    const TestServerDatabase server(dir.path());
    ASSERT_EQ(hoteldb({QStringLiteral("create"), dir.path()}).code, 0);
    const ToolRun sample = hoteldb({QStringLiteral("sample"), dir.path()});
    ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
    HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("sample")));
    ASSERT_TRUE(db.open().isEmpty());

    const auto suppliers = rowsOrFail(db.main(), QStringLiteral(R"(SELECT * FROM "gyszl" ORDER BY "rid")"));
    EXPECT_GE(suppliers.size(), 2u);
    EXPECT_LE(suppliers.size(), 3u);
    // A set drops repeated names, so it is smaller than the list of suppliers as soon as two of
    // them share a name.
    QSet<QString> supplierNames;
    for (const QVariantMap& supplier : suppliers) {
        const QString name = supplier.value(QStringLiteral("名称")).toString();
        EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_TRUE(sample.out.contains(name)) << name.toStdString();
        supplierNames << name;
        // Nothing bought or paid yet, so nothing owed.
        for (const char* money : {"供货商应收金额", "供货商实收金额", "欠款"})
            EXPECT_EQ(supplier.value(QString::fromUtf8(money)).toDouble(), 0) << money;
    }
    EXPECT_EQ(supplierNames.size(), qsizetype(suppliers.size())) << "a purchase finds its supplier by name";

    // Card numbers memberdesk takes; holders' ID numbers the check-in form takes, check character
    // included, so a first check-in paid by card goes through.
    const QRegularExpression cardNumber(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const auto cards = rowsOrFail(db.main(), QStringLiteral(R"(SELECT "会员卡号", "证件类型", "证件号码" FROM "hyzl")"));
    // Without this, an empty table would pass, since the loop below would check nothing. The
    // services and the clerks are guarded in the same way.
    ASSERT_FALSE(cards.empty());
    for (const QVariantMap& card : cards) {
        const QString number = card.value(QStringLiteral("会员卡号")).toString();
        EXPECT_TRUE(cardNumber.match(number).hasMatch()) << number.toStdString();
        const QString idNumber = card.value(QStringLiteral("证件号码")).toString();
        // Only receives the parsed parts; the test uses the return value, which says whether the
        // number was accepted.
        TIDNumInfo info;
        EXPECT_EQ(card.value(QStringLiteral("证件类型")).toString(), QStringLiteral("身份证")) << number.toStdString();
        EXPECT_TRUE(IdNumberParse(idNumber, info)) << idNumber.toStdString();
    }

    const auto services = rowsOrFail(db.main(), QStringLiteral(R"(SELECT "收费类别" FROM "fwxm")"));
    ASSERT_FALSE(services.empty());
    for (const QVariantMap& service : services)
        EXPECT_EQ(service.value(QStringLiteral("收费类别")).toString(), ServiceCharging::perUse);

    const auto clerks = rowsOrFail(db.main(), QStringLiteral(R"(SELECT "客房细化权限" FROM "czyglk" WHERE "客房管理级别" = ?)"),
                                   {OperatorLevel::operatorLevel});
    ASSERT_FALSE(clerks.empty());
    // Compared with the function that gives the preset and not with a copied text, so the sample
    // has to follow when the preset changes.
    for (const QVariantMap& clerk : clerks)
        EXPECT_EQ(clerk.value(QStringLiteral("客房细化权限")).toString(), fineRightsPreset(OperatorLevel::operatorLevel));
}

TEST(Hoteldb, CheckNamesTheColumnsHoldingNullWhereEmptyTextIsCompared)
{
    QTemporaryDir dir;
    const TestServerDatabase server(dir.path());
    ASSERT_EQ(hoteldb({QStringLiteral("create"), dir.path()}).code, 0);
    ASSERT_EQ(hoteldb({QStringLiteral("sample"), dir.path()}).code, 0);
    // The sample itself has to come through without a complaint, otherwise the problems reported
    // below could not be put down to the rows added here.
    const ToolRun sampleChecked = hoteldb({QStringLiteral("check"), dir.path()});
    EXPECT_EQ(sampleChecked.code, 0) << sampleChecked.err.toStdString();
    EXPECT_EQ(sampleChecked.err, QString());
    {
        // Rows as an older build wrote them.
        HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("nulls")));
        ASSERT_TRUE(db.open().isEmpty());
        // Two rows here and one in the next table, so that both wordings of the report appear: "2
        // rows hold" and "1 row holds".
        execOrFail(db.main(), QStringLiteral(R"(INSERT INTO "tfzk" ("备注") VALUES (NULL), (NULL))"));
        execOrFail(db.main(), QStringLiteral(R"(INSERT INTO "djzk" ("单据类别") VALUES (NULL))"));
    }
    const ToolRun checked = hoteldb({QStringLiteral("check"), dir.path()});
    // The check reports these rows and does not mend them, hence exit code 1 and one line for each
    // column.
    EXPECT_EQ(checked.code, 1);
    EXPECT_EQ(checked.err, QStringLiteral("problem: tfzk.备注: 2 rows hold NULL\n"
                                          "problem: djzk.单据类别: 1 row holds NULL\n"));
}

TEST(Hoteldb, UsageIsRefused)
{
    // Three ways to be wrong: no arguments at all, an unknown command, and an option that create
    // does not take. Exit code 2 keeps them apart from a command that was understood but refused.
    EXPECT_EQ(hoteldb({}).code, 2);
    EXPECT_EQ(hoteldb({QStringLiteral("drop"), QStringLiteral("/tmp/x")}).code, 2);
    EXPECT_EQ(hoteldb({QStringLiteral("create"), QStringLiteral("--full"), QStringLiteral("/tmp/x")}).code, 2);
}

TEST(Hoteldb, OnlyCreateMakesAHotel)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> prepare;  // the folder does not exist before
    };
    const QString mainFile = QStringLiteral("roomdesk0615.db");
    // Four states in which the folder holds no hotel, from no folder at all to a valid database
    // file that merely has no tables. Each is tried with the three commands below, which makes
    // twelve runs.
    const Case cases[] = {
        {"no folder", [](const QString&) {}},
        {"an empty folder", [](const QString& folder) { ASSERT_TRUE(QDir().mkpath(folder)); }},
        {"an empty main file", [&](const QString& folder) {
             ASSERT_TRUE(QDir().mkpath(folder));
             QFile file(QDir(folder).filePath(mainFile));
             // Opening for writing creates the file, and nothing is written, so it stays at zero
             // bytes.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a main database without tables", [&](const QString& folder) {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_TRUE(openSqliteConnection(QDir(folder).filePath(mainFile), QStringLiteral("bare")).isEmpty());
             // The connection has to be gone before the tool runs, and its name has to be free
             // again because the case is prepared once for each command.
             closeSqliteConnection(QStringLiteral("bare"));
         }},
    };
    for (const Case& c : cases) {
        for (const char* command : {"check", "sample", "restore-admin"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + command);
            QTemporaryDir dir;
            // A path inside the temporary folder and not the temporary folder itself, since that
            // one exists already and the first case needs a folder that does not.
            const QString folder = QDir(dir.path()).filePath(QStringLiteral("hotel"));
            c.prepare(folder);
            // The state before the run. The same two questions are asked afterwards, so a refused
            // command that leaves behind a folder, an empty database or a journal file is caught.
            const bool folderThere = QFileInfo::exists(folder);
            const QStringList before = QDir(folder).entryList(QDir::Files);
            // Two matching passwords are supplied, so restore-admin cannot be refused for want of
            // input; the missing hotel has to be the cause.
            const ToolRun run = hoteldb({QString::fromLatin1(command), folder}, QStringLiteral("pw\npw\n"));
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.out, QString());
            // The folder appears twice in the message, and one call of arg fills both places, as
            // it replaces each occurrence of %1.
            EXPECT_EQ(run.err, QStringLiteral("error: roomdesk0615.db is missing or empty in %1; "
                                              "\"hoteldb create %1\" makes a new hotel\n").arg(folder));
            EXPECT_EQ(QFileInfo::exists(folder), folderThere);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
        }
    }
}

TEST(Hoteldb, TheOtherFilesAreStillMadeWhenMissing)
{
    SQLITE_ONLY_TEST("the hotel's files removed from its folder");
    HotelFixture hotel;
    // Closes the fixture's connections first, so that no open handle goes on using a file that has
    // been removed.
    hotel.db().close();
    // The five files beside the main one. The main file stays, because without it the check would
    // refuse the folder instead of mending it.
    for (const char* file : {"sj.db", "fk.db", "sfz.db", "rbb.db", "zbk.db"})
        ASSERT_TRUE(QFile::remove(QDir(hotel.folder()).filePath(QString::fromLatin1(file))));
    const ToolRun checked = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("sj.db:sjk: workstation row made"))) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("sfz.db:sfz: "))) << checked.out.toStdString();
}

namespace {

// The permission bits of a path.
int modeOf(const QString& path)
{
    struct stat info {};
    // A path that cannot be read gives -1, which equals no mode, so a missing file fails the
    // comparison instead of passing as mode 0.
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Keeps the nine permission bits and drops the file type, so a folder and a file compare with
    // plain octal figures.
    return int(info.st_mode & 0777);
}

}  // namespace

TEST(Hoteldb, DataFilesAreForTheOwnerAndGroupOnly)
{
    // This mask turns a requested 0770 into 0750 and 0660 into 0640, so the modes expected below
    // appear only if the program sets them itself. The mask belongs to the whole process, so the
    // old one is put back at the end for the tests that follow.
    const mode_t saved = umask(022);  // the usual umask: it would take the group's write away
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("hotel"));
    ASSERT_EQ(hoteldb({QStringLiteral("create"), folder}).code, 0);
    EXPECT_EQ(modeOf(folder), 0770);
    {
        // A file made again later, and the journal files of an open connection.
        ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("rbb.db"))));
        HotelDb db(folder, HotelDb::uniqueTag(QStringLiteral("modes")));
        ASSERT_TRUE(openHotelDatabases(db, QDateTime::currentDateTime()).ok());
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // 6 x 3 = 18. The count also makes sure that the journal files are there to be examined in
        // the loop.
        EXPECT_EQ(files.size(), 18) << files.join(' ').toStdString();  // six files with -wal and -shm
        for (const QString& file : files)
            EXPECT_EQ(modeOf(QDir(folder).filePath(file)), 0660) << file.toStdString();
    }
    // A folder made before: the check takes other users' rights away and leaves the group's.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(QDir(folder).filePath(QStringLiteral("sj.db"))).constData(), 0644), 0);
    const ToolRun checked = hoteldb({QStringLiteral("check"), folder});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    // The check's own connection made the journal files with the file's mode then.
    EXPECT_EQ(checked.out.toStdString(), "mended: hotel: no longer open to other users\n"
                                         "mended: sj.db: no longer open to other users\n"
                                         "mended: sj.db-wal: no longer open to other users\n"
                                         "mended: sj.db-shm: no longer open to other users\n");
    EXPECT_EQ(modeOf(folder), 0750);
    EXPECT_EQ(modeOf(QDir(folder).filePath(QStringLiteral("sj.db"))), 0640);
    umask(saved);
}

namespace {

// A scratch table with an index, one row, in the main file of a closed hotel.
struct ProbeFile {
    // The whole file as it stood after closing; a case changes this copy, and writeBack puts it in
    // place.
    QByteArray bytes;
    qsizetype tablePage;  // offset of the table's one page
    int pageSize;
};

ProbeFile probeFile(HotelFixture& hotel)
{
    execOrFail(hotel.main(), QStringLiteral("CREATE TABLE \"probe\" (\"t\" TEXT)"));
    // The index is made before the row is inserted and holds a copy of its text, which gives the
    // second case something that can disagree.
    execOrFail(hotel.main(), QStringLiteral("CREATE INDEX \"probe_t\" ON \"probe\" (\"t\")"));
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"probe\" VALUES ('marker-0001')"));
    // Asked while the connection is still open, as the place of the table cannot be queried after
    // the close.
    const int root = scalarOrFail(hotel.main(), QStringLiteral(
        "SELECT \"rootpage\" FROM sqlite_master WHERE \"name\" = 'probe'")).toInt();
    const int pageSize = scalarOrFail(hotel.main(), QStringLiteral("PRAGMA page_size")).toInt();
    hotel.db().close();  // the last connection folds the WAL into the file
    QFile file(hotel.db().filePath(DbFile::Main));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // SQLite numbers its pages from 1, so page n starts at (n - 1) x page size: root page 50 with
    // pages of 4096 bytes starts at 200704. The cast comes before the product, so that it is
    // calculated in the wider type.
    return {file.readAll(), qsizetype(root - 1) * pageSize, pageSize};
}

void writeBack(HotelFixture& hotel, const QByteArray& bytes)
{
    // Opening for writing empties the file first, so it ends up holding exactly these bytes. The
    // hotel has to be closed by then, which probeFile has done.
    QFile file(hotel.db().filePath(DbFile::Main));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

TEST(Hoteldb, CheckFindsDamagedFilesAndMendsNothingInThem)
{
    SQLITE_ONLY_TEST("a file's damaged pages");
    struct Case {
        const char* name;
        std::function<void(ProbeFile&)> spoil;
        bool foundByQuickCheck;
    };
    // The two cases differ in how deep the check has to look. A broken page is found by both
    // checks; a row that disagrees with its index is well formed on its page, so the quick check
    // passes it.
    const Case cases[] = {
        // A page that is no b-tree page any more.
        {"page header", [](ProbeFile& f) { f.bytes[f.tablePage] = 0; }, true},
        // The row's text changed under its index entry: only the full check compares them.
        {"row against its index", [](ProbeFile& f) {
             // The search starts at the table's page, and the two assertions hold the find inside
             // that page: the index has the same text on a page of its own. A text that is not
             // found gives -1 and fails the first of them.
             const qsizetype at = f.bytes.indexOf("marker-0001", f.tablePage);
             ASSERT_GE(at, f.tablePage);
             ASSERT_LT(at, f.tablePage + f.pageSize);
             // Position 10 is the last character, so the row now reads marker-0002 while its index
             // entry still reads marker-0001. The length is unchanged, so nothing on the page has
             // to move.
             f.bytes[at + 10] = '2';
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotelFixture hotel;
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywdbh\""));  // would be mended in a sound file
        ProbeFile file = probeFile(hotel);
        c.spoil(file);
        writeBack(hotel, file.bytes);
        // The quick check runs first, on the same file. Where it finds nothing it ends with 0, and
        // the full check after it still has to find the damage.
        for (bool full : {false, true}) {
            QStringList arguments{QStringLiteral("check"), hotel.folder()};
            if (full)
                arguments.insert(1, QStringLiteral("--full"));
            // The option goes between the command and the folder.
            const ToolRun checked = hoteldb(arguments);
            const bool expectFound = full || c.foundByQuickCheck;
            EXPECT_EQ(checked.code, expectFound ? 1 : 0) << full << checked.err.toStdString();
            // Expected in both directions: the damage line has to be there when the check can see
            // the damage and must be absent when it cannot.
            EXPECT_EQ(checked.err.startsWith(QStringLiteral("damaged: roomdesk0615.db: ")), expectFound)
                << full << checked.err.toStdString();
            if (expectFound) {
                // The missing ywdbh row is the bait: a check that mended before looking for damage
                // would report it here.
                EXPECT_FALSE(checked.out.contains(QStringLiteral("mended"))) << checked.out.toStdString();
            }
        }
    }
}

namespace {

// Selects by the login name 用户名, the column the removals in the tests below use too.
int adminRows(const QSqlDatabase& main)
{
    return scalarOrFail(main, QStringLiteral("SELECT COUNT(*) FROM \"czyglk\" WHERE \"用户名\" = 'admin'")).toInt();
}

QString adminPassword(const QSqlDatabase& main)
{
    return scalarOrFail(main, QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = 'admin'")).toString();
}

}  // namespace

// The same missing operator has two outcomes. While other operators are left, the check only
// reports it and ends with 1. With the table empty it makes admin again with the default password
// and ends with 0.
TEST(Hoteldb, AdminComesBackOnlyWhenNoOperatorIsLeft)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\" WHERE \"用户名\" = 'admin'"));
    const ToolRun reported = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(reported.code, 1);
    EXPECT_EQ(reported.out, QString());
    EXPECT_EQ(reported.err, QStringLiteral("problem: roomdesk0615.db:czyglk: operator admin is missing and was not "
                                           "made again; \"hoteldb restore-admin %1\" makes it with a new password\n")
                                .arg(hotel.folder()));
    // Read from the table and not from the report, so a row made silently would be noticed.
    EXPECT_EQ(adminRows(hotel.main()), 0);

    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\""));
    const ToolRun mended = hoteldb({QStringLiteral("check"), hotel.folder()});
    EXPECT_EQ(mended.code, 0) << mended.err.toStdString();
    EXPECT_EQ(mended.out, QStringLiteral("mended: roomdesk0615.db:czyglk: no operator at all; operator admin made "
                                         "with password 794\n"));
    EXPECT_EQ(adminRows(hotel.main()), 1);
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), adminPassword(hotel.main())));
}

TEST(Hoteldb, RestoreAdminAsksTwiceAndGivesEveryRight)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    // Joins name, number, level, the four rights and the fine rights into one text, so that one
    // comparison covers the whole row. The bars keep neighbouring fields apart.
    const QString everyRight = QStringLiteral(
        "SELECT \"姓名\" || '|' || \"工号\" || '|' || \"客房管理级别\" || '|' || \"会员管理\" || \"库房管理\" || "
        "\"服务管理\" || \"单据管理\" || '|' || \"客房细化权限\" FROM \"czyglk\" WHERE \"用户名\" = 'admin'");
    const QString seeded = scalarOrFail(hotel.main(), everyRight).toString();
    EXPECT_EQ(seeded, QStringLiteral("admin|0000|系统管理员|有权有权有权有权|") + QString(71, QLatin1Char('1')));

    const QStringList restore{QStringLiteral("restore-admin"), hotel.folder()};
    // The passwords match, so the existing operator is the only cause for the refusal.
    const ToolRun present = hoteldb(restore, QStringLiteral("n3w pass\nn3w pass\n"));
    EXPECT_EQ(present.code, 1);
    EXPECT_TRUE(present.err.startsWith(QStringLiteral("refused: operator admin exists"))) << present.err.toStdString();

    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\" WHERE \"用户名\" = 'admin'"));
    // Two passwords that differ by one letter, an empty password given twice, and an input that
    // ends before anything is typed. Each has to be refused without making the operator.
    for (const char* typed : {"n3w pass\nn3w pas\n", "\n\n", ""}) {
        SCOPED_TRACE(typed);
        const ToolRun refused = hoteldb(restore, QString::fromLatin1(typed));
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral("refused: "))) << refused.err.toStdString();
        EXPECT_EQ(adminRows(hotel.main()), 0);
    }

    const ToolRun restored = hoteldb(restore, QStringLiteral("n3w pass\nn3w pass\n"));
    EXPECT_EQ(restored.code, 0) << restored.err.toStdString();
    // The restored operator has to equal the one a new hotel starts with in everything this text
    // covers; the password is not part of it and is tested next.
    EXPECT_EQ(scalarOrFail(hotel.main(), everyRight).toString(), seeded);
    const QString stored = adminPassword(hotel.main());
    EXPECT_TRUE(verifyPassword(QStringLiteral("n3w pass"), stored));
    // Restoring must store the typed password, so the default one may no longer open the account.
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), stored));
    // The restored row also has to satisfy the check, which had counted the missing operator as a
    // problem.
    EXPECT_EQ(hoteldb({QStringLiteral("check"), hotel.folder()}).out, QStringLiteral("ok: nothing to mend\n"));
}
