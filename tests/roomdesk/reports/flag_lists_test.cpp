// The settlement and write-off marks: the rows each run selects, the marks read back on every
// row, a failed run keeping the previous marks, the rows written and the indexes read.

#include "roomdesk/reports/flag_lists.h"
#include "schema/sql_run.h"
#include "tests/roomdesk/checkout/query_plan.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Calls the marking functions directly on a fixture database, without a window. A run leaves 查询标志
// at 1 on the rows within a time range and of the wanted kind, at 0 on the others, and returns the
// keys it marked. The insert helpers return the key of the new row, so a test can hold both the
// returned list and the marks read back from the table against the same expected keys. Further
// tests check that a failed run changes nothing, how many rows a run writes, and that its
// statements use indexes.
QString s(const char* text) { return QString::fromUtf8(text); }

class FlagListsTest : public ::testing::Test {
protected:
    // The newest row has the highest rid, so MAX finds its key. The counter goes up before use,
    // which gives each row its own document number, starting at 101.
    qint64 checkedOut(const char* in, const char* out, const char* kind)
    {
        const SqlResult result =
            insertRow(hotel.main(), DbFile::Main, s("tfzk"),
                      {{s("业务单编号"), ++number}, {s("房间号"), s("101")}, {s("开房时间"), s(in)},
                       {s("退房时间"), s(out)}, {s("付款方式"), s(kind)}});
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return scalarOrFail(hotel.main(), s(R"(SELECT MAX("rid") FROM "tfzk")")).toLongLong();
    }

    // Works like checkedOut(), but dqxjk has its key in "ID", so marks() must be given that column
    // for this table.
    qint64 cash(const char* at, const char* kind)
    {
        const SqlResult result = insertRow(hotel.main(), DbFile::Main, s("dqxjk"),
                                           {{s("业务单编号"), ++number}, {s("时间"), s(at)}, {s("类别"), s(kind)}});
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return scalarOrFail(hotel.main(), s(R"(SELECT MAX("ID") FROM "dqxjk")")).toLongLong();
    }

    // The rows holding 1; every other row must hold 0.
    std::vector<qint64> marks(const char* table, const char* key)
    {
        std::vector<qint64> ones;
        // Rows come back in key order, which here is the order of insertion, so a vector filled
        // while inserting can be compared directly.
        for (const QVariantMap& row : rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT "%1" AS k, "查询标志" AS m FROM "%2" ORDER BY "%1")")
                                                                   .arg(s(key), s(table)))) {
            // A NULL mark would pass as 0 through toInt(), so it is tested for separately.
            EXPECT_TRUE(!row.value(s("m")).isNull() && (row.value(s("m")).toInt() == 0 || row.value(s("m")).toInt() == 1));
            if (row.value(s("m")).toInt() == 1)
                ones.push_back(row.value(s("k")).toLongLong());
        }
        return ones;
    }

    HotelFixture hotel;
    qint64 number = 100;
};

// Both ends belong to the range: a row at 00:00:01 or 23:59:59 is taken, one at 00:00:00 is not.
const FlagRange kMay3{s("2024-05-03 00:00:01"), s("2024-05-03 23:59:59")};

TEST_F(FlagListsTest, SettlementLinesCompareTheirOwnTimeAndTheExactKind)
{
    const qint64 inRange = checkedOut("2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金");
    checkedOut("2024-05-01 12:00:00", "2024-05-03 00:00:00", "现金");       // midnight: out
    const qint64 lastSecond = checkedOut("2024-05-01 12:00:00", "2024-05-03 23:59:59", "现金");
    checkedOut("2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金 ");      // a trailing blank misses
    const qint64 points = checkedOut("2024-05-03 08:00:00", "2024-05-04 12:00:00", "积分卡");  // in within, out after
    // The mirror image of the row before: out within the range, in before it. The two 积分卡 cases
    // can thus tell which time column a run compared.
    const qint64 pointsOut = checkedOut("2024-05-02 08:00:00", "2024-05-03 12:00:00", "积分卡");

    struct Case {
        SettlementLine line;
        const char* kind;
        std::vector<qint64> expected;
    };
    // The cases run one after another on the same rows, so each must also clear the marks of the
    // one before. The last matches no row and must leave no mark at all.
    const Case cases[] = {
        {SettlementLine::CheckOutTime, "现金", {inRange, lastSecond}},
        {SettlementLine::CheckOutTime, "积分卡", {pointsOut}},
        {SettlementLine::CheckInTime, "积分卡", {points}},
        {SettlementLine::CheckInTime, "现金", {}},
    };
    for (const Case& c : cases) {
        const FlagListRun run = markSettlementList(hotel.main(), c.line, kMay3, s(c.kind));
        EXPECT_EQ(run.outcome, OperationOutcome::Committed) << run.error.toStdString();
        EXPECT_EQ(run.marked, c.expected) << c.kind;
        EXPECT_EQ(marks("tfzk", "rid"), c.expected) << c.kind;
    }
}

TEST_F(FlagListsTest, AFailedRunKeepsThePreviousMarks)
{
    const qint64 first = checkedOut("2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金");
    checkedOut("2024-05-01 12:00:00", "2024-05-03 13:00:00", "签单");
    // Sets the mark that the failing run has to preserve.
    ASSERT_EQ(markSettlementList(hotel.main(), SettlementLine::CheckOutTime, kMay3, s("现金")).marked,
              std::vector<qint64>{first});
    execOrFail(hotel.main(), s(R"(CREATE TRIGGER "refuse" BEFORE UPDATE OF "查询标志" ON "tfzk"
                                  WHEN NEW."查询标志" = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
    // The trigger refuses the new mark on the 签单 row. The run then gives the fixed message in text
    // and the database's own words in error, with no keys in marked.
    const FlagListRun run = markSettlementList(hotel.main(), SettlementLine::CheckOutTime, kMay3, s("签单"));
    EXPECT_EQ(run.outcome, OperationOutcome::Failed);
    EXPECT_EQ(run.text, FlagListText::failed);
    EXPECT_TRUE(run.error.contains(s("refused")));
    EXPECT_TRUE(run.marked.empty());
    // The earlier mark survives, so clearing and marking stand or fall together.
    EXPECT_EQ(marks("tfzk", "rid"), std::vector<qint64>{first});
}

TEST_F(FlagListsTest, WriteOffListTakesTheSixClassesWithinItsEnds)
{
    std::vector<qint64> expected;
    // One row for each class in the list. The bytes made by toUtf8() live until the end of the
    // full expression, so the pointer stays valid throughout the call to cash().
    for (const QString& kind : FlagListText::writeOffClasses)
        expected.push_back(cash("2024-05-03 12:00:00", kind.toUtf8().constData()));
    checkedOut("2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金");
    cash("2024-05-03 12:00:00", "签单");           // not a write-off class
    cash("2024-05-03 12:00:00", "签单核销 ");      // nor with a blank
    cash("2024-05-03 00:00:00", "挂账核销");       // before the first second
    expected.push_back(cash("2024-05-03 00:00:01", "挂账核销"));
    expected.push_back(cash("2024-05-03 23:59:59", "呆账变更"));
    cash("2024-05-04 00:00:00", "呆账变更");

    FlagListRun run = markWriteOffList(hotel.main(), kMay3);
    EXPECT_EQ(run.outcome, OperationOutcome::Committed) << run.error.toStdString();
    EXPECT_EQ(run.marked, expected);
    EXPECT_EQ(marks("dqxjk", "ID"), expected);

    // A range without rows is not a reason to keep the old marks: the run returns no keys and
    // clears what the previous one set.
    run = markWriteOffList(hotel.main(), {s("2025-01-01 00:00:01"), s("2025-01-01 23:59:59")});
    EXPECT_TRUE(run.marked.empty());
    EXPECT_TRUE(marks("dqxjk", "ID").empty());
    EXPECT_EQ(FlagListText::writeOffHeader(s("2024-05-01"), s("2024-05-03")),
              s("签 单 呆 账 挂 账 核 销 统 计 表    2024-05-01----2024-05-03"));
}

TEST_F(FlagListsTest, OnlyRowsWhoseMarkChangesAreWritten)
{
    const qint64 first = checkedOut("2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金");
    checkedOut("2024-05-01 12:00:00", "2024-05-03 13:00:00", "签单");
    checkedOut("2024-05-01 12:00:00", "2024-05-02 13:00:00", "现金");
    // Temporary objects exist only on this connection, so the runs being counted must go through
    // hotel.main() as well.
    execOrFail(hotel.main(), s(R"(CREATE TEMP TABLE "written" ("rid" INTEGER))"));
    // An AFTER UPDATE trigger fires for each row updated, even if its value stays the same, so it
    // reveals needless writes that reading the marks would not show.
    execOrFail(hotel.main(), s(R"(CREATE TEMP TRIGGER "count" AFTER UPDATE ON "tfzk"
                                  BEGIN INSERT INTO "written" VALUES (NEW."rid"); END)"));
    auto written = [this] {
        return scalarOrFail(hotel.main(), s(R"(SELECT COUNT(*) FROM "written")")).toInt();
    };
    struct Case {
        const char* kind;
        int writes;  // rows written by this run
    };
    // Marks one; the same again writes nothing; another kind clears one and marks one.
    const Case cases[] = {{"现金", 1}, {"现金", 0}, {"签单", 2}};
    int before = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(markSettlementList(hotel.main(), SettlementLine::CheckOutTime, kMay3, s(c.kind)).outcome,
                  OperationOutcome::Committed);
        // The table keeps growing across runs, so the count before the run is subtracted: the
        // totals go 1, 1, 3 and the differences are 1, 0, 2.
        EXPECT_EQ(written() - before, c.writes) << c.kind;
        before = written();
    }
    // The 签单 row was inserted right after the first, so its key is first + 1. The third row left
    // on 2 May and is outside the range in each run.
    EXPECT_EQ(marks("tfzk", "rid"), std::vector<qint64>{first + 1});
}

TEST_F(FlagListsTest, RunsAndTheirListsReadByIndexes)
{
    using namespace FlagListSql;
    // The settlement condition is filled in once with each time column, as an index that serves
    // one of them does not serve the other.
    const std::pair<QString, QString> runs[] = {
        {s("tfzk"), sqlText(kSettlementCondition, s("退房时间"))},
        {s("tfzk"), sqlText(kSettlementCondition, s("开房时间"))},
        {s("dqxjk"), QString::fromUtf8(kWriteOffCondition)},
    };
    for (const auto& [table, condition] : runs) {
        // The key column differs by table, so it is looked up and quoted before going into the
        // statements.
        const QString key = quoteIdentifier(rowKeyColumn(DbFile::Main, table));
        for (const char* statement : {kClear, kMark})
            expectIndexedPlan(hotel.main(), sqlText(statement, table, condition).toUtf8().constData());
        expectIndexedPlan(hotel.main(), sqlText(kMarkedRows, table, condition, key).toUtf8().constData());
        // The list's SELECT is put together here with its ORDER BY, so that the plan checked
        // includes the sorting by document number.
        const QString shown = QStringLiteral(R"(SELECT * FROM "%1" WHERE %2 ORDER BY "业务单编号")")
                                  .arg(table, sqlText(kShownRows, condition, key));
        expectIndexedPlan(hotel.main(), shown.toUtf8().constData());
    }
}

}  // namespace
