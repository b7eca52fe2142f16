/*
 * Checks how document numbers are handed out from the base row of ywdbh. A stay number is reserved
 * for a window, confirmed by commitStayNumber inside the transaction that writes the stay, and
 * released when the window closes. The stay counter holds the last number handed out, while the
 * other counters hold the next one to give. The tests first play windows against each other step
 * by step, then run two connections in parallel.
 */
#include "roomdesk/core/counters.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "tests/support/hotel_fixture.h"

#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The UPDATE has no WHERE, so it sets every base row; skip is a QVariant so that a case can store
// NULL.
void setBase(const QSqlDatabase& db, qint64 counter, const QVariant& skip)
{
    execOrFail(db, QStringLiteral("UPDATE \"ywdbh\" SET \"业务单编号\" = ?, \"跳单\" = ?"), {counter, skip});
}

qint64 stayCounter(const QSqlDatabase& db)
{
    return readCounter(db, Counter::StayNumber).value;
}

void addRow(const QSqlDatabase& db, const char* table, qint64 number)
{
    ASSERT_TRUE(insertRow(db, DbFile::Main, QString::fromLatin1(table), {{QStringLiteral("业务单编号"), number}}).ok());
}

// What a check-in's commit does with its number: the stay's rows and the counter, in one
// transaction.
void commitStay(const QSqlDatabase& db, qint64 number)
{
    // A failed ASSERT returns early and the guard then rolls back, so the rows and the counter
    // stay together.
    TransactionGuard tx(db);
    ASSERT_TRUE(tx.begun());
    for (const char* table : {"zzkrk", "rzjl", "lsrzkr"})
        addRow(db, table, number);
    ASSERT_TRUE(commitStayNumber(db, number).isEmpty());
    ASSERT_TRUE(tx.commit());
}

enum class Op { Reserve, Cancel, Commit };

// A window's step: Reserve expects the number handed out; Cancel closes the window with its
// number unused; Commit writes the stay, then closes the window.
struct Step {
    char desk;
    Op op;
    qint64 handed = 0;
};

struct InterleavingCase {
    const char* name;
    QVariant skip;  // 跳单
    std::vector<Step> steps;
    qint64 counterAfter;
};

void PrintTo(const InterleavingCase& c, std::ostream* os)
{
    *os << c.name;
}

// The one value here under which a release gives a number back; the last two cases show that NULL
// and the padded text count as skipping.
const QString kNo = QStringLiteral("否");
constexpr Op R = Op::Reserve;
constexpr Op X = Op::Cancel;
constexpr Op C = Op::Commit;

// Each case starts with the counter at 10000. A release lowers the counter only when the number is
// the counter's current one and is not committed. In CancelsInOrderLeaveAGap the counter is 10002
// when A gives up 10001, so it stays; B's cancel lowers it to 10001 and C gets 10002, leaving
// 10001 unused. In reverse order B lowers it to 10001, A to 10000, and C gets 10001.
const InterleavingCase kInterleavings[] = {
    {"OneWindowCommits", kNo, {{'A', R, 10001}, {'A', C}, {'B', R, 10002}}, 10002},
    {"OneWindowCancelsAndTheNumberIsOfferedAgain", kNo, {{'A', R, 10001}, {'A', X}, {'B', R, 10001}}, 10001},
    // A gives back under B's number: C was handed 10002 too, and B and C both committed it.
    {"ACancelWhileALaterNumberIsHeldSkipsIt", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'A', X}, {'C', R, 10003}, {'B', C}, {'C', C}}, 10003},
    // A's commit set the counter back to 10002: the next window took C's 10003.
    {"ACommitNeverLowersTheCounter", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'C', R, 10003}, {'A', C}, {'A', R, 10004}, {'B', C}, {'C', C}}, 10004},
    {"TheLastHolderCancelsAndItsNumberIsOfferedAgain", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'B', X}, {'C', R, 10002}, {'A', C}, {'C', C}}, 10002},
    {"CancelsInReverseOrderGiveBothBack", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'B', X}, {'A', X}, {'C', R, 10001}}, 10001},
    {"CancelsInOrderLeaveAGap", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'A', X}, {'B', X}, {'C', R, 10002}}, 10002},
    {"ALaterHolderCancelsAfterAnEarlierCommit", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'A', C}, {'B', X}, {'C', R, 10002}, {'C', C}}, 10002},
    {"ACommittedNumberIsNeverGivenBack", kNo,
     {{'A', R, 10001}, {'B', R, 10002}, {'B', C}, {'A', X}, {'C', R, 10003}}, 10003},
    {"SkippingNeverGivesBack", QStringLiteral("是"),
     {{'A', R, 10001}, {'A', X}, {'B', R, 10002}, {'C', R, 10003}, {'C', X}, {'B', C}}, 10003},
    {"NullSkips", QVariant(), {{'A', R, 10001}, {'A', X}}, 10001},
    {"PaddedTextSkips", QStringLiteral("否 "), {{'A', R, 10001}, {'A', X}}, 10001},
};

class StayNumberInterleavings : public ::testing::TestWithParam<InterleavingCase> {};

}  // namespace

TEST_P(StayNumberInterleavings, NoWindowIsHandedANumberAnotherHoldsAndEachStayHasItsOwn)
{
    const InterleavingCase& c = GetParam();
    HotelFixture hotel;
    setBase(hotel.main(), 10000, c.skip);
    std::map<char, qint64> open;  // desk -> the number its window holds
    std::vector<qint64> committed;
    for (const Step& step : c.steps) {
        SCOPED_TRACE(std::string(1, step.desk));
        if (step.op == Op::Reserve) {
            const Result<qint64> reserved = reserveStayNumber(hotel.main());
            ASSERT_TRUE(reserved.ok()) << reserved.error.toStdString();
            // Runs before the desk's own number is stored, so each entry compared belongs to
            // another open window.
            for (const auto& [desk, number] : open)
                EXPECT_NE(number, reserved.value) << "held by " << desk;
            EXPECT_EQ(reserved.value, step.handed);
            open[step.desk] = reserved.value;
            continue;
        }
        ASSERT_EQ(open.count(step.desk), 1u);
        const qint64 number = open[step.desk];
        if (step.op == Op::Commit) {
            commitStay(hotel.main(), number);
            committed.push_back(number);
        }
        // Release follows a commit too, since the window closes either way. The number may then
        // equal the counter and must still stay taken: after A commits 10001, B must get 10002.
        EXPECT_TRUE(releaseStayNumber(hotel.main(), number).isEmpty());
        open.erase(step.desk);
    }
    EXPECT_EQ(stayCounter(hotel.main()), c.counterAfter);
    // A number committed by two desks would count 2 here.
    for (qint64 number : committed)
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"zzkrk\" WHERE \"业务单编号\" = ?"),
                               {number}).toInt(), 1) << number;
}

// GoogleTest builds test names from these, so case names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(ThreeDesks, StayNumberInterleavings, ::testing::ValuesIn(kInterleavings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StayNumbering, StepsPastNumbersInUseAndKeepsTheFloor)
{
    HotelFixture hotel;
    // From 10004 the next three numbers are each taken in a different table, so 10008 is the first
    // free one. After it 10009 is taken, and 10010 follows.
    setBase(hotel.main(), 10004, QStringLiteral("否"));
    // A stay written by another desk, a check-in record, a guest's history: each uses its number.
    addRow(hotel.main(), "rzjl", 10005);
    addRow(hotel.main(), "zzkrk", 10006);
    addRow(hotel.main(), "lsrzkr", 10007);
    addRow(hotel.main(), "rzjl", 10009);
    // The look-ahead steps alike and posts nothing.
    EXPECT_EQ(peekStayNumber(hotel.main()).value, 10008);
    EXPECT_EQ(stayCounter(hotel.main()), 10004);
    EXPECT_EQ(reserveStayNumber(hotel.main()).value, 10008);
    EXPECT_EQ(stayCounter(hotel.main()), 10008);
    EXPECT_EQ(peekStayNumber(hotel.main()).value, 10010);

    // A counter below the floor is lifted: 37 would give 38, but stay numbers start at 10001.
    setBase(hotel.main(), 37, QStringLiteral("否"));
    EXPECT_EQ(peekStayNumber(hotel.main()).value, 10001);
    EXPECT_EQ(reserveStayNumber(hotel.main()).value, 10001);
}

TEST(StayNumbering, ACommitRaisesACounterSetBackMeanwhileOnlyWithItsTransaction)
{
    HotelFixture hotel;
    const qint64 number = reserveStayNumber(hotel.main()).value;
    setBase(hotel.main(), 10000, QStringLiteral("否"));  // set back by hand in the base-data window
    {
        // Without commit() the raise is rolled back, so the counter reads 10000 again.
        TransactionGuard tx(hotel.main());
        EXPECT_TRUE(commitStayNumber(hotel.main(), number).isEmpty());
    }
    EXPECT_EQ(stayCounter(hotel.main()), 10000);
    {
        TransactionGuard tx(hotel.main());
        EXPECT_TRUE(commitStayNumber(hotel.main(), number).isEmpty());
        ASSERT_TRUE(tx.commit());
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
        // A take returns the stored value and posts one more: 1, then 2, leaving 3 in the column.
        // A stay reservation instead leaves the counter at the number it returned.
        EXPECT_EQ(takeNextNumber(hotel.main(), counter).value, 1);
        EXPECT_EQ(takeNextNumber(hotel.main(), counter).value, 2);
        EXPECT_EQ(readCounter(hotel.main(), counter).value, 3);
    }
    EXPECT_EQ(stayCounter(hotel.main()), 10000);  // the others stay put
}

TEST(Counters, OnlyTheFirstBaseRowCounts)
{
    HotelFixture hotel;
    // The added row gets the higher rid, so the take must read and raise the first row and leave
    // this 500 alone.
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
    EXPECT_FALSE(releaseStayNumber(hotel.main(), 10001).isEmpty());
}

TEST(Counters, TwoConnectionsInterleavedNeverShareANumber)
{
    HotelFixture hotel;
    std::vector<qint64> taken[2];
    QThread* threads[2];
    // Each thread appends only to its own list, and the lists are read after both threads have
    // been waited for, so they need no lock.
    for (int t = 0; t < 2; ++t) {
        threads[t] = QThread::create([&, t] {
            const QString name = QStringLiteral("interleaved-%1").arg(t);
            ASSERT_TRUE(openSecondConnection(hotel.db(), DbFile::Main, name).isEmpty());
            {
                // The inner block ends this handle before the connection is closed; Qt warns when
                // a connection is removed while a handle to it is alive.
                const QSqlDatabase db = QSqlDatabase::database(name, false);
                for (int i = 0; i < 30; ++i) {
                    taken[t].push_back(reserveStayNumber(db).value);
                    // The offset keeps reservation numbers, which start at 1, clear of the stay
                    // numbers, so one set can count both.
                    taken[t].push_back(takeNextNumber(db, Counter::Reservation).value + 1000000);
                }
            }
            closeSqliteConnection(name);
        });
        threads[t]->start();
    }
    for (QThread* t : threads) {
        // Destroying a QThread that is still running crashes the program, so a timeout must stop
        // here before the delete.
        ASSERT_TRUE(t->wait(30000));
        delete t;
    }
    std::set<qint64> distinct;
    for (const auto& list : taken)
        for (qint64 n : list) {
            EXPECT_GT(n, 0);
            distinct.insert(n);
        }
    // Two threads, 30 rounds and 2 numbers a round make 120; a number given twice would make the
    // set smaller.
    EXPECT_EQ(distinct.size(), 120u);
}
