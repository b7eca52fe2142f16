#pragma once
// Fresh databases in a temporary folder, made by the programs' own create code.

#include "schema/database.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

// The tests run on SQLite files, or, when HOTEL_TEST_SERVER names the Unix-socket folder of a
// PostgreSQL server (scripts/test_server.sh starts one), on a fresh server database per fixture.
bool testsOnServer();
// The server's socket folder (empty: none), and its database of that name as a server.ini names it,
// reached as the role the server was made with.
QString testServerFolder();
ServerConfig testServer(const QString& dbname);
// A test of SQLite's own behaviour (pragmas, damaged pages, WAL, file modes) runs on files only.
#define SQLITE_ONLY_TEST(why)                                                     \
    do {                                                                          \
        if (testsOnServer())                                                      \
            GTEST_SKIP() << "SQLite's own: " << why;                              \
    } while (false)

// A fresh database on the test server, named in the folder's server.ini, dropped at scope end;
// nothing when the tests run on files. Given a time, it holds an empty hotel made then (the
// folder's create or open makes the workstation's own sj.db beside it); else no hotel at all.
class TestServerDatabase {
public:
    explicit TestServerDatabase(const QString& folder, const std::optional<QDateTime>& hotelMadeAt = std::nullopt);
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    // The server's name of the database; empty on files.
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

class HotelFixture {
public:
    // SampleHotel: the sample's rooms, types and operators; tests make their own signing units
    // and member cards.
    enum class Content { Empty, SampleHotel };

    explicit HotelFixture(Content content = Content::Empty,
                          const QString& now = QStringLiteral("2024-03-01 14:00:00"));
    ~HotelFixture();

    HotelDb& db() { return *m_db; }
    QSqlDatabase main() const { return m_db->main(); }
    QString folder() const { return m_dir.path(); }
    const QDateTime& now() const { return m_now; }

private:
    QTemporaryDir m_dir;
    QDateTime m_now;
    TestServerDatabase m_server;
    std::unique_ptr<HotelDb> m_db;
};

// Opens a connection of another program to one of the hotel's databases (a file or the
// server's schema) under the name; the error text, empty on success. closeSqliteConnection ends it.
QString openSecondConnection(const HotelDb& db, DbFile file, const QString& name);

// Runs a statement that must succeed in a test; fails the test with the driver's text.
QSqlQuery execOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// First value of the first row.
QVariant scalarOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Every row, as column name -> value.
std::vector<QVariantMap> rowsOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Writes garbage over one page of a closed SQLite file, as a failing disk leaves it: by default
// its last page (a table's), so that the file still opens; page 1 from the end of the header.
void damageDatabasePage(const QString& path, int page = 0);

// Another program holding the main file's write lock (BEGIN EXCLUSIVE on a connection of its
// own; on a server, the main database's write lock) while this one waits only 100 ms for it;
// released, and the wait restored, at scope end.
class OtherProgramLock {
public:
    explicit OtherProgramLock(HotelDb& db);
    ~OtherProgramLock();
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

private:
    QSqlDatabase m_main;
    QString m_name;
};

// The cause line of a write that waited for OtherProgramLock in vain: on files the file in use,
// on a server another workstation or program writing.
QString otherProgramLockCause(const QSqlDatabase& db);
