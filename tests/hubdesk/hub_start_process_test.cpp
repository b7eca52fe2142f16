// Real copies of hubdesk's start (the probe), each ending within seconds.
#include "hubdesk/hub_texts.h"
#include "schema/database.h"
#include "tests/roomdesk/desk/read_only_hotel.h"
#include "tests/support/hotel_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Collects output across reads, since a line can arrive in pieces, and compares whole lines rather
// than searching for a part. Output read here is used up, so a later call sees just what comes
// after it. False means that the time ran out or the process ended without the line.
bool waitForLine(QProcess& process, const QByteArray& line, int ms = 20000)
{
    QByteArray seen;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        seen += process.readAllStandardOutput();
        if (seen.split('\n').contains(line))
            return true;
        // Checked after the read, so a line printed just before the process ended is still found.
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

void stop(QProcess& process)
{
    // The probe does not end by itself once its window is shown, and a QProcess should not be
    // destroyed while its process runs.
    process.kill();
    process.waitForFinished();
}

QString freshInstanceName()
{
    // A random name per run keeps tests running side by side from refusing one another as second
    // copies.
    return QStringLiteral("hubdesk-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(HubStartProcesses, AReadOnlyDataFolderIsWarnedWithItsCause)
{
    SQLITE_ONLY_TEST("a data folder whose files are read-only");
    const auto shown =
        runOnReadOnlyHotel(QStringLiteral(HUB_START_PROBE), {freshInstanceName(), QStringLiteral("%folder")});
    if (!shown)
        GTEST_SKIP() << "no read-only mount for a child process on this machine";
    EXPECT_TRUE(shown->startsWith(QStringLiteral("info ") + HubText::settingsUnreadable +
                                  QStringLiteral("原因：数据库文件为只读\n")))
        << shown->toStdString();
}

TEST(HubStartProcesses, ASecondCopyIsRefusedAndTheFirstComesForward)
{
    // The two copies share the name but not the folder, so the refusal must come from the name.
    const QString instance = freshInstanceName();
    HotelFixture hotel;
    QTemporaryDir secondFolder;
    QProcess first;
    first.start(QStringLiteral(HUB_START_PROBE), {instance, hotel.folder()});
    // The second copy may start only once the first is up, or it could become the first itself.
    ASSERT_TRUE(waitForLine(first, "window shown")) << first.readAllStandardError().toStdString();

    QProcess second;
    second.start(QStringLiteral(HUB_START_PROBE), {instance, secondFolder.path()});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()),
              QStringLiteral("plain ") + HubText::alreadyRunning + QLatin1Char('\n'));
    EXPECT_TRUE(QDir(secondFolder.path()).isEmpty()) << "the refused copy opened a database";
    EXPECT_TRUE(waitForLine(first, "raise"));
    stop(first);
    // A killed process cannot remove its own local socket, which on Unix stays behind as a file.
    QLocalServer::removeServer(instance);
}

TEST(HubStartProcesses, AnUnreadableSettingsFileEndsWithCodeZeroAndNoWindow)
{
    HotelFixture hotel;
    const QString settings = hotel.db().filePath(DbFile::Settings);
    hotel.db().close();
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of x carry no SQLite header, so the file is present but is not a database.
        file.write(QByteArray(4096, 'x'));
    }
    QProcess probe;
    probe.start(QStringLiteral(HUB_START_PROBE), {freshInstanceName(), hotel.folder()});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    // The probe's folder holds no database tool.
    const QString shown = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("info ") + HubText::settingsUnreadable +
                                 QStringLiteral("原因：数据库文件已损坏\n")))
        << shown.toStdString();
    // The warning comes first and the note about the missing dbdesk last, as separate messages.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\ninfo ") + HubText::notInstalled(QStringLiteral("dbdesk")) +
                               QLatin1Char('\n')));
}

}  // namespace
