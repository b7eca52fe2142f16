/*
 * Covers reading query results by column name and running prepared statements again with new
 * values. A statement is run first, either by runSql or by a PreparedStatement, and a RowReader
 * then steps through its query and hands out typed values. Errors are kept as text beside the
 * result instead of being thrown, so callers check ok() after the loop as well as before it. The
 * tests share a fixture with three rows in an in-memory table, made anew for each test.
 */
#include "schema/prepared_statement.h"
#include "schema/result.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace {

constexpr auto kCreate =
    R"(CREATE TABLE "t" ("rid" INTEGER PRIMARY KEY, "名称" TEXT, "单价" REAL, "时间" TEXT, "图" BLOB))";
constexpr auto kInsert = R"(INSERT INTO "t" ("rid", "名称", "单价", "时间", "图") VALUES (?, ?, ?, ?, ?))";
// The alias gives the computed column a name, so it can be read like a stored one.
constexpr auto kAll = R"(SELECT "rid", "名称", "单价", "时间", "图", "单价" * 2 AS "double" FROM "t" ORDER BY "rid")";
constexpr auto kByName = R"(SELECT "rid", "单价" FROM "t" WHERE "名称" = ?)";
constexpr auto kRaise = R"(UPDATE "t" SET "单价" = "单价" + ? WHERE "rid" >= ?)";

// A private in-memory database: the reader's rules need no hotel.
class RowReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(runSql(db, kCreate).ok());
        // One prepared statement fills all three rows. Row 2 has no time, and row 3 has February
        // 30, which the column takes as plain text, so the reader's date check has something to
        // refuse.
        PreparedStatement insert(db, kInsert);
        ASSERT_TRUE(insert.run({1, QStringLiteral("标准间"), 128.5, QStringLiteral("2024-03-01 14:05:09"),
                                QByteArray("\x01\x02", 2)}).ok());
        ASSERT_TRUE(insert.run({2, QStringLiteral("套房"), 300, QString(), QByteArray()}).ok());
        ASSERT_TRUE(insert.run({3, QStringLiteral("单人间"), 88, QStringLiteral("2024-02-30 10:00:00"),
                                QByteArray()}).ok());
    }
    // Works without a warning because db() hands out temporary handles, and the queries of a test
    // are gone before TearDown runs.
    void TearDown() override { QSqlDatabase::removeDatabase(kConnection); }

    QSqlDatabase db() const { return QSqlDatabase::database(kConnection); }

    static inline const QString kConnection = QStringLiteral("row_reader_test");
};

}  // namespace

TEST_F(RowReaderTest, TypedGettersReadByNameInAnyOrder)
{
    SqlResult read = runSql(db(), kAll);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    RowReader row(read.query);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("名称"), QStringLiteral("标准间"));
    EXPECT_EQ(row.integer("rid"), 1);
    EXPECT_EQ(row.number("单价"), 128.5);
    // 128.5 * 2, calculated by SQLite.
    EXPECT_EQ(row.number("double"), 257.0);
    EXPECT_EQ(row.bytes("图"), QByteArray("\x01\x02", 2));
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(row.dateTime("时间").has_value());
    EXPECT_EQ(*row.dateTime("时间"), QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
    EXPECT_EQ(row.value("单价").toDouble(), 128.5);

    // An empty or impossible date-time text is no date-time.
    ASSERT_TRUE(row.next());
    EXPECT_FALSE(row.dateTime("时间").has_value());
    ASSERT_TRUE(row.next());
    EXPECT_FALSE(row.dateTime("时间").has_value());
    EXPECT_FALSE(row.next());
    // next() also returns false after a failure, so ok() is what shows that the end was really
    // reached.
    EXPECT_TRUE(row.ok());
}

// A row that asks for its columns in another order, or skips some, still gets each by name.
TEST_F(RowReaderTest, ColumnsAskedInChangingOrderStayRight)
{
    SqlResult read = runSql(db(), kAll);
    ASSERT_TRUE(read.ok());
    RowReader row(read.query);
    QStringList seen;
    while (row.next()) {
        const qint64 rid = row.integer("rid");
        // Row 2 asks for the name before the price, the others the other way round. A reader that
        // relied on the order used in the row before would mix up the two columns here.
        if (rid == 2)
            seen << row.text("名称") + QString::number(row.number("单价"));
        else
            seen << QString::number(row.number("单价")) + row.text("名称");
    }
    EXPECT_TRUE(row.ok());
    EXPECT_EQ(seen, QStringList({QStringLiteral("128.5标准间"), QStringLiteral("套房300"),
                                 QStringLiteral("88单人间")}));
}

// Names built at run time may come back at the same address with other text (a buffer reused
// row after row): each is still read by its text.
TEST_F(RowReaderTest, NamesReusingOneBufferReadTheirOwnColumns)
{
    SqlResult read = runSql(db(), kAll);
    ASSERT_TRUE(read.ok());
    RowReader row(read.query);
    // Both names are written into this one array, so the pointer passed to the reader stays the
    // same while the text changes. A reader that recognised a name by its address alone would
    // return 标准间 for the price as well.
    char name[32];
    auto ask = [&](const QString& column) {
        // qstrncpy ends the text with a zero even when it has to cut; the names here need 6 bytes
        // of the 32.
        qstrncpy(name, column.toUtf8().constData(), sizeof name);
        return row.text(name);
    };
    QStringList seen;
    while (row.next())
        seen << ask(QStringLiteral("名称")) + QLatin1Char('/') + ask(QStringLiteral("单价"));
    EXPECT_TRUE(row.ok());
    EXPECT_EQ(seen, QStringList({QStringLiteral("标准间/128.5"), QStringLiteral("套房/300"),
                                 QStringLiteral("单人间/88")}));
}

// Asking for an unknown column gives an empty value at once and stops the reader, so the loop runs
// once although the table has three rows. What was read before the mistake stays valid.
TEST_F(RowReaderTest, MissingColumnNamesItAndStops)
{
    SqlResult read = runSql(db(), kAll);
    ASSERT_TRUE(read.ok());
    RowReader row(read.query);
    int rows = 0;
    QString price;
    while (row.next()) {
        ++rows;
        price = row.text("单价");
        EXPECT_TRUE(row.text("房价").isEmpty());  // no such column: an empty value
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(price, QStringLiteral("128.5"));
    EXPECT_FALSE(row.ok());
    // The error quotes the missing name, which leads straight to the misspelt column.
    EXPECT_TRUE(row.error().contains(QStringLiteral("\"房价\""))) << row.error().toStdString();
    EXPECT_FALSE(row.next());
}

// run() returns the number of rows changed: rid >= 1 covers all three, rid >= 3 only the last. The
// new values replace those of the run before.
TEST_F(RowReaderTest, PreparedStatementRunsAgainWithNewValues)
{
    PreparedStatement raise(db(), kRaise);
    const Result<int> all = raise.run({10, 1});
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    EXPECT_EQ(all.value, 3);
    const Result<int> last = raise.run({1, 3});
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value, 1);

    PreparedStatement find(db(), kByName);
    // The expected prices add up both updates: 300 + 10 = 310 for row 2, and 88 + 10 + 1 = 99 for
    // row 3, which was raised twice.
    for (const auto& [name, price] : {std::pair{"套房", 310.0}, {"单人间", 99.0}}) {
        ASSERT_TRUE(find.run({QString::fromUtf8(name)}).ok());
        // Each run needs a new reader, since the one before has already reached the end of its
        // rows.
        RowReader row(find.query());
        ASSERT_TRUE(row.next()) << name;
        EXPECT_EQ(row.number("单价"), price) << name;
        EXPECT_FALSE(row.next());
    }
}

TEST_F(RowReaderTest, FailuresCarryTheDriversText)
{
    PreparedStatement broken(db(), R"(UPDATE "missing" SET "a" = ?)");
    const Result<int> run = broken.run({1});
    EXPECT_FALSE(run.ok());
    EXPECT_TRUE(run.error.contains(QStringLiteral("missing"))) << run.error.toStdString();
    // A failed run leaves the count at 0, so the value alone cannot be told from an update that
    // met no rows; ok() has to be asked.
    EXPECT_EQ(run.value, 0);

    // No row has rid 9. That is not an error: the result is ok and holds an invalid QVariant,
    // which callers must tell apart from a value.
    const Result<QVariant> scalar = queryScalar(db(), R"(SELECT "单价" FROM "t" WHERE "rid" = ?)", "单价", {9});
    EXPECT_TRUE(scalar.ok());
    EXPECT_FALSE(scalar.value.isValid());  // no row
    EXPECT_FALSE(queryScalar(db(), "SELECT nonsense FROM", "nonsense").ok());
    // The statement itself is sound here and only the name asked for is wrong; this too counts as
    // a failure and names the column.
    const Result<QVariant> misnamed = queryScalar(db(), kAll, "房价");
    EXPECT_FALSE(misnamed.ok());
    EXPECT_TRUE(misnamed.error.contains(QStringLiteral("\"房价\"")));

    // A result made as a failure holds an empty value beside its error.
    const Result<QString> failed = Result<QString>::failure(QStringLiteral("断开"));
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.value.isEmpty());
}
