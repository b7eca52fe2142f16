/*
 * Checks that three running totals, sales, cost and a card balance, stay exact when an SQL
 * statement adds to them. One goods row and one card are inserted, each case raises its own column
 * by 0.1 and then 0.2, and the stored value is read back.
 */
#include "roomdesk/core/stock_counters.h"
#include "roomdesk/core/stored_value_adjustment.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

// A sum a statement raises in a money column is stored rounded to 1e-9, as a sum computed in
// C++ is: 0.1 and then 0.2 leave 0.3, not 0.30000000000000004 for every later figure to carry.
TEST(MoneySums, SumsRaisedInAStatementAreStoredRounded)
{
    HotelFixture hotel;
    // A copied QSqlDatabase refers to the same connection, so the lambdas below work on the
    // fixture's data.
    const QSqlDatabase main = hotel.main();
    ASSERT_TRUE(insertRow(main, DbFile::Main, QStringLiteral("kfspk"),
                          {{QStringLiteral("商品名称"), QStringLiteral("茶")}, {QStringLiteral("所属部门"), QStringLiteral("A")},
                           {QStringLiteral("数量"), 100}}).ok());
    const qint64 goods = scalarOrFail(main, QStringLiteral(R"(SELECT "ID" FROM "kfspk")")).toLongLong();
    ASSERT_TRUE(insertRow(main, DbFile::Main, QStringLiteral("hyzl"),
                          {{QStringLiteral("会员卡号"), QStringLiteral("880001")}, {QStringLiteral("性质"), CardKind::storedValue}})
                    .ok());
    const struct {
        const char* name;
        std::function<QString(double)> raise;  // the failure text, empty on success
        const char* read;
    } cases[] = {
        {"sales total", [&](double amount) { return StockCounters::sell(main, goods, 1, amount).error; },
         R"(SELECT "总销售额" AS "v" FROM "kfspk")"},
        {"cost total", [&](double amount) { return StockCounters::stockIn(main, goods, 1, amount).error; },
         R"(SELECT "总成本" AS "v" FROM "kfspk")"},
        {"card balance, money given back",
         [&](double amount) {
             // A charge lowers the balance, so the negative amount raises it: charging -0.1 adds
             // 0.1.
             const StoredValueChargeResult r = chargeStoredValueCard(
                 main, {QStringLiteral("880001"), -amount, StoredValueEvent::checkOutBalance, 10001,
                        QStringLiteral("2024-03-01 14:00:00"), QStringLiteral("op"), false});
             return r.outcome == StoredValueChargeOutcome::Charged ? QString() : QStringLiteral("not charged: ") + r.error;
         },
         R"(SELECT "储值金额" AS "v" FROM "hyzl")"},
    };
    // The inserts name none of the three totals, so a result of 0.3 also shows that each starts
    // from zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (double amount : {0.1, 0.2})
            ASSERT_EQ(c.raise(amount), QString());
        // Compared exactly on purpose. A comparison with a tolerance would accept the unrounded
        // sum as well.
        EXPECT_EQ(scalarOrFail(main, QString::fromUtf8(c.read)).toDouble(), 0.3);
    }
}
