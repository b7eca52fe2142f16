// Four programs working on one data folder at once.
#include "roomdesk/core/cash_book.h"
#include "tests/support/cash_chain.h"
#include "tests/support/hotel_fixture.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// Starts four clients together and returns every line they printed.
QStringList runFourClients(const QString& folder, const char* what, int each)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 4; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(DESK_STRESS_CLIENT),
                       {folder, QString::fromLatin1(what), QString::number(each)});
        clients.push_back(std::move(process));
    }
    QStringList lines;
    for (auto& process : clients) {
        EXPECT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        lines << QString::fromLatin1(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

}  // namespace

TEST(ManyDesks, FourProcessesAppendingKeepTheChain)
{
    HotelFixture hotel;
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::financeReceipt, 1000, QString(), hotel.now()).ok());
    const QStringList ids = runFourClients(hotel.folder(), "cash", 25);
    EXPECT_EQ(ids.size(), 100);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt(), 101);
    const auto broken = firstBrokenCashRow(hotel.main());
    EXPECT_FALSE(broken) << broken->id << " " << broken->why.toStdString();
    // Each client appends 1.25 × (1 + 2 + … + 25).
    EXPECT_NEAR(lastCashEntry(hotel.main()).balance(), 1000 + 4 * 1.25 * 325, 0.005);
}

TEST(ManyDesks, FourProcessesTakingStayNumbersNeverShareOne)
{
    HotelFixture hotel;
    const QStringList numbers = runFourClients(hotel.folder(), "stay", 25);
    ASSERT_EQ(numbers.size(), 100);
    const std::set<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), 100u);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"业务单编号\" FROM \"ywdbh\"")).toInt(), 10100);
}
