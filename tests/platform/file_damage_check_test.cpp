/*
 * Damages chosen database files of a test hotel, runs FileDamageCheck on the folder and compares
 * the file names it reports through its finished signal and its message. One helper does the
 * damaging and waiting for both tests, so that sound and damaged folders go the same way.
 */
#include "platform/file_damage_check.h"

#include "schema/catalogue.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The hotel's files closed, then damaged as asked, and checked the way a program checks them
// once its login shows.
QStringList checkAfterDamaging(std::initializer_list<DbFile> damaged, RecordingMessageService& messages)
{
    HotelFixture hotel;
    const QString folder = hotel.folder();
    hotel.db().close();
    for (DbFile file : damaged)
        damageDatabasePage(QDir(folder).filePath(dbFileName(file)));

    FileDamageCheck check(folder, messages);
    // The spy must listen before start(), or a quick finish could be missed.
    QSignalSpy finished(&check, &FileDamageCheck::finished);
    QElapsedTimer started;
    started.start();
    check.start();
    EXPECT_LT(started.elapsed(), 100) << "the check runs beside the login, not before it";
    EXPECT_TRUE(finished.wait(30000));
    // After a timeout there is no signal to read, so an empty list is returned and front() is not
    // called on an empty spy.
    return finished.isEmpty() ? QStringList() : finished.front().front().toStringList();
}

}  // namespace

TEST(FileDamageCheck, NamesTheDamagedFilesOnce)
{
    SQLITE_ONLY_TEST("damaged pages of the files");
    struct Case {
        std::initializer_list<DbFile> damaged;
        QStringList names;
    };
    // The middle case damages two files and still expects a single message, which names both in
    // the order of the case.
    for (const Case& c : {Case{{DbFile::Main}, {QStringLiteral("roomdesk0615.db")}},
                          Case{{DbFile::Aux, DbFile::Revenue}, {QStringLiteral("fk.db"), QStringLiteral("rbb.db")}},
                          Case{{DbFile::Region}, {QStringLiteral("sfz.db")}}}) {
        RecordingMessageService messages;
        EXPECT_EQ(checkAfterDamaging(c.damaged, messages), c.names);
        EXPECT_EQ(messages.all, QStringList{FileDamageText::damaged(c.names)});
        EXPECT_TRUE(messages.all.front().contains(QStringLiteral("hoteldb check")));
    }
}

TEST(FileDamageCheck, SoundFilesSayNothing)
{
    RecordingMessageService messages;
    EXPECT_TRUE(checkAfterDamaging({}, messages).isEmpty());
    EXPECT_TRUE(messages.all.isEmpty());
}
