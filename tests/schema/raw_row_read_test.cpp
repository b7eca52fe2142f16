/*
 * Tests a reader that hands out a row's texts as UTF-8 bytes and can fold whole rows into a key
 * that shows whether a table has changed. The tests run twice, once through SQLite's own handle
 * and once through Qt's driver, and both ways must behave alike. SetUp fills an in-memory table,
 * and key() reads it completely in a fixed order. Comparing two keys then stands for comparing the
 * two states of the table.
 */
#include "schema/raw_row_read.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace {

// No declared types: a column keeps an integer, a real, a text or a blob as it was given.
constexpr auto kCreate = R"(CREATE TABLE "t" ("rid" INTEGER PRIMARY KEY, "名称", "说明", "值", "图"))";
// The two rows hold an integer, a real, texts, a blob and NULLs, so every storage class of SQLite
// is covered.
constexpr auto kFill = R"(INSERT INTO "t" VALUES (1, '标准间', 'ab', 300, x'0102'), (2, NULL, 'c', 128.5, NULL))";
// The fixed order is part of the key: without it the same rows could come in another order and
// give other bytes.
constexpr auto kAll = R"(SELECT "rid", "名称", "说明", "值", "图" FROM "t" ORDER BY "rid")";

// A private in-memory database, read both ways: through SQLite's handle and through the driver.
class RawRowReadTest : public ::testing::TestWithParam<RawRowRead::Way> {
protected:
    // The in-memory database lives only as long as its connection, so every test starts from these
    // two rows.
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(runSql(db, kCreate).ok());
        ASSERT_TRUE(runSql(db, kFill).ok());
    }
    void TearDown() override { QSqlDatabase::removeDatabase(kConnection); }

    QSqlDatabase db() const { return QSqlDatabase::database(kConnection); }
    QByteArray key()
    {
        RawRowRead row(db(), kAll, {}, GetParam());
        QByteArray key;
        // Columns 0 to 4 of each row are appended to the same key. The 4 is the last column and
        // not a count, since a change in the fifth column has to show.
        while (row.next())
            row.appendKey(key, 0, 4);
        // next() returns false at the end and on an error alike, so the error is checked after the
        // loop; a key cut short would otherwise look valid.
        EXPECT_TRUE(row.error().isEmpty()) << row.error().toStdString();
        return key;
    }

    static inline const QString kConnection = QStringLiteral("raw_row_read_test");
};

}  // namespace

TEST_P(RawRowReadTest, ReadsTextsAsUtf8WithTheValuesBound)
{
    // The blob matches row 1, the real matches row 2 and the 7 matches none, so exactly two rows
    // come back, and only if each value was bound with its own type.
    RawRowRead row(db(), R"(SELECT "名称", "说明" FROM "t" WHERE "图" = ? OR "值" = ? OR "rid" = ? ORDER BY "rid")",
                   {QByteArray("\x01\x02", 2), 128.5, 7}, GetParam());
    ASSERT_TRUE(row.next()) << row.error().toStdString();
    EXPECT_EQ(row.text(0), QStringLiteral("标准间").toUtf8());
    ASSERT_TRUE(row.next());
    EXPECT_TRUE(row.text(0).isEmpty()) << "NULL";
    EXPECT_EQ(row.text(1), QByteArrayView("c"));
    EXPECT_FALSE(row.next());
    EXPECT_TRUE(row.error().isEmpty());

    // A statement that cannot be prepared shows at the first next(), which returns false and
    // leaves the reason in error().
    RawRowRead wrong(db(), R"(SELECT "rid" FROM "无此表")", {}, GetParam());
    EXPECT_FALSE(wrong.next());
    EXPECT_FALSE(wrong.error().isEmpty());
}

// A key must keep the type and the length of each value, not just its bytes. '标准间a' followed by
// 'b' and '标准间' followed by 'ab' run together to the same text, yet their keys must differ.
TEST_P(RawRowReadTest, KeysAreAlikeOnlyWhenEveryValueIs)
{
    const QByteArray first = key();
    EXPECT_EQ(key(), first) << "an unchanged table";
    // Each change is undone by the next, one after another: a change that leaves a value
    // equal to the eye (300 as a real, NULL as '', a text as its blob) still tells.
    const char* changes[] = {
        R"(UPDATE "t" SET "名称" = '标准房' WHERE "rid" = 1)",   R"(UPDATE "t" SET "名称" = '标准间' WHERE "rid" = 1)",
        R"(UPDATE "t" SET "名称" = '' WHERE "rid" = 2)",         R"(UPDATE "t" SET "名称" = NULL WHERE "rid" = 2)",
        R"(UPDATE "t" SET "值" = 300.0 WHERE "rid" = 1)",        R"(UPDATE "t" SET "值" = 300 WHERE "rid" = 1)",
        R"(UPDATE "t" SET "值" = 128.25 WHERE "rid" = 2)",       R"(UPDATE "t" SET "值" = 128.5 WHERE "rid" = 2)",
        R"(UPDATE "t" SET "图" = x'0103' WHERE "rid" = 1)",      R"(UPDATE "t" SET "图" = x'0102' WHERE "rid" = 1)",
        R"(UPDATE "t" SET "说明" = x'6162' WHERE "rid" = 1)",    R"(UPDATE "t" SET "说明" = 'ab' WHERE "rid" = 1)",
        R"(UPDATE "t" SET "名称" = '标准间a', "说明" = 'b' WHERE "rid" = 1)",
        R"(UPDATE "t" SET "名称" = '标准间', "说明" = 'ab' WHERE "rid" = 1)",
        R"(UPDATE "t" SET "rid" = 3 WHERE "rid" = 2)",           R"(UPDATE "t" SET "rid" = 2 WHERE "rid" = 3)",
    };
    // The entries come in pairs, the change at i and its undoing at i + 1, so the list needs an
    // even length. Getting the first key back shows that it depends on the contents and not on the
    // history of writes.
    for (size_t i = 0; i < std::size(changes); i += 2) {
        SCOPED_TRACE(changes[i]);
        ASSERT_TRUE(runSql(db(), changes[i]).ok());
        EXPECT_NE(key(), first);
        ASSERT_TRUE(runSql(db(), changes[i + 1]).ok());
        EXPECT_EQ(key(), first);
    }
}

// Gives the two runs readable names, so a failure tells which way of reading broke.
INSTANTIATE_TEST_SUITE_P(BothWays, RawRowReadTest, ::testing::Values(RawRowRead::Way::Native, RawRowRead::Way::Driver),
                         [](const auto& info) { return info.param == RawRowRead::Way::Native ? "Native" : "Driver"; });
