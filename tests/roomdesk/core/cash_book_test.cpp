/*
 * Checks the desk cash book, a chain of rows in which each row opens with the balance the row
 * before it closed on. An append takes the balance of the row with the highest ID, adds the amount
 * and writes one row, or returns an error and leaves the table as it was. The tests read the
 * result back through lastCashEntry, firstBrokenCashRow or plain SQL. Each test builds its own
 * HotelFixture, so the book begins empty and row counts are exact.
 */
#include "roomdesk/core/cash_book.h"

#include "schema/amounts.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "tests/support/cash_chain.h"
#include "tests/support/hotel_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
const QDateTime kNow(QDate(2024, 3, 1), QTime(14, 0, 5));

int cashRows(const QSqlDatabase& db)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt();
}
}  // namespace

TEST(CashBook, FirstEntryOfAnEmptyBookStartsFromZero)
{
    HotelFixture hotel;
    // With no row there is no entry, yet balance() still answers 0, the value the first append
    // builds on.
    EXPECT_FALSE(lastCashEntry(hotel.main()).entry.has_value());
    EXPECT_EQ(lastCashEntry(hotel.main()).balance(), 0.0);

    const Result<AppendedCash> appended =
        appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 300, QStringLiteral("王丽    "), kNow, 10001);
    ASSERT_TRUE(appended.ok()) << appended.error.toStdString();
    EXPECT_EQ(appended.value.balance, 300.0);
    const auto last = lastCashEntry(hotel.main()).entry;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, appended.value.id);
    EXPECT_EQ(last->time, QStringLiteral("2024-03-01 14:00:05"));
    EXPECT_EQ(last->category, QStringLiteral("入住收款"));
    EXPECT_EQ(last->before, 0.0);
    EXPECT_EQ(last->amount, 300.0);
    EXPECT_EQ(last->operatorTag, QStringLiteral("王丽    "));
    EXPECT_EQ(last->documentNumber, 10001);
}

// The three rows go in with ever earlier times: 100, then -40.5 an hour before, then 0.3 a day
// before. By ID the sale starts from 59.5 and makes 59.8; taking the row with the latest time
// would start from 100 and give 100.3.
TEST(CashBook, AppendFollowsTheHighestIdNotTheLatestTime)
{
    HotelFixture hotel;
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 100, QString(), kNow, 10001).ok());
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkOutRefund, -40.5, QString(), kNow.addSecs(-3600), 10001).ok());
    // Desk sales leave the document number unset.
    const Result<AppendedCash> sale = appendCashEntry(hotel.main(), CashCategory::goodsRetail, 0.1 + 0.2, QString(), kNow.addDays(-1));
    ASSERT_TRUE(sale.ok());
    EXPECT_NEAR(sale.value.balance, 59.8, 1e-9);
    const auto last = lastCashEntry(hotel.main()).entry;
    EXPECT_NEAR(last->before, 59.5, 1e-9);
    EXPECT_EQ(last->documentNumber, 0);
    EXPECT_FALSE(firstBrokenCashRow(hotel.main()));
}

// The running balance is a computed amount, stored rounded to 1e-9: deposits of 0.1 and 0.2
// leave 0.3, not 0.30000000000000004 for every row after them to carry.
TEST(CashBook, TheRunningBalanceIsStoredRounded)
{
    HotelFixture hotel;
    for (double amount : {0.1, 0.2})
        ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::topUpReceipt, amount, QString(), kNow).ok());
    // In plain doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, so the exact comparison with 0.0
    // needs the stored 0.3 to be rounded first.
    const Result<AppendedCash> next = appendCashEntry(hotel.main(), CashCategory::checkOutRefund, -0.3, QString(), kNow);
    ASSERT_TRUE(next.ok()) << next.error.toStdString();
    EXPECT_EQ(next.value.balance, 0.0);
    const auto rows = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT "原现金数", "当前现金" FROM "dqxjk" ORDER BY "ID")"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value(QStringLiteral("当前现金")).toDouble(), 0.3);
    EXPECT_EQ(rows[2].value(QStringLiteral("原现金数")).toDouble(), 0.3);
    EXPECT_EQ(rows[2].value(QStringLiteral("当前现金")).toDouble(), 0.0);
}

// A negative zero compares equal to 0.0, so EXPECT_EQ could not see it; the sign bit tells whether
// -0.0 reached one of the three money columns.
TEST(CashBook, ZeroIsStoredWithoutASign)
{
    HotelFixture hotel;
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::financeReceipt, -0.0, QString(), kNow).ok());
    QSqlQuery q = execOrFail(hotel.main(), QStringLiteral("SELECT \"收支现金数\", \"原现金数\", \"当前现金\" FROM \"dqxjk\""));
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(std::signbit(q.value(i).toDouble())) << i;
}

TEST(CashBook, AppendInsideARolledBackTransactionLeavesNoRow)
{
    HotelFixture hotel;
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 100, QString(), kNow).ok());
    {
        // The guard leaves scope without commit(), which undoes the append. Inside, the append
        // must see the 100 already stored and must join this transaction: had it committed by
        // itself, isOpen would be false and the 50 would survive.
        TransactionGuard tx(hotel.main());
        const Result<AppendedCash> inner = appendCashEntry(hotel.main(), CashCategory::topUpReceipt, 50, QString(), kNow);
        ASSERT_TRUE(inner.ok());
        EXPECT_EQ(inner.value.balance, 150.0);
        EXPECT_TRUE(TransactionGuard::isOpen(hotel.main()));
    }
    EXPECT_EQ(cashRows(hotel.main()), 1);
    EXPECT_EQ(lastCashEntry(hotel.main()).balance(), 100.0);
}

TEST(CashBook, RefusedCategoryWritesNothing)
{
    HotelFixture hotel;
    // Categories match exactly: a real one with a trailing space is refused, and so is empty text.
    // The two fee categories are known but not writable, which fits 20 in all() against 18 in
    // writable().
    for (const QString& category : {CashCategory::feeAddition, CashCategory::feeAdjustment, QStringLiteral("入住收款 "),
                                    QString()}) {
        EXPECT_FALSE(appendCashEntry(hotel.main(), category, 10, QString(), kNow).ok()) << category.toStdString();
    }
    EXPECT_EQ(cashRows(hotel.main()), 0);
    EXPECT_EQ(CashCategory::writable().size(), 18);
    EXPECT_EQ(CashCategory::all().size(), 20);
}

TEST(CashBook, AnAmountOrBalanceThatIsNoNumberIsRefusedAndWritesNothing)
{
    HotelFixture hotel;
    // Every ordered comparison with NaN is false, so a check written only as "amount > limit"
    // would let it through.
    for (double amount : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const Result<AppendedCash> r =
            appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, amount, QStringLiteral("op"), hotel.now());
        EXPECT_EQ(r.error, QStringLiteral("金额无效"));
        EXPECT_EQ(databaseFailureText(r.error), QStringLiteral("数据库操作失败：金额无效"));
    }
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt(), 0);

    // A finite amount on a balance that overflows.
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, 5600, QString(), hotel.now()).ok());
    EXPECT_EQ(appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, 1e308, QString(), hotel.now()).error,
              QStringLiteral("金额无效"));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt(), 1);
}

// The limit binds the balance, not the amount, and both ends are included. From 5600, adding
// kMoneyLimit - 5600 lands on the limit and passes, while 0.01 more fails. From there -2 *
// kMoneyLimit lands on -kMoneyLimit and passes, though the amount is twice the limit. Refused
// appends do not move the balance, so each sum starts from the last accepted row.
TEST(CashBook, ABalanceBeyondTheBoxesRangeIsRefused)
{
    HotelFixture hotel;
    auto append = [&](double amount) {
        return appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, amount, QString(), hotel.now());
    };
    ASSERT_TRUE(append(5600).ok());
    // +1e300 then -1e300 would take the desk's 5,600 away while the chain still checks.
    EXPECT_EQ(append(1e300).error, AmountText::invalid);
    EXPECT_EQ(append(-1e300).error, AmountText::invalid);
    EXPECT_EQ(append(kMoneyLimit - 5600 + 0.01).error, AmountText::invalid);
    ASSERT_TRUE(append(kMoneyLimit - 5600).ok());
    EXPECT_EQ(append(-2 * kMoneyLimit - 0.01).error, AmountText::invalid);
    ASSERT_TRUE(append(-2 * kMoneyLimit).ok());
    EXPECT_EQ(lastCashEntry(hotel.main()).balance(), -kMoneyLimit);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt(), 3);
}

TEST(CashBook, ChainCheckFindsAHandBrokenRow)
{
    HotelFixture hotel;
    // An opening row that does not start from 0 is allowed.
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"dqxjk\" (\"原现金数\", \"收支现金数\", \"当前现金\", \"类别\") "
                                            "VALUES (500, 0, 500, '交班交款')"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, 10, QString(), kNow).ok());
    EXPECT_FALSE(firstBrokenCashRow(hotel.main()));
    EXPECT_EQ(lastCashEntry(hotel.main()).balance(), 540.0);

    // The four appends have IDs 2 to 5, and row 3 held 510 + 10 = 520. With 999 its own sum fails,
    // and row 4, which starts from 520, no longer follows on either; the check must name the
    // earlier row.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"dqxjk\" SET \"当前现金\" = 999 WHERE \"ID\" = 3"));
    const auto broken = firstBrokenCashRow(hotel.main());
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->id, 3);
}
