/*
 * Tests the revenue calculations against the database tables, without a window. Audited rows in
 * ywk are summed by roomIncomeOfDay into 客房 of the day's rbb row, which it creates if needed and
 * hands back with its rid and typed amounts. saveShownDay writes those typed amounts back by that
 * rid. reportFigures then sums rbb for the day, month and year, and works out the averages from
 * the audited count passed in and the rooms in kfztk. Each test starts with a new fixture and
 * fills in the rows it needs.
 */
#include "roomdesk/reports/daily_revenue.h"

#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using namespace DailyRevenue;

const QDate kDay(2024, 3, 10);

// Indexes into itemColumns.
constexpr int kRooms = 0;
// Item 0 comes from the audit and the other seventeen are typed, so the typed index is the item
// index less one: kRoomBar is typed[0] and kOther is typed[16]. Items 0 to 4 count as rooms, 5 to
// 7 as catering and 8 to 12 as recreation.
constexpr int kRoomBar = 1;
constexpr int kChinese = 5;
constexpr int kMeeting2 = 7;
constexpr int kBowling = 8;
constexpr int kCardRoom2 = 11;
constexpr int kBusiness = 13;
constexpr int kOther = 17;

class DailyRevenueTest : public ::testing::Test {
protected:
    QSqlDatabase revenue() { return hotel.db().connection(DbFile::Revenue); }

    void audited(const char* day, double total)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ywk" ("审核日期", "合计金额") VALUES (?, ?))"),
                   {QString::fromLatin1(day), total});
    }
    // Adds to the rooms already there, so a test that wants an exact number in a second round has
    // to empty kfztk first. The number of rows is what the occupancy is divided by.
    void rooms(int count)
    {
        for (int i = 0; i < count; ++i)
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "kfztk" ("客房号") VALUES (?))"),
                       {QString::number(8000 + i)});
    }
    // A row of rbb with 日期 and the given item columns (by itemColumns index).
    void dayRow(const QString& day, std::initializer_list<std::pair<int, double>> items = {})
    {
        // Columns, marks and values grow together, so each question mark meets its own value.
        // Items not named are left out of the INSERT.
        QStringList columns{QStringLiteral("\"日期\"")};
        QStringList marks{QStringLiteral("?")};
        QVariantList values{day};
        for (const auto& [item, amount] : items) {
            columns << QStringLiteral("\"%1\"").arg(QString::fromUtf8(itemColumns()[item]));
            marks << QStringLiteral("?");
            values << amount;
        }
        execOrFail(revenue(),
                   QStringLiteral("INSERT INTO \"rbb\" (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')),
                   values);
    }
    // Looks a row up by rid and not by day, because some tests keep two rows for the same day.
    double stored(qint64 rid, const char* column)
    {
        return scalarOrFail(revenue(), QStringLiteral("SELECT \"%1\" FROM \"rbb\" WHERE \"rid\" = ?").arg(QString::fromUtf8(column)),
                            {rid})
            .toDouble();
    }
    qint64 rowCount() { return scalarOrFail(revenue(), QStringLiteral(R"(SELECT COUNT(*) FROM "rbb")")).toLongLong(); }

    HotelFixture hotel;
};

TEST_F(DailyRevenueTest, RoomIncomeCreatesTheDayRowFromTheDaysAuditedRowsOnly)
{
    // 180 + 95.5 = 275.5. The rows of 1000 on the days before and after would show at once if the
    // day's limits were too wide.
    audited("2024-03-10", 180);
    audited("2024-03-10", 95.5);
    audited("2024-03-09", 1000);
    audited("2024-03-11", 1000);

    const auto income = roomIncomeOfDay(hotel.db(), kDay);
    ASSERT_TRUE(income.ok()) << income.error.toStdString();
    EXPECT_EQ(income.value.auditedRows, 2);
    EXPECT_DOUBLE_EQ(income.value.roomIncome, 275.5);
    EXPECT_EQ(income.value.row.dayText, QStringLiteral("2024-03-10"));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_DOUBLE_EQ(stored(income.value.row.rid, "客房"), 275.5);
    // A row that has just been created starts with all its typed amounts at 0.
    for (double typed : income.value.row.typed)
        EXPECT_DOUBLE_EQ(typed, 0);
}

TEST_F(DailyRevenueTest, RoomIncomeRewritesOnlyTheRoomsOfTheFirstRowOfTheDay)
{
    // Two rows carry the same day. The first, rid 1, has its 999 replaced by the audited 300 and
    // keeps its typed 12 and 7, while the second stays as it was.
    dayRow(QStringLiteral("2024-03-10"), {{kRooms, 999}, {kRoomBar, 12}, {kOther, 7}});
    dayRow(QStringLiteral("2024-03-10"), {{kRooms, 555}, {kRoomBar, 40}});
    audited("2024-03-10", 300);

    const auto income = roomIncomeOfDay(hotel.db(), kDay);
    ASSERT_TRUE(income.ok()) << income.error.toStdString();
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(income.value.row.rid, 1);
    EXPECT_DOUBLE_EQ(stored(1, "客房"), 300);
    EXPECT_DOUBLE_EQ(stored(1, "客房吧"), 12);
    EXPECT_DOUBLE_EQ(stored(1, "其它收入"), 7);
    EXPECT_DOUBLE_EQ(stored(2, "客房"), 555);
    EXPECT_DOUBLE_EQ(income.value.row.typed[kRoomBar - 1], 12);
    EXPECT_DOUBLE_EQ(income.value.row.typed[kOther - 1], 7);

    // No audited row: the day's room income is 0 again, C is 0.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "ywk")"));
    // The row exists by now, so this call has to overwrite the 300 with 0 and not leave an old
    // income standing.
    const auto again = roomIncomeOfDay(hotel.db(), kDay);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value.auditedRows, 0);
    EXPECT_DOUBLE_EQ(stored(1, "客房"), 0);
}

TEST_F(DailyRevenueTest, SavingTheShownDayWritesTheSeventeenTypedAmountsOfItsRow)
{
    // Takes rid 1 for another day, so a save that went to the first row of the table would be
    // noticed.
    dayRow(QStringLiteral("2024-03-09"), {{kRoomBar, 1}});
    const auto income = roomIncomeOfDay(hotel.db(), kDay);
    ASSERT_TRUE(income.ok());
    ShownDay shown = income.value.row;
    // Each column gets its own amount, 10 to 26, so two swapped columns cannot pass.
    for (int i = 0; i < kTypedCount; ++i)
        shown.typed[i] = 10 + i;
    ASSERT_EQ(saveShownDay(hotel.db(), shown), QString());
    for (int i = 0; i < kTypedCount; ++i)
        EXPECT_DOUBLE_EQ(stored(shown.rid, typedColumn(i)), 10 + i) << typedColumn(i);
    EXPECT_DOUBLE_EQ(stored(1, "客房吧"), 1);  // another day untouched
}

TEST_F(DailyRevenueTest, SavingADayWhoseRowAnotherProgramDeletedWritesTheRowAgain)
{
    audited("2024-03-10", 300);
    const auto income = roomIncomeOfDay(hotel.db(), kDay);
    ASSERT_TRUE(income.ok());
    ShownDay shown = income.value.row;
    shown.typed[kRoomBar - 1] = 45;
    shown.typed[kOther - 1] = 7.5;
    // A second row keeps the table from being empty when the day's row is deleted, and shows that
    // the row made again gets its old rid back and leaves this one in place.
    dayRow(QStringLiteral("2024-03-09"), {{kRoomBar, 1}});
    execOrFail(revenue(), QStringLiteral(R"(DELETE FROM "rbb" WHERE "日期" = '2024-03-10')"));

    ASSERT_EQ(saveShownDay(hotel.db(), shown), QString());
    // Runs the query at each call, so the same check serves after both saves.
    const auto again = [&] {
        return rowsOrFail(revenue(), QStringLiteral(R"(SELECT "rid", "客房", "客房吧", "其它收入" FROM "rbb"
                                                       WHERE "日期" = '2024-03-10')"));
    };
    auto rows = again();
    ASSERT_EQ(rows.size(), 1u) << "the typed amounts were lost";
    // The old rid matters because shown still holds it: the second save below finds the row by it.
    EXPECT_EQ(rows[0]["rid"].toLongLong(), shown.rid);
    EXPECT_DOUBLE_EQ(rows[0]["客房"].toDouble(), 300);
    EXPECT_DOUBLE_EQ(rows[0]["客房吧"].toDouble(), 45);
    EXPECT_DOUBLE_EQ(rows[0]["其它收入"].toDouble(), 7.5);

    // The next save writes the row made again, not a third one.
    shown.typed[kRoomBar - 1] = 50;
    // The two rows counted at the end are the one of 2024-03-09 and the one made again.
    ASSERT_EQ(saveShownDay(hotel.db(), shown), QString());
    rows = again();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0]["客房吧"].toDouble(), 50);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(DailyRevenueTest, FiguresSumTheDayMonthAndYearWithLaterDaysAndSkipUnreadableDays)
{
    // Rooms are needed here so that the message about missing rooms does not come up in the last
    // check.
    rooms(10);
    // The room amounts differ in size, so a sum tells which rows went in: 100 + 1 = 101 for the
    // day, 1000 more for the month, 20000 more for the year. A 3 or a 4 in front would mean that
    // the other year or the unreadable day was counted.
    dayRow(QStringLiteral("2024-03-10"), {{kRooms, 100}, {kRoomBar, 10}, {kChinese, 30}, {kBowling, 5}, {kBusiness, 2}});
    dayRow(QStringLiteral("2024-03-10"), {{kRooms, 1}, {kMeeting2, 4}});   // a second row of the day
    dayRow(QStringLiteral("2024-03-25"), {{kRooms, 1000}, {kCardRoom2, 6}}); // later in the month
    dayRow(QStringLiteral("2024-07-01"), {{kRooms, 20000}});                  // later in the year
    dayRow(QStringLiteral("2023-03-10"), {{kRooms, 300000}});                 // another year
    dayRow(QStringLiteral("2024/03/10"), {{kRooms, 4000000}});                // written elsewhere, no day

    const auto figures = reportFigures(hotel.db(), kDay, 2);
    ASSERT_TRUE(figures.ok()) << figures.error.toStdString();
    const Figures& f = figures.value;
    EXPECT_EQ(f.dayRows, 2);

    struct Case {
        const char* name;
        const Items& sums;
        double rooms, roomBar, cardRoom2;
        Subtotals subtotals;
    };
    // For the day, rooms are 101 + 10 = 111, catering 30 + 4 = 34 and recreation 5. The 2 of
    // kBusiness goes straight into the total: 111 + 34 + 5 + 2 = 152. The month adds 1000 to the
    // rooms and 6 to recreation, giving 1158.
    const Case cases[] = {
        {"day", f.daySums, 101, 10, 0, {111, 34, 5, 152}},
        {"month", f.monthSums, 1101, 10, 6, {1111, 34, 11, 1158}},
        {"year", f.yearSums, 21101, 10, 6, {21111, 34, 11, 21158}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.sums[kRooms], c.rooms);
        EXPECT_DOUBLE_EQ(c.sums[kRoomBar], c.roomBar);
        EXPECT_DOUBLE_EQ(c.sums[kCardRoom2], c.cardRoom2);
        const Subtotals s = subtotalsOf(c.sums);
        EXPECT_DOUBLE_EQ(s.rooms, c.subtotals.rooms);
        EXPECT_DOUBLE_EQ(s.catering, c.subtotals.catering);
        EXPECT_DOUBLE_EQ(s.recreation, c.subtotals.recreation);
        // 商务中心 … 其它收入 count only in the grand total.
        EXPECT_DOUBLE_EQ(s.total, c.subtotals.total);
    }
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join('|').toStdString();
}

TEST_F(DailyRevenueTest, AveragesRoundHalvesToEven)
{
    struct Case {
        double roomIncome;
        int audited;
        int roomCount;
        qint64 rent;
        qint64 occupancy;
    };
    // The rent is the room income divided by the audited rows, and the occupancy is the audited
    // rows as a percentage of the rooms: 300 / 3 = 100 and 3 / 8 = 37.5. The halves are exact as
    // doubles, so 2.5 and 12.5 go down to an even number while 3.5 and 37.5 go up to one.
    const Case cases[] = {
        {10, 4, 8, 2, 50},    // 2.5 -> 2
        {7, 2, 8, 4, 25},     // 3.5 -> 4
        {100, 1, 8, 100, 12}, // 12.5 -> 12
        {300, 3, 8, 100, 38}, // 37.5 -> 38
        {800, 8, 20, 100, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomIncome);
        // All cases share one fixture, so the rows of the case before have to go first or they
        // would add to the sums and the room count.
        execOrFail(revenue(), QStringLiteral(R"(DELETE FROM "rbb")"));
        dayRow(QStringLiteral("2024-03-10"), {{kRooms, c.roomIncome}});
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kfztk")"));
        rooms(c.roomCount);
        const auto figures = reportFigures(hotel.db(), kDay, c.audited);
        ASSERT_TRUE(figures.ok());
        EXPECT_EQ(figures.value.averageRent, c.rent);
        EXPECT_EQ(figures.value.averageOccupancy, c.occupancy);
    }
}

TEST_F(DailyRevenueTest, EachMessageIsDueOnItsOwnConditionAndZeroDivisorsGiveZero)
{
    struct Case {
        const char* name;
        int audited;
        bool dayRow;
        int roomCount;
        QStringList messages;
    };
    // Comparing whole lists checks the order too, and that no message comes without its reason.
    const Case cases[] = {
        {"nothing missing", 2, true, 4, {}},
        {"no audited row", 0, true, 4, {Text::noAudit}},
        {"no row of the day", 2, false, 4, {Text::noDayRow}},
        {"no rooms", 2, true, 0, {Text::noRooms}},
        {"all three, in order", 0, false, 0, {Text::noAudit, Text::noDayRow, Text::noRooms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execOrFail(revenue(), QStringLiteral(R"(DELETE FROM "rbb")"));
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kfztk")"));
        // The case without a row for the day still writes one for 2024-03-11, so the message has
        // to depend on the day and not on an empty table.
        dayRow(c.dayRow ? QStringLiteral("2024-03-10") : QStringLiteral("2024-03-11"), {{kRooms, 500}});
        rooms(c.roomCount);
        const auto figures = reportFigures(hotel.db(), kDay, c.audited);
        ASSERT_TRUE(figures.ok());
        EXPECT_EQ(figures.value.messages, c.messages);
        // With a day row of 500 and no audited rows, the rent would be 500 / 0, and 0 is expected
        // instead.
        if (c.audited == 0) {
            EXPECT_EQ(figures.value.averageRent, 0);
        }
        // Two audited rows over no rooms would divide by zero as well, and the occupancy has to
        // come out as 0.
        if (c.roomCount == 0) {
            EXPECT_EQ(figures.value.averageOccupancy, 0);
        }
    }
}

}  // namespace
