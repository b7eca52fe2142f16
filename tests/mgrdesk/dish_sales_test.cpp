/*
 * Runs countDishSales against the fixture's hotel database and checks the day, month and year
 * totals it writes into cycp from the order rows in cyddk. Each test seeds the tables through
 * dish() and order(), counts for the fixed date 2024-06-15 and compares dishes(), a text dump of
 * cycp, with what it expects. The cases cover period edges, exact name matching, an empty dish
 * table and a failure partway.
 */
#include "mgrdesk/dish_sales.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class DishSalesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"cycp", "cyddk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    void dish(const QString& name)
    {
        // The totals start at 7 so that a skipped dish shows up: one nobody ordered must end at 0,
        // not keep its old figure.
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"cycp\" (\"编号\", \"名称\", \"类别\", \"日销售量\", \"月销售量\", "
                                  "\"年销售量\") VALUES ('B1', ?, '热菜', 7, 7, 7)"),
                   {name});
    }
    void order(const QString& item, double quantity, const char* when)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"cyddk\" (\"消费项目\", \"数量\", \"时间\") VALUES (?, ?, ?)"),
                   {item, quantity, QString::fromUtf8(when)});
    }
    // 名称|编号|类别|日|月|年 of every dish in table order.
    QStringList dishes()
    {
        QStringList rows;
        QSqlQuery q = execOrFail(hotel.main(), QStringLiteral("SELECT \"名称\", \"编号\", \"类别\", \"日销售量\", "
                                                              "\"月销售量\", \"年销售量\" FROM \"cycp\" ORDER BY \"rid\""));
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             QString::number(q.value(3).toDouble()), QString::number(q.value(4).toDouble()),
                             QString::number(q.value(5).toDouble()));
        return rows;
    }

    HotelFixture hotel;
    RecordingMessageService messages;
    const QDate today{2024, 6, 15};
};

TEST_F(DishSalesTest, DayMonthAndYearNest)
{
    const QString fish = QStringLiteral("鱼香肉丝");
    dish(fish);
    dish(QStringLiteral("宫保鸡丁 "));
    // The apostrophe checks that a quote inside a name neither breaks the count nor loses the
    // match.
    dish(QStringLiteral("老王's 汤"));
    dish(QStringLiteral("无人点"));
    order(fish, 1.5, "2024-06-15 00:00:00");
    order(fish, 2, "2024-06-15 23:59:59");
    order(fish, 3, "2024-06-01 08:00:00");
    order(fish, 4, "2024-05-15 12:00:00");  // today's day in another month: the year only
    order(fish, 5, "2024-01-01 00:00:00");
    order(fish, 6, "2024-12-31 23:59:59");
    order(fish, 100, "2023-06-15 12:00:00");  // another year: nothing
    order(fish, 100, "2023-12-31 23:59:59");
    order(QStringLiteral("宫保鸡丁"), 9, "2024-06-15 12:00:00");  // no trailing blank: another item
    order(QStringLiteral("宫保鸡丁 "), 1, "2024-06-15 12:00:00");
    // Later than today but still in June, so the soup gets 0 for the day and 2 for both month and
    // year.
    order(QStringLiteral("老王's 汤"), 2, "2024-06-30 12:00:00");

    int started = -1;
    int steps = 0;
    EXPECT_TRUE(countDishSales(hotel.main(), today, messages, {[&](int n) { started = n; }, [&] { ++steps; }}));
    EXPECT_EQ(started, 4);
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(messages.all.isEmpty());
    // For the first dish the day is 1.5 + 2 = 3.5, the month adds 3 to reach 6.5, and the year
    // adds 4 + 5 + 6 to reach 21.5. The order of 31 December counts although it lies after today.
    EXPECT_EQ(dishes(), QStringList({QStringLiteral("鱼香肉丝|B1|热菜|3.5|6.5|21.5"),
                                     QStringLiteral("宫保鸡丁 |B1|热菜|1|1|1"), QStringLiteral("老王's 汤|B1|热菜|0|2|2"),
                                     QStringLiteral("无人点|B1|热菜|0|0|0")}));
}

TEST_F(DishSalesTest, NoDishesCountsNothing)
{
    order(QStringLiteral("鱼"), 1, "2024-06-15 12:00:00");
    // Starting at -1 tells a start callback that never ran from one that ran with 0.
    int started = -1;
    EXPECT_TRUE(countDishSales(hotel.main(), today, messages, {[&](int n) { started = n; }, {}}));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(dishes().isEmpty());
}

TEST_F(DishSalesTest, AFailureOnTheLastDishWritesNothing)
{
    dish(QStringLiteral("甲"));
    dish(QStringLiteral("乙"));
    order(QStringLiteral("甲"), 1, "2024-06-15 12:00:00");
    order(QStringLiteral("乙"), 1, "2024-06-15 12:00:00");
    // The trigger refuses the update of the second dish only. The first has an order today and
    // would go from 7 to 1, so unchanged rows prove that its new totals did not stay behind.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_last" BEFORE UPDATE ON "cycp"
        WHEN OLD."名称" = '乙' BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
    const QStringList before = dishes();
    EXPECT_FALSE(countDishSales(hotel.main(), today, messages));
    EXPECT_EQ(dishes(), before);
    EXPECT_EQ(messages.infos, QStringList({QStringLiteral("数据有错，统计失败，请重新统计！\n\r\n\r")}));
}

}  // namespace
