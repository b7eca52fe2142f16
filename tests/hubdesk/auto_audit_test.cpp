/*
 * Runs the automatic audit on the fixture's hotel database and checks what it writes, what it
 * undoes and how it reports. The tests put stays into "rzjl" and check-outs into "tfzk", call
 * AutoAudit, then read "ywk", "fjsyb" and "yzytj". Failures are forced with SQL triggers, so the
 * real rollback is exercised. The pre-pass and the audit stand or fall separately: a failed audit
 * keeps the pre-pass, while a failed pre-pass stops the audit from starting.
 */
#include "hubdesk/auto_audit.h"

#include "roomdesk/core/business_audit.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

class AutoAuditTest : public ::testing::Test {
protected:
    // The update has no WHERE, so it sets each row of "ywdbh"; the tests then don't depend on the
    // figures the fixture puts there.
    AutoAuditTest()
    {
        execOrFail(main(), QStringLiteral(R"(UPDATE "ywdbh" SET "时间一" = 6, "时间二" = 12, "时间三" = 18,
                                                   "取舍时数" = 0.25, "最低时数" = 0)"));
    }

    QSqlDatabase main() const { return hotel.main(); }

    // Adds a stay billed by day at 200. A failed ASSERT in a helper like this one ends only the
    // helper; the calling test goes on.
    void record(qint64 number, const char* room, const char* in, int place = 1, const char* out = "")
    {
        ColumnValues values{{QStringLiteral("业务单编号"), number},
                            {QStringLiteral("所开房间号"), QString::fromLatin1(room)},
                            {QStringLiteral("计费方式"), BillingMode::byDay},
                            {QStringLiteral("开房价"), 200.0},
                            {QStringLiteral("开房时间"), QString::fromLatin1(in)},
                            {QStringLiteral("打印位置"), place}};
        // Without a check-out time the column is left out of the insert, so the row keeps the
        // table's default.
        if (*out)
            values.emplace_back(QStringLiteral("退房时间"), QString::fromLatin1(out));
        ASSERT_TRUE(insertRow(main(), DbFile::Main, QStringLiteral("rzjl"), values).ok());
    }

    // Adds a check-out row. The place comes before the times here, while record takes it after the
    // check-in time.
    void checkOut(qint64 number, const char* room, int place, const char* in, const char* out)
    {
        ASSERT_TRUE(insertRow(main(), DbFile::Main, QStringLiteral("tfzk"),
                              {{QStringLiteral("业务单编号"), number},
                               {QStringLiteral("房间号"), QString::fromLatin1(room)},
                               {QStringLiteral("打印位置"), place},
                               {QStringLiteral("开房时间"), QString::fromLatin1(in)},
                               {QStringLiteral("退房时间"), QString::fromLatin1(out)},
                               {QStringLiteral("在住时间"), 1.0}})
                        .ok());
    }

    // DISTINCT folds the rows of one day together, so the list shows which days were audited, not
    // how many rows each has.
    QStringList auditedDays()
    {
        QStringList days;
        for (const QVariantMap& row :
             rowsOrFail(main(), QStringLiteral(R"(SELECT DISTINCT "审核日期" FROM "ywk" ORDER BY "审核日期")")))
            days << row["审核日期"].toString();
        return days;
    }

    // Ordered by "rid", so tests can address the rows by position in the order they were added.
    std::vector<QVariantMap> records()
    {
        return rowsOrFail(main(), QStringLiteral(R"(SELECT "业务单编号", "所开房间号", "打印位置", "开房时间", "退房时间"
                                                    FROM "rzjl" ORDER BY "rid")"));
    }

    HotelFixture hotel;
};

// A check-out row supplies its check-in time only when number, room and place all agree.
TEST_F(AutoAuditTest, PrePassDeletesBelow10000AndCopiesTheCheckInTimeOfTheSamePlace)
{
    // 9999 is the last number deleted and 10000 the first one kept.
    record(9999, "101", "2024-03-08 14:00:00");
    record(10000, "102", "2024-03-08 14:00:00");
    record(10001, "103", "2024-03-08 14:00:00", 2, "2024-03-09 11:00:00");
    record(10002, "104", "2024-03-08 14:00:00");  // no check-out row: kept as it is
    // Only the second and third of these rows match stay 10001 at place 2; the first differs in
    // place and the fourth in room. Of the two matches the earlier one, 15:00:00, must win over
    // 16:00:00.
    checkOut(10001, "103", 1, "2024-03-08 09:00:00", "2024-03-09 10:00:00");
    checkOut(10001, "103", 2, "2024-03-08 15:00:00", "2024-03-09 10:30:00");
    checkOut(10001, "103", 2, "2024-03-08 16:00:00", "2024-03-09 10:40:00");
    checkOut(10001, "105", 2, "2024-03-08 17:00:00", "2024-03-09 10:50:00");

    ASSERT_EQ(AutoAudit::prePass(main()), QString());
    const auto rows = records();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["业务单编号"].toLongLong(), 10000);
    EXPECT_EQ(rows[1]["开房时间"].toString(), QStringLiteral("2024-03-08 15:00:00"));
    EXPECT_EQ(rows[1]["退房时间"].toString(), QStringLiteral("2024-03-09 11:00:00"));  // not copied
    EXPECT_EQ(rows[2]["开房时间"].toString(), QStringLiteral("2024-03-08 14:00:00"));
}

TEST_F(AutoAuditTest, AuditsTheDayBeforeAndTheOneBeforeThat)
{
    // days are the audited dates, report is the later one as the message names it, and monthKey
    // and dayOfMonth locate that later day in "fjsyb" and "yzytj".
    struct Case {
        QDate due;
        QStringList days;
        QString report;
        QString monthKey;
        int dayOfMonth;
    };
    // A run due on 11 March audits 9 and 10 March; one due on 1 January 2025 goes back over the
    // year end to 30 and 31 December. The key expected for October is "2024-010", so a lookup with
    // "2024-10" would not find the row.
    const Case cases[] = {
        {QDate(2024, 3, 11), {"2024-03-09", "2024-03-10"}, "2024-03-10", "2024-03", 10},
        {QDate(2024, 11, 1), {"2024-10-30", "2024-10-31"}, "2024-10-31", "2024-010", 31},
        {QDate(2025, 1, 1), {"2024-12-30", "2024-12-31"}, "2024-12-31", "2024-12", 31},
    };
    record(10001, "101", "2024-01-01 14:00:00");  // in house all along
    for (const Case& c : cases) {
        // Only "ywk" is emptied between cases, so auditedDays shows just this run; the other two
        // tables are searched by month key and by day.
        execOrFail(main(), QStringLiteral(R"(DELETE FROM "ywk")"));
        const AutoAudit::Outcome outcome = AutoAudit::run(main(), c.due);
        ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.text, c.report + QStringLiteral("日营业数据自动审核完成！         \n\r\n\r"));
        EXPECT_EQ(auditedDays(), c.days);
        // Both audited days fall in one month, and room 101 must still have a single row for it.
        EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT COUNT(*) FROM "fjsyb" WHERE "房间号" = '101' AND "年月" = ?)"),
                               {c.monthKey})
                      .toInt(),
                  1)
            << c.monthKey.toStdString();
        EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT "占用房间数" FROM "yzytj" WHERE "日" = ?)"), {c.dayOfMonth})
                      .toInt(),
                  1);
    }
}

TEST_F(AutoAuditTest, AFailedAuditLeavesBothDaysAsTheyWereWithThePrePassDone)
{
    record(10001, "101", "2024-03-08 14:00:00");
    // A first successful run fills the tables for both days, so the failing run has existing
    // results to damage.
    ASSERT_TRUE(AutoAudit::run(main(), QDate(2024, 3, 11)).ok);
    // Stay 9999 will show that the pre-pass was done; stay 10002 gives the second audit new data,
    // so a partly kept result would differ from the snapshot.
    record(9999, "102", "2024-03-08 14:00:00");
    record(10002, "103", "2024-03-08 14:00:00");
    // Only rows for 10 March are refused, so anything the run did for 9 March has to be undone as
    // well.
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_d" BEFORE INSERT ON "ywk"
        WHEN NEW."审核日期" = '2024-03-10' BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // Takes every column of the three result tables, so a changed, lost or added row breaks the
    // comparison.
    const auto snapshot = [&] {
        std::vector<QVariantMap> all;
        for (const char* table : {"ywk", "fjsyb", "yzytj"}) {
            const auto more = rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table)));
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    };
    const auto before = snapshot();

    const AutoAudit::Outcome outcome = AutoAudit::run(main(), QDate(2024, 3, 11));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, QStringLiteral("数据有错,审核失败,请检查所进行的操作是否有误并重新选择审核!         \n\r\n\r"));
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("forced"))) << outcome.reason.toStdString();
    EXPECT_EQ(snapshot(), before);
    // The deletion of 9999 survives the audit's rollback.
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT COUNT(*) FROM "rzjl" WHERE "业务单编号" < 10000)")).toInt(), 0);
}

TEST_F(AutoAuditTest, AFailedPrePassSkipsTheAudit)
{
    record(9999, "101", "2024-03-08 14:00:00");
    record(10001, "102", "2024-03-08 14:00:00");
    // The trigger leaves deletions alone and refuses updates, so the pre-pass fails after it has
    // work to undo.
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_update" BEFORE UPDATE ON "rzjl"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // Without this matching check-out there would be no row to update and the trigger would not
    // fire.
    checkOut(10001, "102", 1, "2024-03-08 15:00:00", "2024-03-09 10:00:00");

    const AutoAudit::Outcome outcome = AutoAudit::run(main(), QDate(2024, 3, 11));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, AutoAuditText::failed);
    EXPECT_EQ(records().size(), 2u);  // the deletion rolled back with the copy
    EXPECT_TRUE(auditedDays().isEmpty());
}

// The date part of the stored value is ignored, and NULL gives no time at all, not midnight.
TEST_F(AutoAuditTest, TheTimeOfDayOfTheStoredValue)
{
    execOrFail(main(), QStringLiteral(R"(UPDATE "ywdbh" SET "自动审核时间" = '2020-05-06 03:30:15')"));
    EXPECT_EQ(AutoAudit::readTime(main()), QTime(3, 30, 15));
    execOrFail(main(), QStringLiteral(R"(UPDATE "ywdbh" SET "自动审核时间" = NULL)"));
    EXPECT_EQ(AutoAudit::readTime(main()), std::nullopt);
}

}  // namespace
