/*
 * Checks what values look like after a trip through the hotel's tables: column defaults, widths,
 * rounding, NULL and empty text, row keys, and values a statement must refuse. The tests that
 * touch a table build a HotelFixture of their own, write through insertRow or through raw SQL
 * (execOrFail, runSql), and read back with scalarOrFail or a query. The raw statements reach the
 * table without the row writer, so the two ways can be told apart. Two rounding functions are also
 * tested directly, because stored figures have to agree with them.
 */
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

TEST(TableValues, DefaultsTheProgramsRelyOn)
{
    // The fixture is local to the test, so each table holds only the row inserted here and the
    // reads below can do without a WHERE.
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    // Only 业务单编号 is given, so whatever the other columns hold was filled in without the caller's
    // help.
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("rzjl"), {{QStringLiteral("业务单编号"), 10001}}).ok());
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("lsrzkr"), {{QStringLiteral("业务单编号"), 10001}}).ok());
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("ywdzk"), {{QStringLiteral("业务单编号"), 10001}}).ok());

    // The end times of rzjl and lsrzkr must read as the same text, so that a comparison with
    // kOpenEndTime works on both tables.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"退房时间\" FROM \"rzjl\"")).toString(), DateTimeText::kOpenEndTime);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"预收款\" FROM \"rzjl\"")).toDouble(), 0.0);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"打印位置\" FROM \"rzjl\"")).toInt(), 0);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"离店时间\" FROM \"lsrzkr\"")).toString(), DateTimeText::kOpenEndTime);
    // The order of the columns matters: the loop reads 0 to 2 as write-off flags and the last
    // check reads 3 as money.
    QSqlQuery flags = execOrFail(db, QStringLiteral("SELECT \"签单核销\", \"挂账核销\", \"呆账核销\", \"实收金额\" FROM \"ywdzk\""));
    ASSERT_TRUE(flags.next());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flags.value(i).toString(), WriteOffFlag::open) << i;
    EXPECT_EQ(flags.value(3).toDouble(), 0.0);
}

TEST(TableValues, LongestRoomNumberAndTypeNameStoredWhole)
{
    HotelFixture hotel;
    const QString room = QStringLiteral("A1234567-9");   // 10 bytes
    const QString type = QStringLiteral("豪华商务房");    // 5 characters, 10 GBK bytes, 15 UTF-8 bytes
    // Four Chinese characters at 2 bytes plus four letters give 12 in GBK, but 4 x 3 + 4 = 16
    // bytes in UTF-8. A limit of 12 counted in UTF-8 bytes would cut this name.
    const QString type12 = QStringLiteral("行政套房ABCD");  // 12 GBK bytes
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfztk"),
                          {{QStringLiteral("客房号"), room}, {QStringLiteral("房间类型"), type12}}).ok());
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("fjlx"), {{QStringLiteral("房型"), type}}).ok());
    QSqlQuery q = execOrFail(hotel.main(), QStringLiteral("SELECT \"客房号\", \"房间类型\" FROM \"kfztk\""));
    ASSERT_TRUE(q.next());
    // The comparison is on the whole text, so both a cut value and one padded with blanks would
    // fail.
    EXPECT_EQ(q.value(0).toString(), room);
    EXPECT_EQ(q.value(1).toString(), type12);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"房型\" FROM \"fjlx\"")).toString(), type);
}

TEST(TableValues, NullNumberReadsZeroAndBlanksStay)
{
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    // The order is shared with both statements below: blanks[i] is bound to the column that comes
    // back as number i + 2. The last entry has a blank inside and four at its end, so trimming or
    // collapsing blanks would show.
    const QString blanks[] = {Mark::none, GuestKind::noGroupName, WriteOffFlag::open, WriteOffFlag::writtenOff,
                              QStringLiteral("王 小明    ")};
    // 预收款 is bound as NULL while 合计预收款 is left out altogether, and both must read as zero. An SQL
    // default by itself serves only a column left out, so the explicit NULL is a case of its own.
    execOrFail(db, QStringLiteral("INSERT INTO \"krrzk\" (\"业务单编号\", \"预收款\", \"是否查房\", \"团队名称\", "
                                  "\"开房备注\", \"开房操作员\", \"客人姓名\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {10001, QVariant(), blanks[0], blanks[1], blanks[2], blanks[3], blanks[4]});
    QSqlQuery q = execOrFail(db, QStringLiteral("SELECT \"预收款\", \"合计预收款\", \"是否查房\", \"团队名称\", "
                                                "\"开房备注\", \"开房操作员\", \"客人姓名\" FROM \"krrzk\""));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).isNull());
    EXPECT_EQ(q.value(0).toDouble(), 0.0);
    EXPECT_EQ(q.value(1).toDouble(), 0.0);
    // For example i = 0 compares column 2, 是否查房, and i = 4 compares column 6, 客人姓名.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(q.value(i + 2).toString(), blanks[i]) << i;

    // An update to NULL keeps the column a number too.
    execOrFail(db, QStringLiteral("UPDATE \"krrzk\" SET \"开房价\" = ?"), {QVariant()});
    // The database itself answers the IS NULL, so no conversion on the way to C++ can hide a NULL;
    // 0 means the column holds a value.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"开房价\" IS NULL FROM \"krrzk\"")).toInt(), 0);
}

TEST(TableValues, QuoteInABoundValueIsStoredAndMatchedLiterally)
{
    HotelFixture hotel;
    // Pasted between quotes, this text would end the literal after the O and the rest would be
    // read as SQL. Bound as a value, it is only data.
    const QString name = QStringLiteral("O'Brien' OR '1'='1");
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                          {{QStringLiteral("姓名"), name}, {QStringLiteral("证件号码"), QStringLiteral("X1")}}).ok());
    // The second row gives the count its meaning: if the OR in the name took effect as a
    // condition, both rows would match and the count would be 2.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                          {{QStringLiteral("姓名"), QStringLiteral("other")}, {QStringLiteral("证件号码"), QStringLiteral("X2")}}).ok());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"lskr\" WHERE \"姓名\" = ?"), {name}).toInt(), 1);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"证件号码\" FROM \"lskr\" WHERE \"姓名\" = ?"), {name}).toString(),
              QStringLiteral("X1"));
}

TEST(TableValues, FractionForAnIntegerColumnRoundsHalfToEven)
{
    struct Case { double value; qint64 stored; };
    // A tie goes to the even neighbour: 2.5 becomes 2, but 3.5 becomes 4, and -2.5 becomes -2.
    // 2.4999 is no tie and simply goes to the nearer 2, and 7.0 shows that a whole number passes
    // unchanged.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {2.4999, 2}, {7.0, 7}};
    HotelFixture hotel;
    for (const Case& c : cases) {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydk"),
                              {{QStringLiteral("预订单号"), c.value}, {QStringLiteral("标志"), c.value}}).ok());
        // The table grows by one row per case, so the row with the highest rid, read first, is the
        // one just written.
        QSqlQuery q = execOrFail(hotel.main(), QStringLiteral("SELECT \"预订单号\", \"标志\" FROM \"ydk\" ORDER BY \"rid\" DESC"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), c.stored) << c.value;
        EXPECT_EQ(q.value(1).toLongLong(), c.stored) << c.value;
        // The row writer and roundHalfEven are held to the same expected number, so neither can
        // change its rule without the other.
        EXPECT_EQ(roundHalfEven(c.value), double(c.stored)) << c.value;
    }
    // Unrounded, a STRICT integer column refuses the fraction (SQLite's own; a server rounds it).
    if (!testsOnServer())
        EXPECT_FALSE(runSql(hotel.main(), QStringLiteral("INSERT INTO \"ydk\" (\"标志\") VALUES (?)"), {2.5}).ok());
    // This check accepts a negative zero too, since -0.0 == 0.0. The sign needs the check after
    // it.
    EXPECT_EQ(roundHalfEven(-0.4), 0.0);
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.4)));
}

TEST(TableValues, MoneyFiguresRoundToTheNinthDecimal)
{
    // Binary fractions leave a tiny error, as in 0.1 + 0.2 = 0.30000000000000004, and rounding at
    // the ninth decimal removes it. The figures are compared with EXPECT_EQ, so the result must be
    // the very double that the literal gives.
    EXPECT_EQ(roundMoney(500 - 498.8), 1.2);
    EXPECT_EQ(roundMoney(0.1 + 0.2), 0.3);
    // The rounding is not to cents: a difference in the third decimal, -0.004, has to survive.
    EXPECT_EQ(roundMoney(500 - 500.004), -0.004);
    // -1e-12 vanishes at the ninth decimal, and the zero left over must not keep the minus sign.
    EXPECT_FALSE(std::signbit(roundMoney(-1e-12)));
}

TEST(TableValues, RowWriterRefusesUnknownNames)
{
    HotelFixture hotel;
    // First a known table with an unknown column, then an unknown table with no values at all.
    // Both must come back as a failed result, and the count shows that the first left no row
    // behind.
    EXPECT_FALSE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfztk"), {{QStringLiteral("no such"), 1}}).ok());
    EXPECT_FALSE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("nosuch"), {}).ok());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"kfztk\"")).toInt(), 0);
}

TEST(TableValues, EmptyTextIsStoredEmptyNeverNull)
{
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    // No remark, a voucher kind no djlb row names, a check-out time not yet known.
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("tflsk"),
                          {{QStringLiteral("备注"), QString()}, {QStringLiteral("退房时间"), QString()}}).ok());
    // QString() is a null string, which Qt's SQL drivers bind as NULL. For a text column it has to
    // arrive as '' instead.
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("tfzk"), {{QStringLiteral("备注"), QString()}}).ok());
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("djzk"), {{QStringLiteral("单据类别"), QString()}}).ok());
    // In SQL, NULL = '' is not true, so a count of 1 proves that the text was stored empty and not
    // as NULL.
    for (const char* table : {"tflsk", "tfzk"})
        EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"备注\" = ''")
                                       .arg(QLatin1String(table))).toInt(), 1) << table;
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"djzk\" WHERE \"单据类别\" = ''")).toInt(), 1);
    // A date-time has no empty text: an unknown one stays NULL, as its check demands.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"tflsk\" WHERE \"退房时间\" IS NULL")).toInt(), 1);
}

// A row written with its key given moves the key on: the next row takes the one after the
// largest, as SQLite gives it, on a server too.
TEST(TableValues, ARowKeyGivenMovesTheNextKeyOn)
{
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    for (const char* table : {"kfztk", "dqxjk"}) {
        SCOPED_TRACE(table);
        // The key's name is taken from the table's description, as the two tables need not call it
        // the same.
        const QString key = rowKeyColumn(*findTable(DbFile::Main, QString::fromUtf8(table)));
        ASSERT_TRUE(insertRow(db, DbFile::Main, QString::fromUtf8(table), {{key, 50}}).ok());
        ASSERT_TRUE(insertRow(db, DbFile::Main, QString::fromUtf8(table), {}).ok());
        // Key 50 was given and the second row was given none, so the largest must now be 51. Had
        // the second row been numbered from 1, the largest would still be 50.
        EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT MAX(%1) FROM \"%2\"").arg(quoteIdentifier(key), QString::fromUtf8(table)))
                      .toLongLong(), 51);
    }
}

// Bound values keep their exact text and number, whatever quotes, backslashes or question marks
// they hold; a "?" inside the statement's own quotes is no placeholder; a statement given more
// or fewer values than it has placeholders is refused.
TEST(TableValues, BoundValuesAreTakenExactly)
{
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    // The stored text is 8'0?\1, with one backslash: a quote, a question mark and a backslash in a
    // single value.
    const QString room = QStringLiteral("8'0?\\1");
    const SqlResult written =
        runSql(db, R"(INSERT INTO "kfztk" ("客房号", "房间单价") VALUES (?, ?))", {room, 0.1});
    ASSERT_EQ(written.error, QString());
    EXPECT_EQ(scalarOrFail(db, QStringLiteral(R"(SELECT "房间单价" FROM "kfztk" WHERE "客房号" = ?)"), {room}).toDouble(), 0.1);
    // The statement holds two question marks but only one placeholder, so a single value must be
    // enough.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral(R"(SELECT '?' || "客房号" FROM "kfztk" WHERE "客房号" = ?)"), {room}).toString(),
              QStringLiteral("?") + room);
    // The bound number is 2^53 + 1, the first whole number a double cannot hold, so it goes in as
    // a 64-bit integer. The stored 0.1 is smaller, and the row is counted.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral(R"(SELECT COUNT(*) FROM "kfztk" WHERE "房间单价" < ? AND "客房号" = ?)"),
                           {qint64(9007199254740993), room}).toInt(), 1);
    // One value too many here, one too few in the next statement; both must give an error text.
    EXPECT_FALSE(runSql(db, R"(SELECT COUNT(*) FROM "kfztk" WHERE "客房号" = ?)", {room, room}).error.isEmpty());
    EXPECT_FALSE(runSql(db, R"(SELECT COUNT(*) FROM "kfztk" WHERE "客房号" = ? AND "房间单价" = ?)", {room}).error.isEmpty());
}

// A value a statement cannot carry exactly is refused on both engines alike, with a text for
// the house's failure message, before anything runs: the transaction it came in goes on, and
// only what was written right is kept. Bytes, NUL included, still reach a picture whole, and an
// infinity, which both engines keep, is still written.
TEST(TableValues, ValuesAStatementCannotCarryAreRefusedBeforeAnythingIsWritten)
{
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    // column names where the bad value goes, and why is a piece of text the error must contain, so
    // that each value is refused for its own reason.
    const struct {
        const char* name;
        const char* column;
        QVariant value;
        const char* why;
    } cases[] = {
        {"text holding a NUL", "客房号", QStringLiteral("80") + QChar(u'\0') + QStringLiteral("1"), "NUL character"},
        {"date-time", "客房号", QDateTime(QDate(2024, 3, 1), QTime(14, 0)), "QDateTime"},
        {"date", "客房号", QDate(2024, 3, 1), "QDate"},
        {"time", "客房号", QTime(14, 0), "QTime"},
        {"NaN", "房间单价", std::nan(""), "no number"},
        {"list", "客房号", QVariantList{QStringLiteral("801")}, "QVariantList"},
    };
    // The length is given because the bytes hold a NUL; built from the pointer alone, the array
    // would end after PNG.
    const QByteArray picture("\x89PNG\0\r\n'\\", 9);
    {
        // The refusals and the good insert share one transaction, so the commit below shows that a
        // refusal leaves it usable. The block ends the guard before the reads that follow.
        TransactionGuard tx(db);
        ASSERT_TRUE(tx.begun()) << tx.error().toStdString();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const SqlResult refused =
                runSql(db, sqlText(R"(INSERT INTO "kfztk" ("客房号", "%1") VALUES ('900', ?))", QString::fromUtf8(c.column)),
                       {c.value});
            // Values are counted from 1 in the message. The '900' is a literal in the statement,
            // so the bound value is number 1.
            EXPECT_TRUE(refused.error.startsWith(QStringLiteral("cannot write value 1, "))) << refused.error.toStdString();
            EXPECT_TRUE(refused.error.contains(QString::fromUtf8(c.why))) << refused.error.toStdString();
        }
        const SqlResult written =
            runSql(db, R"(INSERT INTO "kfztk" ("客房号", "房间单价", "客房图1") VALUES (?, ?, ?))", {QStringLiteral("801"), HUGE_VAL, picture});
        ASSERT_EQ(written.error, QString());
        ASSERT_TRUE(tx.commit()) << tx.error().toStdString();
    }
    // Only room 801 is there; a refused insert that had run after all would have added a room 900.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral(R"(SELECT COUNT(*) FROM "kfztk")")).toInt(), 1);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral(R"(SELECT "客房图1" FROM "kfztk" WHERE "客房号" = '801')")).toByteArray(), picture);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral(R"(SELECT "房间单价" FROM "kfztk" WHERE "客房号" = '801')")).toDouble(), HUGE_VAL);
}
