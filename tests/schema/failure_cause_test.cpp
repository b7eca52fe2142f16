/*
 * Makes SQLite fail for real in several ways and checks which cause is named from the driver's
 * error text. ForcedFailure prepares a small database file, and each of its failure methods brings
 * about one failure and returns the text. The parameter table pairs such a method with the
 * expected cause, empty where none should be named. The single test body then checks the cause and
 * both ways of joining it with a message.
 */
#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Ends in line breaks already, so the cause can be appended directly and still starts on a line of
// its own.
const QString kShown = QStringLiteral("数据有错，续费失败，请检查所录入的数据是否有误并重新进行续费！\n\r\n\r");
constexpr auto kAddRow = R"(INSERT INTO "t" ("x") VALUES (?))";

// A file of a few pages on a connection with the programs' settings, and the driver's text of
// one write made to fail the way the case forces it.
class ForcedFailure {
public:
    // 40 rows of 200 characters are 8000 bytes of text, more than one page of SQLite's default
    // 4096, so the table spreads over several pages and there is one to damage.
    ForcedFailure()
    {
        path = dir.path() + QStringLiteral("/forced.db");
        EXPECT_EQ(openSqliteConnection(path, kName), QString());
        runSql(db(), QStringLiteral(R"(CREATE TABLE "t" ("x" TEXT))"));
        for (int i = 0; i < 40; ++i)
            runSql(db(), kAddRow, {QString(200, QLatin1Char('a' + i % 26))});
    }
    // Closes both names whichever case ran. The body runs before the members are destroyed, so the
    // files are closed by the time QTemporaryDir deletes them.
    ~ForcedFailure()
    {
        closeSqliteConnection(kName);
        closeSqliteConnection(kOther);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(kName, false); }

    QString diskFull()
    {
        // The checkpoint moves the log into the file first. The page limit is then set to the
        // present size, so a row of 20000 characters, about five pages of 4096 bytes, finds no
        // room.
        runSql(db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const int pages = queryScalar(db(), QStringLiteral("PRAGMA page_count"), "page_count").value.toInt();
        runSql(db(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        return runSql(db(), kAddRow, {QString(20000, QLatin1Char('z'))}).error;
    }
    QString lockedByAnother()
    {
        EXPECT_EQ(openSqliteConnection(path, kOther), QString());
        EXPECT_TRUE(runSql(QSqlDatabase::database(kOther, false), QStringLiteral("BEGIN EXCLUSIVE")).ok());
        // The other connection keeps its exclusive lock until the destructor, so waiting longer
        // would not help; 100 ms keeps the test short.
        runSql(db(), QStringLiteral("PRAGMA busy_timeout = 100"));
        return runSql(db(), QStringLiteral("BEGIN IMMEDIATE")).error;
    }
    QString damagedPage()
    {
        // Closing the last connection writes the log back into the file and drops the cached
        // pages. Otherwise SQLite could go on reading good copies and never meet the damage.
        closeSqliteConnection(kName);
        damageDatabasePage(path, 2);
        EXPECT_EQ(openSqliteConnection(path, kName), QString());
        // Both errors are joined, so the text is there whether the read or the write comes upon
        // the damaged page.
        return runSql(db(), QStringLiteral(R"(SELECT "x" FROM "t")")).error + runSql(db(), kAddRow, {1}).error;
    }
    QString readOnly()
    {
        // Set up through Qt directly, since the connection needs the read-only option. Using
        // kOther leaves the closing to the destructor.
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kOther);
        reader.setDatabaseName(path);
        reader.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(reader.open());
        return runSql(reader, kAddRow, {1}).error;
    }
    // A missing table is a mistake in the statement, not a state of the file, so no cause is
    // expected for it.
    QString otherError() { return runSql(db(), R"(INSERT INTO "missing" ("x") VALUES (1))").error; }

private:
    static inline const QString kName = QStringLiteral("forced-failure");
    static inline const QString kOther = QStringLiteral("forced-failure-other");
    QTemporaryDir dir;
    QString path;
};

struct CauseCase {
    const char* name;
    // A pointer to the member function that forces the failure; the test calls it on a fresh
    // ForcedFailure.
    QString (ForcedFailure::*force)();
    QString cause;
};

class FailureCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FailureCauses, NameTheCauseAfterThePartsTextAndBeforeTheDriversText)
{
    SQLITE_ONLY_TEST("SQLite's messages on a file of its own (the server's: ServerFailures)");
    ForcedFailure forced;
    const QString error = (forced.*GetParam().force)();
    ASSERT_FALSE(error.isEmpty());

    EXPECT_EQ(databaseFailureCause(error), GetParam().cause) << error.toStdString();
    // Without a known cause the part's message stays as it was and the driver's text is left out
    // of it; databaseFailureText still shows that text.
    if (GetParam().cause.isEmpty()) {
        EXPECT_EQ(withFailureCause(kShown, error), kShown);
        EXPECT_EQ(databaseFailureText(error), QStringLiteral("数据库操作失败：") + error);
    } else {
        // The order differs between the two: here the cause comes before the driver's text, in
        // databaseFailureText after it.
        EXPECT_EQ(withFailureCause(kShown, error), kShown + GetParam().cause + QLatin1Char('\n') + error);
        EXPECT_EQ(databaseFailureText(error), QStringLiteral("数据库操作失败：") + error + QLatin1Char('\n') +
                                                   GetParam().cause);
    }
}

// The last argument names each case after its first field, so those names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Forced, FailureCauses,
    ::testing::Values(CauseCase{"diskFull", &ForcedFailure::diskFull, QStringLiteral("原因：磁盘已满")},
                      CauseCase{"lockedByAnother", &ForcedFailure::lockedByAnother,
                                QStringLiteral("原因：数据库文件正被其他程序使用")},
                      CauseCase{"damagedPage", &ForcedFailure::damagedPage, QStringLiteral("原因：数据库文件已损坏")},
                      CauseCase{"readOnly", &ForcedFailure::readOnly, QStringLiteral("原因：数据库文件为只读")},
                      CauseCase{"typedDataOrCode", &ForcedFailure::otherError, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
