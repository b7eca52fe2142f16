/*
 * Checks the takings targets, the sums measured against them and the progress worked out from
 * both. TargetStore keeps one row of four targets; completionStats adds up room takings from ywk
 * and catering takings from cyyyk for the month and year of a given day. completion() then turns
 * takings and a target into a percentage, a bar position and display texts. The sum tests pass the
 * day in, so they do not depend on the real date.
 */
#include "mgrdesk/targets.h"
#include "schema/database.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class TargetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"ywk", "cyyyk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    void audited(const char* day, double amount)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"ywk\" (\"审核日期\", \"合计金额\") VALUES (?, ?)"),
                   {QString::fromUtf8(day), amount});
    }
    // Unlike the audit day, a bill's time carries hours and seconds, so the last day of a period
    // has to count up to its final second.
    void bill(const char* when, double takings)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"cyyyk\" (\"结账时间\", \"营业收入\") VALUES (?, ?)"),
                   {QString::fromUtf8(when), takings});
    }

    // The default targets of 1 only fill the argument; the sum tests look at the takings.
    CompletionStats stats(const QDate& today, const Targets& targets = {1, 1, 1, 1})
    {
        const Result<CompletionStats> result = completionStats(hotel.main(), today, targets);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.value;
    }

    HotelFixture hotel;
};

TEST_F(TargetsTest, SavingOnAnEmptyTableMakesTheOneRowAndSavingAgainEditsIt)
{
    const QSqlDatabase targets = hotel.db().connection(DbFile::Targets);
    execOrFail(targets, QStringLiteral("DELETE FROM \"sjk\""));
    const TargetStore store(targets);
    // With no row to read, the targets come back as 0.
    EXPECT_EQ(store.read().value.roomYear, 0);

    // save() returns an error text, so an empty string means success.
    EXPECT_EQ(store.save({1.5, 120, 2.25, 30}), QString());
    EXPECT_EQ(store.save({2, 130, 3, 40.1}), QString());
    // A second insert would make this 2.
    EXPECT_EQ(scalarOrFail(targets, QStringLiteral("SELECT COUNT(*) FROM \"sjk\"")).toInt(), 1);
    const Targets read = store.read().value;
    EXPECT_EQ(read.roomMonth, 2);
    EXPECT_EQ(read.roomYear, 130);
    EXPECT_EQ(read.cateringMonth, 3);
    EXPECT_EQ(read.cateringYear, 40.1);
    // The settings database's table of the same name is untouched.
    EXPECT_EQ(scalarOrFail(hotel.db().connection(DbFile::Settings), QStringLiteral("SELECT COUNT(*) FROM \"sjk\"")).toInt(), 1);
}

TEST_F(TargetsTest, RoomsCountEveryDayOfTheYearAndOnlyThisYearsMonth)
{
    audited("2023-12-31", 1000);   // last year
    audited("2023-06-15", 2000);   // last year, this month
    audited("2024-01-01", 1);
    audited("2024-06-01", 2);
    audited("2024-06-30", 4);
    audited("2024-12-31", 8);
    audited("2025-01-01", 3000);
    // The amounts are powers of two, so a sum shows which rows went in: 15 is 1 + 2 + 4 + 8 and 6
    // is 2 + 4. Days after the given one count as well, up to the end of the month and the year.
    const CompletionStats s = stats(QDate(2024, 6, 15));
    EXPECT_EQ(s.roomYear.takings, 15);
    EXPECT_EQ(s.roomMonth.takings, 6);
}

TEST_F(TargetsTest, CateringTakesTheHalfOpenYear)
{
    bill("2023-12-31 23:59:59", 1000);
    bill("2023-06-15 12:00:00", 2000);
    bill("2024-01-01 00:00:00", 1);
    bill("2024-06-01 00:00:01", 2);
    bill("2024-06-30 23:59:59", 4);
    bill("2024-12-31 23:59:59", 8);
    bill("2025-01-01 00:00:00", 3000);
    // The last second of 2024 belongs to the year and midnight of 1 January 2025 does not; that
    // bill is counted when the day passed in lies in 2025.
    const CompletionStats s = stats(QDate(2024, 6, 15));
    EXPECT_EQ(s.cateringYear.takings, 15);
    EXPECT_EQ(s.cateringMonth.takings, 6);
    EXPECT_EQ(stats(QDate(2025, 1, 1)).cateringMonth.takings, 3000);
}

TEST_F(TargetsTest, PercentIsTruncatedAndTheBarHeldToItsRange)
{
    struct Case {
        double takings;
        double target;
        double percent;
        int bar;
        const char* text;
    };
    // A target of 1 stands for 10000 in takings: 8750.5 against 5 is 17.501 %, cut to 17.5.
    // 1099.99 against 1.1 is 9.9999 %, cut to 9.99 and not rounded to 10. The bar takes the whole
    // part and stays within 0 and 100, so 134.5 gives 100 and -10 gives 0. A target of 0 or below
    // gives 0 % instead of a division.
    const Case cases[] = {
        {8750.5, 5, 17.5, 17, "进度： 17.5 %               "},
        {13450, 1, 134.5, 100, "进度： 134.5 %               "},
        {-1100, 1.1, -10, 0, "进度： -10 %               "},
        // Whole quotients that doubles give just below (999.99999.., 9999.99999..).
        {1100, 1.1, 10, 10, "进度： 10 %               "},
        {700, 0.07, 100, 100, "进度： 100 %               "},
        // Just below a whole quotient: truncated, never rounded.
        {1099.99, 1.1, 9.99, 9, "进度： 9.99 %               "},
        {5699.99, 1, 56.99, 56, "进度： 56.99 %               "},
        {1234, 0, 0, 0, "进度： 0 %               "},
        {1234, -2, 0, 0, "进度： 0 %               "},
    };
    for (const Case& c : cases) {
        const Completion result = completion(c.takings, c.target);
        EXPECT_DOUBLE_EQ(result.percent, c.percent) << c.takings << " / " << c.target;
        EXPECT_EQ(result.bar, c.bar) << c.takings << " / " << c.target;
        EXPECT_EQ(result.percentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(result.takings, c.takings);
    }
    // The flag selects the wording for the year instead of the month.
    EXPECT_EQ(completion(8750.5, 5).takingsText(false), QStringLiteral("本月当前完成：8750.5   元               "));
    EXPECT_EQ(completion(8750.5, 5).takingsText(true), QStringLiteral("本年当前完成：8750.5   元               "));
}

}  // namespace
