// Several programs working on one data folder at once.
#include "roomdesk/core/cash_book.h"
#include "schema/amounts.h"
#include "schema/sql_run.h"
#include "tests/support/cash_chain.h"
#include "tests/support/hotel_fixture.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// Starts the clients together and returns every line they printed.
QStringList runClients(const QString& folder, const char* what, int each, int count = 4)
{
    // The processes are held by pointer because a QProcess can be neither copied nor moved into
    // the vector.
    std::vector<std::unique_ptr<QProcess>> clients;
    // All clients are started before the first wait. Waiting inside this loop would run them one
    // after another, and nothing would compete for the data folder.
    for (int i = 0; i < count; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(DESK_STRESS_CLIENT),
                       {folder, QString::fromLatin1(what), QString::number(each)});
        clients.push_back(std::move(process));
    }
    // The output is joined client by client, so the order of the lines says nothing about the
    // order in which the work was done.
    QStringList lines;
    for (auto& process : clients) {
        // Each wait has a limit of 60 seconds. These are EXPECT checks because the ASSERT macros
        // need a function that returns void; after a failure the remaining output is still
        // collected, and the callers check how many lines came.
        EXPECT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        lines << QString::fromLatin1(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

}  // namespace

// Each cash row builds on the balance before it, so two processes reading the same last row would
// break the chain or lose an amount. The row count, the chain check and the final balance each
// look for this.
TEST(ManyDesks, FourProcessesAppendingKeepTheChain)
{
    HotelFixture hotel;
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::financeReceipt, 1000, QString(), hotel.now()).ok());
    const QStringList ids = runClients(hotel.folder(), "cash", 25);
    EXPECT_EQ(ids.size(), 100);
    // Four clients with 25 entries each give 100 rows, and the opening receipt makes 101.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt(), 101);
    const auto broken = firstBrokenCashRow(hotel.main());
    // The numbers 1 to 25 add up to 325, so the clients add 4 × 1.25 × 325 = 1625 and the last
    // balance must be 2625, within kHalfFen.
    EXPECT_FALSE(broken) << broken->id << " " << broken->why.toStdString();
    // Each client appends 1.25 × (1 + 2 + … + 25).
    EXPECT_NEAR(lastCashEntry(hotel.main()).balance(), 1000 + 4 * 1.25 * 325, kHalfFen);
}

TEST(ManyDesks, FourProcessesTakingStayNumbersNeverShareOne)
{
    HotelFixture hotel;
    const QStringList numbers = runClients(hotel.folder(), "stay", 25);
    ASSERT_EQ(numbers.size(), 100);
    // A set drops duplicates, so a size still at 100 proves that no two processes drew the same
    // number.
    const std::set<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), 100u);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"业务单编号\" FROM \"ywdbh\"")).toInt(), 10100);
}

TEST(ManyDesks, CheckInWindowsWithCancelsGiveEachStayItsOwnNumber)
{
    HotelFixture hotel;
    // The numbers the open windows hold: a second hold of one number breaks the key.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TABLE "stress_holds" ("number" INTEGER PRIMARY KEY))"));
    const int clients = 8;
    const int windows = 30;
    const QStringList lines = runClients(hotel.folder(), "checkin", windows, clients);
    ASSERT_EQ(lines.size(), clients * windows);

    std::set<qint64> committed;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("taken"))) << line.toStdString();
        if (line.startsWith(QStringLiteral("committed "))) {
            EXPECT_TRUE(committed.insert(line.section(QLatin1Char(' '), 1).toLongLong()).second) << line.toStdString();
        }
    }
    // Integer division gives 30 / 3 = 10 windows per client that do not commit, which leaves 8 ×
    // 20 = 160 stays with a number of their own.
    EXPECT_EQ(int(committed.size()), clients * (windows - windows / 3));
    // Both counts are needed for each table. The distinct count shows that no two stays share a
    // number, and the plain count that no stay left a second row.
    for (const char* table : {"zzkrk", "krrzk", "rzjl", "lsrzkr", "dqxjk"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(DISTINCT \"业务单编号\") FROM \"%1\"")
                                                 .arg(QLatin1String(table))).toInt(),
                  int(committed.size()));
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toInt(),
                  int(committed.size()));
    }
    // Cancelled and committed windows alike must have released their numbers by the end.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "stress_holds")")).toInt(), 0);
    const auto broken = firstBrokenCashRow(hotel.main());
    EXPECT_FALSE(broken) << broken->id << " " << broken->why.toStdString();
}
