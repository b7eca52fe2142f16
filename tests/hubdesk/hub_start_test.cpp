/*
 * Runs hubdesk's start inside the test process against damaged databases, a billing file that may
 * be missing, and a second copy under the same name. Fakes stand in for the clock, the messages
 * and the program launcher, so a case is judged by the returned outcome, the recorded messages and
 * the programs asked for. Databases are damaged after the fixture has closed them and before the
 * start opens them. An instance name is shared on purpose in the last test; elsewhere it is fresh
 * for each start.
 */
#include "hubdesk/hub_start.h"

#include "hubdesk/hub_texts.h"
#include "platform/program_launcher.h"
#include "schema/database.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Has dbdesk and roomdesk installed unless a test changes the list. Starting records the name and
// succeeds without looking at that list, so a name in started proves that the code under test
// chose to launch it.
class FakeLauncher : public ProgramLauncher {
public:
    bool isInstalled(const QString& name) const override { return installed.contains(name); }
    bool start(const QString& name) override
    {
        started << name;
        return true;
    }
    QStringList installed{QStringLiteral("dbdesk"), QStringLiteral("roomdesk")};
    QStringList started;
};

QString freshName()
{
    return QStringLiteral("hubdesk-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// One start together with the fakes it works on. The plain-message callback keeps a pointer to
// this object, so it must stay in place after begin.
struct Started {
    FakeSystemClock clock;
    RecordingMessageService messages;
    FakeLauncher launcher;
    QStringList plains;

    HubStart::Begin begin(const QString& folder)
    {
        start = std::make_unique<HubStart>(
            HubStart::Options{folder, freshName(), [this](const QString& text) { plains << text; }}, clock, messages,
            launcher);
        return start->begin();
    }
    // Declared last and so destroyed first, while the clock, messages and launcher handed to it
    // still exist.
    std::unique_ptr<HubStart> start;
};

const QString kDamaged = QStringLiteral("原因：数据库文件已损坏\n");

TEST(HubStart, ACorruptSettingsFileStartsTheDatabaseToolAndNothingElse)
{
    QString folder;
    HotelFixture hotel;
    const QString settingsPath = hotel.db().filePath(DbFile::Settings);
    hotel.db().close();
    {
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    // Compared again after the start: a failed start may neither add files to the data folder nor
    // remove or rename them.
    const QStringList filesBefore = QDir(hotel.folder()).entryList(QDir::Files, QDir::Name);

    Started run;
    EXPECT_EQ(run.begin(hotel.folder()), HubStart::Begin::DatabaseFailed);
    // The warning names the cause, then the driver's text.
    ASSERT_EQ(run.messages.all.size(), 1);
    EXPECT_TRUE(run.messages.all[0].startsWith(HubText::settingsUnreadable + kDamaged))
        << run.messages.all[0].toStdString();
    // The fixed text ends in twelve spaces and its line breaks, so the cause begins on a line of
    // its own.
    EXPECT_TRUE(HubText::settingsUnreadable.endsWith(QString(12, QLatin1Char(' ')) + QStringLiteral("\n\r\n\r")));
    EXPECT_EQ(run.launcher.started, QStringList{QStringLiteral("dbdesk")});
    EXPECT_EQ(QDir(hotel.folder()).entryList(QDir::Files, QDir::Name), filesBefore);
}

TEST(HubStart, AMissingDatabaseToolSaysSo)
{
    HotelFixture hotel;
    const QString settingsPath = hotel.db().filePath(DbFile::Settings);
    hotel.db().close();
    // Damages the file in a second way, through its first page, and expects the same cause as the
    // overwritten file above.
    damageDatabasePage(settingsPath, 1);
    Started run;
    // Must come before begin, which asks the launcher during the start.
    run.launcher.installed.clear();
    EXPECT_EQ(run.begin(hotel.folder()), HubStart::Begin::DatabaseFailed);
    ASSERT_EQ(run.messages.all.size(), 2);
    EXPECT_TRUE(run.messages.all[0].startsWith(HubText::settingsUnreadable + kDamaged));
    EXPECT_EQ(run.messages.all[1], QStringLiteral("系统中未安装 dbdesk 程序，无法启动！\n\r\n\r"));
    EXPECT_TRUE(run.launcher.started.isEmpty());
}

TEST(HubStart, TheBillingFileIsOnlyLookedFor)
{
    HotelFixture hotel;
    const QString billing = QDir(hotel.folder()).filePath(QStringLiteral("billing"));
    ASSERT_TRUE(QDir().mkpath(billing));
    struct Case {
        const char* name;
        QVariant flag;
        QString folder;
        bool filePresent;
        QStringList messages;
    };
    // The same path is expected whether the stored folder ends in a backslash or has no separator
    // at all.
    const QString missingPath = QDir(billing).filePath(QStringLiteral("bill.mdb"));
    const Case cases[] = {
        {"flag 0", 0, billing, false, {}},
        {"flag empty", QVariant(), billing, false, {}},
        {"flag 1, file present", 1, billing + QLatin1Char('\\'), true, {}},
        {"flag 1, file missing", 1, billing + QLatin1Char('\\'), false, {HubText::billingFileMissing(missingPath)}},
        {"flag 1, folder without separator", 1, billing, false, {HubText::billingFileMissing(missingPath)}},
    };
    for (const Case& c : cases) {
        execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否调用计费系统" = ?, "计费系统路径" = ?)"),
                   {c.flag, c.folder});
        // The cases share one folder, so the file made for the third case would otherwise still be
        // there for the two that need it missing.
        QFile::remove(missingPath);
        if (c.filePresent) {
            QFile file(missingPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        Started run;
        EXPECT_EQ(run.begin(hotel.folder()), HubStart::Begin::Started) << c.name;
        EXPECT_EQ(run.messages.all, c.messages) << c.name;
        EXPECT_TRUE(run.launcher.started.isEmpty()) << c.name;
        if (c.filePresent) {
            // The file was created empty, so any byte found now would have been written by the
            // start.
            QFile file(missingPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.size(), 0) << "never opened as a database";
        }
    }
}

TEST(HubStart, ASecondCopyIsRefusedAndTheFirstAskedForward)
{
    HotelFixture hotel;
    const QString name = freshName();
    FakeSystemClock clock;
    RecordingMessageService messages;
    FakeLauncher launcher;
    QStringList plains;
    HubStart first({hotel.folder(), name, [&](const QString& text) { plains << text; }}, clock, messages, launcher);
    ASSERT_EQ(first.begin(), HubStart::Begin::Started);
    int raised = 0;
    // The second copy's request arrives as a call of this hook, so it is set before that copy
    // begins.
    first.raiseMainWindow = [&] { ++raised; };

    HubStart second({hotel.folder(), name, [&](const QString& text) { plains << text; }}, clock, messages, launcher);
    EXPECT_EQ(second.begin(), HubStart::Begin::AlreadyRunning);
    EXPECT_EQ(plains, QStringList{QStringLiteral("璟岫酒店宾馆管理系统 已经在运行,不能同时启动两次!")});
    // Both copies live in this one thread, so the request is delivered only while events are
    // processed. The limit of 50 rounds makes a lost request fail the test instead of hanging it.
    for (int i = 0; i < 50 && raised == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);
}

}  // namespace
