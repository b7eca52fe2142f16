/*
 * Checks how connections are configured when they open and how TransactionGuard commits, rolls
 * back, nests and waits for another writer. The transaction tests build their own HotelFixture,
 * add rows to one table that starts with 4, and judge the outcome by counting its rows. Two tests
 * keep the write lock on the test thread while a QThread opens a second connection under a name of
 * its own. Atomics and a mutex bring back what that thread saw, and it has to be joined before the
 * final results are read.
 */
#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/write_lock_wait.h"
#include "tests/support/hotel_fixture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>
#include <gtest/gtest.h>

namespace {

int stateCountRows(const QSqlDatabase& db)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"kfztktj\"")).toInt();
}

// The value 7 carries no meaning for the tests; they look only at how many rows there are.
void addCountRow(const QSqlDatabase& db)
{
    execOrFail(db, QStringLiteral("INSERT INTO \"kfztktj\" (\"房间数\") VALUES (7)"));
}

}  // namespace

TEST(Connection, EveryFileGetsThePragmas)
{
    HotelFixture hotel;
    for (DbFile file : kAllDbFiles) {
        const QSqlDatabase db = hotel.db().connection(file);
        SCOPED_TRACE(dbFileName(file).toStdString());
        // The server's connection works in its file's schema and waits as long for a lock.
        if (onServer(db)) {
            EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT current_schema()")).toString(), serverSchemaName(file));
            // The server answers with a unit, so the milliseconds are turned into seconds: a wait
            // of 5000 would be expected as "5s". The constant has to be a whole number of seconds
            // for this text to match.
            EXPECT_EQ(scalarOrFail(db, QStringLiteral("SHOW lock_timeout")).toString(),
                      QStringLiteral("%1s").arg(kWriteLockWaitMs / 1000));
            continue;
        }
        EXPECT_EQ(scalarOrFail(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(scalarOrFail(db, QStringLiteral("PRAGMA busy_timeout")).toInt(), kWriteLockWaitMs);
        EXPECT_EQ(scalarOrFail(db, QStringLiteral("PRAGMA synchronous")).toInt(), 2);  // FULL
        // With foreign keys off, SQLite does not enforce REFERENCES clauses on these connections.
        EXPECT_EQ(scalarOrFail(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    }
}

TEST(Connection, AJournalThatDidNotBecomeWalIsRefused)
{
    SQLITE_ONLY_TEST("the journal mode");
    // SQLite answers the WAL pragma with the mode it kept, without an error: "memory" here, as
    // "delete" on a file system without shared memory.
    const QString name = QStringLiteral("no-wal");
    // An in-memory database cannot switch to WAL, which makes it an easy way to get the refusal
    // without a special file system.
    const QString error = openSqliteConnection(QStringLiteral(":memory:"), name);
    EXPECT_TRUE(error.contains(QStringLiteral("WAL")) && error.contains(QStringLiteral("memory"))) << error.toStdString();
    // A refused open must also drop the registered connection name; otherwise a later lookup by
    // that name would find a connection the caller was told it did not get.
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST(TransactionGuard, CommitsOnlyWhenAsked)
{
    HotelFixture hotel;
    {
        // The braces matter: the guard's destructor has to run before the rows are counted, or the
        // count would see the transaction's own unfinished work.
        TransactionGuard tx(hotel.main());
        ASSERT_TRUE(tx.begun());
        addCountRow(hotel.main());
        EXPECT_TRUE(tx.commit());
    }
    // The 4 rows of the fixture and the committed one.
    EXPECT_EQ(stateCountRows(hotel.main()), 5);
    {
        TransactionGuard tx(hotel.main());
        ASSERT_TRUE(tx.begun());
        addCountRow(hotel.main());
    }  // scope exit without commit
    // Still 5, not 6: the destructor rolled the second row back because commit() was not called.
    EXPECT_EQ(stateCountRows(hotel.main()), 5);
    // The count alone cannot tell a rollback from a transaction left open, so the connection is
    // asked as well.
    EXPECT_FALSE(TransactionGuard::isOpen(hotel.main()));
}

TEST(TransactionGuard, FailedStatementRollsBackTheWhole)
{
    HotelFixture hotel;
    {
        TransactionGuard tx(hotel.main());
        addCountRow(hotel.main());
        // The row before it went in without error, so this failure shows that a good statement is
        // undone together with the bad one: the count is back at 4 below.
        SqlResult bad = runSql(hotel.main(), QStringLiteral("INSERT INTO \"kfztktj\" (\"房间数\") VALUES (?)"),
                               {QStringLiteral("not a number")});
        ASSERT_FALSE(bad.ok());
        // the operation returns here with the error; the guard rolls back
    }
    EXPECT_EQ(stateCountRows(hotel.main()), 4);
}

TEST(TransactionGuard, NestedGuardJoinsAndOnlyOutermostCommits)
{
    HotelFixture hotel;
    {
        TransactionGuard outer(hotel.main());
        {
            TransactionGuard inner(hotel.main());
            // The connection already has a transaction, so the second guard takes part in it
            // instead of beginning its own.
            EXPECT_TRUE(inner.joined());
            addCountRow(hotel.main());
            // A joined guard's commit only agrees to the work. It returns true, yet the
            // transaction stays open and the row can still be lost with the outer guard.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(TransactionGuard::isOpen(hotel.main()));
    }  // outer not committed: the inner part goes too
    EXPECT_EQ(stateCountRows(hotel.main()), 4);

    {
        TransactionGuard outer(hotel.main());
        {
            TransactionGuard inner(hotel.main());
            addCountRow(hotel.main());
        }  // inner part abandoned
        // An inner guard that ended without commit spoils the whole transaction: the outer commit
        // reports false and nothing is kept, so a caller cannot save half of an operation by
        // accident.
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(stateCountRows(hotel.main()), 4);
}

// The constructor of the second guard blocks until the first transaction ends. Both rows must be
// there afterwards: 4 from the fixture, one from the holder and one from the thread make 6.
TEST(TransactionGuard, SecondConnectionWaitsForTheWriteLock)
{
    HotelFixture hotel;
    std::atomic<bool> otherBegun{false};
    std::atomic<bool> holderCommitting{false};
    std::atomic<bool> begunBeforeCommit{false};
    QString otherError;

    TransactionGuard holder(hotel.main());
    ASSERT_TRUE(holder.begun());
    addCountRow(hotel.main());

    // The lambda uses the test's locals by reference, so the thread must have finished before they
    // go out of scope. Its connection is opened inside the lambda because Qt allows a connection
    // to be used only by the thread that created it.
    QThread* other = QThread::create([&] {
        const QString name = QStringLiteral("second-writer");
        otherError = openSecondConnection(hotel.db(), DbFile::Main, name);
        if (!otherError.isEmpty())
            return;
        {
            // The handle and the guard live in an inner block so that both are gone before the
            // connection is closed by name; Qt warns about removing a connection still in use. The
            // false keeps the lookup from opening it again.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            TransactionGuard tx(db);
            // Read right after the constructor returns. If the flag is still unset by then, the
            // guard got through while the holder had not yet started to commit.
            begunBeforeCommit = !holderCommitting;
            otherBegun = tx.begun();
            if (tx.begun()) {
                runSql(db, QStringLiteral("INSERT INTO \"kfztktj\" (\"房间数\") VALUES (8)"));
                tx.commit();
            } else {
                otherError = tx.error();
            }
        }
        closeSqliteConnection(name);
    });
    other->start();
    // Gives the thread time to connect and run into the lock. The check after it depends on that
    // timing, while begunBeforeCommit holds for a slow thread too.
    QThread::msleep(300);
    EXPECT_FALSE(otherBegun) << "the second writer must wait while the first holds the lock";
    // Set before the commit: the lock is free only from the commit on.
    holderCommitting = true;
    ASSERT_TRUE(holder.commit());
    ASSERT_TRUE(other->wait(10000));
    delete other;
    EXPECT_TRUE(otherBegun) << otherError.toStdString();
    EXPECT_FALSE(begunBeforeCommit);
    EXPECT_EQ(stateCountRows(hotel.main()), 6);
}

// A program shows its wait cursor while a write waits for another's lock: told once when the
// wait starts and once when it ends, and never when the lock is free.
TEST(TransactionGuard, AWaitForTheLockIsToldAtItsStartAndEnd)
{
    HotelFixture hotel;
    // The notice arrives on the thread that waits, while the test thread reads the list, so both
    // go through this mutex.
    std::mutex toldLock;
    std::vector<bool> told;
    setWriteLockWaitNotice([&](bool waiting) {
        std::lock_guard<std::mutex> lock(toldLock);
        told.push_back(waiting);
    });
    // The notice refers to told and toldLock. The guard is declared after them and therefore runs
    // first on every way out of the test, before they are destroyed.
    const auto unset = qScopeGuard([] { setWriteLockWaitNotice({}); });
    {
        TransactionGuard free(hotel.main());
        ASSERT_TRUE(free.begun());
        ASSERT_TRUE(free.commit());
    }
    EXPECT_EQ(told, std::vector<bool>{});

    TransactionGuard holder(hotel.main());
    ASSERT_TRUE(holder.begun());
    std::atomic<bool> otherBegun{false};
    QString otherError;
    QThread* other = QThread::create([&] {
        const QString name = QStringLiteral("waiting-writer");
        otherError = openSecondConnection(hotel.db(), DbFile::Main, name);
        if (!otherError.isEmpty())
            return;
        {
            TransactionGuard tx(QSqlDatabase::database(name, false));
            otherBegun = tx.begun();
            if (!tx.begun())
                otherError = tx.error();
        }
        closeSqliteConnection(name);
    });
    other->start();
    // The other connection is opened first, which on a busy server takes a while.
    const auto toldNow = [&] {
        // Returns a copy made under the lock, so the caller can compare it while the other thread
        // goes on adding.
        std::lock_guard<std::mutex> lock(toldLock);
        return told;
    };
    QElapsedTimer waited;
    waited.start();
    // Polls until the first notice comes, at most about 20 seconds, instead of trusting one fixed
    // sleep.
    while (toldNow().empty() && waited.elapsed() < 20000)
        QThread::msleep(20);
    // The holder has not committed yet, so the wait cannot have ended and no false may be in the
    // list.
    EXPECT_EQ(toldNow(), std::vector<bool>{true}) << "the wait is told as it starts";
    ASSERT_TRUE(holder.commit());
    ASSERT_TRUE(other->wait(10000));
    delete other;
    EXPECT_TRUE(otherBegun) << otherError.toStdString();
    // Read without the mutex, which is fine once the thread has been joined.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(TransactionGuard, ReadersDoNotWaitForAWriter)
{
    HotelFixture hotel;
    // Inserted without a guard, so it is committed at once and the read below finds 4 + 1 rows.
    addCountRow(hotel.main());
    OtherProgramLock writer(hotel.db());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(stateCountRows(hotel.main()), 5);
    EXPECT_LT(timer.elapsed(), 100) << "a read waited for the write lock";
    // A writer waits for it, and is told the other program holds it.
    TransactionGuard tx(hotel.main());
    // The lock is not released during the test, so the guard gives up and reports this through
    // begun() and error() instead of throwing.
    EXPECT_FALSE(tx.begun());
    EXPECT_EQ(databaseFailureCause(tx.error()), otherProgramLockCause(hotel.main())) << tx.error().toStdString();
}
