/*
 * Starts the hub on a temporary hotel and drives its scheduler by hand through the second before
 * 03:00 and 03:00 itself. The two nightly times are written to the databases before the start, the
 * report callback collects what the jobs say, and the copy file on disk shows whether the
 * housekeeping ran. The start has to succeed before the program is built on it.
 */
#include "hubdesk/hub_program.h"

#include "hubdesk/hub_start.h"
#include "platform/program_launcher.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class NoPrograms : public ProgramLauncher {
public:
    bool isInstalled(const QString&) const override { return false; }
    bool start(const QString&) override { return false; }
};

// Both nightly jobs at 03:00 on a started hubdesk: the audit reports, the housekeeping
// removes today's copy in the data folder, whatever the audit did.
TEST(HubProgram, TheNightlyJobsRunFromTheScheduler)
{
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "自动审核时间" = '1899-12-30 03:00:00')"));
    execOrFail(hotel.db().settings(),
               QStringLiteral(R"(UPDATE "sjk" SET "自动备份时间" = '1899-12-30 03:00:00', "自动备份路径" = '')"));
    // The copy's name carries the date without leading zeros, so 2024-03-11 becomes 2024-3-11.
    const QString copy = QDir(hotel.folder()).filePath(QStringLiteral("2024-3-11.pkzq"));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    FakeSystemClock clock(QStringLiteral("2024-03-11 02:59:58"));
    RecordingMessageService messages;
    NoPrograms launcher;
    HubStart start({hotel.folder(), QStringLiteral("hubdesk-test-") + QUuid::createUuid().toString(QUuid::Id128), {}},
                   clock, messages, launcher);
    ASSERT_EQ(start.begin(), HubStart::Begin::Started);
    HubProgram program(start, clock, messages, launcher);
    QStringList reports;
    program.report = [&](const QString& text) { reports << text; };
    EXPECT_FALSE(program.scheduler().timer2().isActive());

    // One second early neither job may run: nothing is reported and the copy is still there.
    program.scheduler().tick(*DateTimeText::parse(QStringLiteral("2024-03-11 02:59:59")));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(QFile::exists(copy));
    program.scheduler().tick(*DateTimeText::parse(QStringLiteral("2024-03-11 03:00:00")));
    // The audit at 03:00 on the 11th reports the business day before it, the 10th.
    EXPECT_EQ(reports, QStringList{QStringLiteral("2024-03-10日营业数据自动审核完成！         \n\r\n\r")});
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(messages.all.isEmpty());
}

}  // namespace
