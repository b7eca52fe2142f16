#include "roomdesk/core/counters.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "tests/support/hotel_fixture.h"

#include <QThread>
#include <gtest/gtest.h>
#include <set>

namespace {

void setBase(const QSqlDatabase& db, qint64 counter, const QVariant& skip)
{
    execOrFail(db, QStringLiteral("UPDATE \"ywdbh\" SET \"业务单编号\" = ?, \"跳单\" = ?"), {counter, skip});
}

qint64 stayCounter(const QSqlDatabase& db)
{
    return readCounter(db, Counter::StayNumber).value;
}

void addCheckInRecord(const QSqlDatabase& db, qint64 number)
{
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("rzjl"), {{QStringLiteral("业务单编号"), number}}).ok());
}

}  // namespace

TEST(StayNumbering, NetEffectsOfReserveCommitAndGiveBack)
{
    struct Case {
        const char* name;
        QVariant skip;   // 跳单
        bool committed;  // the check-in went through
        qint64 counterAfterClose;
    };
    const Case cases[] = {
        {"no skip, committed", QStringLiteral("否"), true, 10001},
        {"no skip, cancelled", QStringLiteral("否"), false, 10000},
        {"skip, committed", QStringLiteral("是"), true, 10001},
        {"skip, cancelled", QStringLiteral("是"), false, 10001},
        {"null skips", QVariant(), false, 10001},
        {"padded text skips", QStringLiteral("否 "), false, 10001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotelFixture hotel;
        setBase(hotel.main(), 10000, c.skip);
        const Result<qint64> reserved = reserveStayNumber(hotel.main());
        ASSERT_TRUE(reserved.ok()) << reserved.error.toStdString();
        EXPECT_EQ(reserved.value, 10001);
        EXPECT_EQ(stayCounter(hotel.main()), 10001);
        if (c.committed) {
            TransactionGuard tx(hotel.main());
            EXPECT_TRUE(commitStayNumber(hotel.main(), reserved.value).isEmpty());
            ASSERT_TRUE(tx.commit());
        }
        EXPECT_TRUE(releaseStayNumber(hotel.main()).isEmpty());
        EXPECT_EQ(stayCounter(hotel.main()), c.counterAfterClose);
    }
}

TEST(StayNumbering, StepsPastNumbersWithCheckInRecordsAndKeepsTheFloor)
{
    HotelFixture hotel;
    setBase(hotel.main(), 10004, QStringLiteral("否"));
    for (qint64 used : {10005, 10006, 10008})
        addCheckInRecord(hotel.main(), used);
    // Only check-in records count: a stay row alone does not block a number.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("zzkrk"), {{QStringLiteral("业务单编号"), 10007}}).ok());
    EXPECT_EQ(reserveStayNumber(hotel.main()).value, 10007);
    EXPECT_EQ(stayCounter(hotel.main()), 10007);

    setBase(hotel.main(), 37, QStringLiteral("否"));
    EXPECT_EQ(reserveStayNumber(hotel.main()).value, 10001);
}

TEST(StayNumbering, CommitInsideARolledBackTransactionLeavesTheCounter)
{
    HotelFixture hotel;
    const qint64 number = reserveStayNumber(hotel.main()).value;
    {
        TransactionGuard tx(hotel.main());
        EXPECT_TRUE(commitStayNumber(hotel.main(), number).isEmpty());
    }
    EXPECT_EQ(stayCounter(hotel.main()), number);
}

TEST(Counters, NextNumberTakesReturnTheStoredValueAndPostTheNext)
{
    const Counter counters[] = {Counter::Reservation, Counter::Purchase, Counter::Return,
                                Counter::LossOverflow, Counter::Transfer, Counter::Issue};
    HotelFixture hotel;
    for (Counter counter : counters) {
        SCOPED_TRACE(counterColumn(counter).toStdString());
        EXPECT_EQ(takeNextNumber(hotel.main(), counter).value, 1);
        EXPECT_EQ(takeNextNumber(hotel.main(), counter).value, 2);
        EXPECT_EQ(readCounter(hotel.main(), counter).value, 3);
    }
    EXPECT_EQ(stayCounter(hotel.main()), 10000);  // the others stay put
}

TEST(Counters, OnlyTheFirstBaseRowCounts)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"ywdbh\" (\"预订单号\") VALUES (500)"));
    EXPECT_EQ(takeNextNumber(hotel.main(), Counter::Reservation).value, 1);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"预订单号\" FROM \"ywdbh\" ORDER BY \"rid\" DESC LIMIT 1")).toInt(), 500);
}

TEST(Counters, MissingBaseRowIsAnError)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywdbh\""));
    EXPECT_FALSE(reserveStayNumber(hotel.main()).ok());
    EXPECT_FALSE(takeNextNumber(hotel.main(), Counter::Reservation).ok());
    EXPECT_FALSE(releaseStayNumber(hotel.main()).isEmpty());
}

TEST(Counters, TwoConnectionsInterleavedNeverShareANumber)
{
    HotelFixture hotel;
    const QString path = hotel.db().filePath(DbFile::Main);
    std::vector<qint64> taken[2];
    QThread* threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = QThread::create([&, t] {
            const QString name = QStringLiteral("interleaved-%1").arg(t);
            ASSERT_TRUE(openSqliteConnection(path, name).isEmpty());
            {
                const QSqlDatabase db = QSqlDatabase::database(name, false);
                for (int i = 0; i < 30; ++i) {
                    taken[t].push_back(reserveStayNumber(db).value);
                    taken[t].push_back(takeNextNumber(db, Counter::Reservation).value + 1000000);
                }
            }
            closeSqliteConnection(name);
        });
        threads[t]->start();
    }
    for (QThread* t : threads) {
        ASSERT_TRUE(t->wait(30000));
        delete t;
    }
    std::set<qint64> distinct;
    for (const auto& list : taken)
        for (qint64 n : list) {
            EXPECT_GT(n, 0);
            distinct.insert(n);
        }
    EXPECT_EQ(distinct.size(), 120u);
}
