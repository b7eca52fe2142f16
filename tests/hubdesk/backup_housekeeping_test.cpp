/*
 * Checks which backup files housekeeping deletes and in which folder it looks for them. The first
 * test calls removeOld on temporary folders with a given date, the second checks how a folder
 * setting is resolved, and the last goes through run, which joins the two by reading the setting
 * from the database. The date is always passed in, so the results don't depend on the day of the
 * test.
 */
#include "hubdesk/backup_housekeeping.h"

#include "hubdesk/setting_folder.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes an empty file; the housekeeping goes by names, so content is not needed.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sorted by name, so the expected lists must be too: "2014-05-03.pkzq" comes before
// "2014-5-2.pkzq".
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST(BackupHousekeeping, TodayAndThreeDaysBeforeGoTheRestStays)
{
    struct Case {
        const char* name;
        QDate today;
        QStringList present;
        QStringList left;
    };
    // Exactly two names go: today's and the one three days back, both without zero padding. For 2
    // March 2014 the second is 2014-2-27; for 2 March 2024 the leap day makes it 2024-2-28. The
    // days between are kept.
    const Case cases[] = {
        {"plain days, neighbours and padded names kept", QDate(2014, 5, 6),
         {"2014-5-3.pkzq", "2014-5-6.pkzq", "2014-5-2.pkzq", "2014-5-4.pkzq", "2014-5-5.pkzq", "2014-5-7.pkzq",
          "2014-05-03.pkzq", "2014-05-06.pkzq"},
         {"2014-05-03.pkzq", "2014-05-06.pkzq", "2014-5-2.pkzq", "2014-5-4.pkzq", "2014-5-5.pkzq",
          "2014-5-7.pkzq"}},
        {"across a month end", QDate(2014, 3, 2), {"2014-2-27.pkzq", "2014-2-28.pkzq", "2014-3-2.pkzq"},
         {"2014-2-28.pkzq"}},
        {"across a leap day", QDate(2024, 3, 2), {"2024-2-28.pkzq", "2024-2-29.pkzq", "2024-3-2.pkzq"},
         {"2024-2-29.pkzq"}},
        {"across a year end", QDate(2025, 1, 1), {"2024-12-29.pkzq", "2025-1-1.pkzq", "2024-12-30.pkzq"},
         {"2024-12-30.pkzq"}},
        {"only one of the two there", QDate(2014, 5, 6), {"2014-5-6.pkzq"}, {}},
        {"no files", QDate(2014, 5, 6), {}, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        for (const QString& name : c.present)
            touch(QDir(dir.path()).filePath(name));
        BackupHousekeeping::removeOld(dir.path(), c.today);
        EXPECT_EQ(filesIn(dir.path()), c.left) << c.name;
    }
}

TEST(BackupHousekeeping, FolderSettingNamesTheSameFolderWithOrWithoutSeparator)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("backup")));
    const QString backup = QDir(data.path()).filePath(QStringLiteral("backup"));
    struct Case {
        QString setting;
        QString folder;
    };
    // A backslash counts as a trailing separator like a slash, and a relative name is taken from
    // the data folder. A lone "/" must stay the root and not lose its only character.
    const Case cases[] = {
        {backup, backup},
        {backup + QLatin1Char('/'), backup},
        {backup + QLatin1Char('\\'), backup},
        {QStringLiteral("backup\\"), backup},
        {QString(), data.path()},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    // Both sides are cleaned, so only the folder counts, not how its path is spelled.
    for (const Case& c : cases)
        EXPECT_EQ(QDir::cleanPath(settingFolder(c.setting, data.path())), QDir::cleanPath(c.folder))
            << c.setting.toStdString();
}

TEST(BackupHousekeeping, RunReadsTheFolderFromTheSettingsRow)
{
    HotelFixture hotel;
    const QString backup = QDir(hotel.folder()).filePath(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    // The same name lies in both folders, so the test can tell which one was searched.
    touch(QDir(backup).filePath(QStringLiteral("2024-3-1.pkzq")));
    touch(QDir(hotel.folder()).filePath(QStringLiteral("2024-3-1.pkzq")));
    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "自动备份路径" = ?)"), {backup + QLatin1Char('\\')});

    const Result<QStringList> removed = BackupHousekeeping::run(hotel.db().settings(), hotel.folder(), QDate(2024, 3, 1));
    ASSERT_TRUE(removed.ok()) << removed.error.toStdString();
    // The result lists full paths, and only of files that were removed.
    EXPECT_EQ(removed.value, QStringList{QDir(backup).filePath(QStringLiteral("2024-3-1.pkzq"))});
    EXPECT_TRUE(QFile::exists(QDir(hotel.folder()).filePath(QStringLiteral("2024-3-1.pkzq"))));

    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "自动备份路径" = '')"));
    // This run removes the file left in the data folder, so the same call again returns an empty
    // list and not an error.
    EXPECT_EQ(BackupHousekeeping::run(hotel.db().settings(), hotel.folder(), QDate(2024, 3, 1)).value.size(), 1);
    EXPECT_TRUE(BackupHousekeeping::run(hotel.db().settings(), hotel.folder(), QDate(2024, 3, 1)).value.isEmpty());
}

}  // namespace
