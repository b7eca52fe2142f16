// A long business audit at one workstation while other workstations write: every write waits
// for the write lock the audit holds, and commits. Each workstation is a process of its own
// (tests/workstation_client) on the one data folder: files, or one database of the server.
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/workstation_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Longer than a write used to wait for the lock (5 s): as long as the audit of a month of a
// large hotel held it on a server.
const QString kAuditHoldMs = QStringLiteral("6000");

class Workstation : public WorkstationProcess {
public:
    explicit Workstation(const QStringList& args) : WorkstationProcess(QStringLiteral(WORKSTATION_CLIENT), args) {}
};

}  // namespace

TEST(DesksDuringAudit, AnotherAuditAndACardTopUpWaitForALongAuditAndCommit)
{
    HotelFixture hotel;
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                          {{QStringLiteral("业务单编号"), 10001},
                           {QStringLiteral("所开房间号"), QStringLiteral("101")},
                           {QStringLiteral("计费方式"), BillingMode::byDay},
                           {QStringLiteral("开房价"), 200.0},
                           {QStringLiteral("开房时间"), QStringLiteral("2024-03-08 14:00:00")},
                           {QStringLiteral("打印位置"), 1}})
                    .ok());
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                          {{QStringLiteral("会员卡号"), QStringLiteral("A00001")},
                           {QStringLiteral("性质"), PaymentKind::storedValueCard},
                           {QStringLiteral("储值金额"), 100.0}})
                    .ok());
    const QString card = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "rid" FROM "hyzl")")).toString();
    const QStringList audit{QStringLiteral("audit"), hotel.folder(), QStringLiteral("2024-03-10"),
                            QStringLiteral("2024-03-10"), kAuditHoldMs};

    Workstation first(audit);
    ASSERT_TRUE(first.waitForLine(QStringLiteral("auditing")));
    // Both start while the first audit holds the lock: the same audit at another desk, and a
    // top-up at a third.
    Workstation second(audit);
    Workstation topUp({QStringLiteral("card"), hotel.folder(), card, QStringLiteral("10")});

    EXPECT_TRUE(first.finish().contains(QStringLiteral("audited")));
    EXPECT_TRUE(second.finish().contains(QStringLiteral("audited")));
    EXPECT_TRUE(topUp.finish().contains(QStringLiteral("card %1 10").arg(card)));
    EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl")")).toDouble(), 110.0);
    // The day audited twice has its row once.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "ywk" WHERE "审核日期" = '2024-03-10')"))
                  .toInt(),
              1);
}
