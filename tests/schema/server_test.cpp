// What the data layer does on a PostgreSQL server beside what every test checks on both
// engines: the server's layout, its write lock, its failure causes, and server.ini.
#include "schema/catalogue.h"
#include "schema/failure_cause.h"
#include "schema/schema_setup.h"
#include "schema/prepared_statement.h"
#include "schema/server_config.h"
#include "schema/server_link.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "tests/support/hotel_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

#define SERVER_ONLY_TEST()                                                    \
    do {                                                                      \
        if (!testsOnServer())                                                 \
            GTEST_SKIP() << "needs the test server (HOTEL_TEST_SERVER)";      \
    } while (false)

void writeIni(const QString& folder, const QByteArray& text)
{
    QFile file(QDir(folder).filePath(QStringLiteral("server.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(ServerConfig, IsReadFromTheServerSection)
{
    QTemporaryDir dir;
    EXPECT_FALSE(readServerConfig(dir.path()).value.has_value()) << "no server.ini: the SQLite files";
    writeIni(dir.path(), "[server]\nhost=/run/postgresql\nport=5433\ndbname=hotel\nuser=desk\nsslmode=require\n");
    const auto read = readServerConfig(dir.path());
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_TRUE(read.value.has_value());
    EXPECT_EQ(read.value->host, QStringLiteral("/run/postgresql"));
    EXPECT_EQ(read.value->port, 5433);
    EXPECT_EQ(read.value->dbname, QStringLiteral("hotel"));
    EXPECT_EQ(read.value->user, QStringLiteral("desk"));
    EXPECT_TRUE(read.value->connectOptions().contains(QStringLiteral("sslmode=require")));
}

TEST(ServerConfig, APasswordIsRefusedAndNothingIsOpened)
{
    for (const QByteArray& ini : {QByteArray("[server]\ndbname=hotel\npassword=secret\n"),
                                  QByteArray("[server]\ndbname=hotel\nPassword=\n"),
                                  QByteArray("password=secret\n[server]\ndbname=hotel\n")}) {
        SCOPED_TRACE(ini.toStdString());
        QTemporaryDir dir;
        writeIni(dir.path(), ini);
        const auto read = readServerConfig(dir.path());
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QStringLiteral("不得写入密码"))) << read.error.toStdString();
        HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("password")));
        EXPECT_EQ(db.open(), read.error);
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(db.mainDatabaseMissing());
    }
}

// A server that offers no TLS: it answers the client's request for it with "N" and hangs up.
// A client that asks for TLS only where offered would go on in the clear.
class ServerWithoutTls {
public:
    ServerWithoutTls()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_socket, 1) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            char request[8];
            if (::recv(client, request, sizeof request, MSG_WAITALL) == sizeof request)
                ::send(client, "N", 1, 0);
            ::close(client);
        });
    }
    ~ServerWithoutTls()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

TEST(ServerConfig, RequiredTlsIsNotGivenUp)
{
    ServerWithoutTls server;
    ASSERT_NE(server.port(), 0);
    QTemporaryDir dir;
    writeIni(dir.path(), QStringLiteral("[server]\nhost=127.0.0.1\nport=%1\ndbname=hotel\nuser=desk\nsslmode=require\n")
                             .arg(server.port()).toUtf8());
    HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("tls")));
    const QString error = db.open();
    EXPECT_TRUE(error.contains(QStringLiteral("SSL was required"))) << error.toStdString();
    EXPECT_FALSE(db.isOpen());
}

TEST(ServerLayout, EachFileIsASchemaOfExactTextsAndZeroForNullNumbers)
{
    SERVER_ONLY_TEST();
    HotelFixture hotel;
    const QSqlDatabase main = hotel.main();
    // Every text column compares and orders by its bytes.
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = 'roomdesk0615' "
        "AND data_type = 'text' AND collation_name IS DISTINCT FROM 'C'")).toInt(), 0);
    execOrFail(main, QStringLiteral(R"(INSERT INTO "kfztk" ("客房号") VALUES ('b'), ('B'), ('a'))"));
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT string_agg("客房号", '' ORDER BY "客房号") FROM "kfztk")")).toString(),
              QStringLiteral("Bab"));
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT COUNT(*) FROM "kfztk" WHERE "客房号" = 'A')")).toInt(), 0);
    // A NULL written to a number becomes 0, as SQLite's conflict clause makes it.
    execOrFail(main, QStringLiteral(R"(UPDATE "kfztk" SET "房间单价" = NULL, "开关" = NULL)"));
    EXPECT_EQ(scalarOrFail(main, QStringLiteral(R"(SELECT COUNT(*) FROM "kfztk" WHERE "房间单价" = 0 AND "开关" = 0)")).toInt(), 3);
    // The other files' tables live in their own schemas of the same database.
    for (DbFile file : {DbFile::Aux, DbFile::Region, DbFile::Revenue, DbFile::Targets})
        EXPECT_EQ(scalarOrFail(hotel.db().connection(file), QStringLiteral("SELECT current_database()")),
                  scalarOrFail(main, QStringLiteral("SELECT current_database()")));
    EXPECT_EQ(hotel.db().settings().driverName(), QStringLiteral("QSQLITE")) << "sj.db stays the workstation's file";
}

TEST(ServerLayout, ADroppedTriggerIsMadeAgainByTheCheck)
{
    SERVER_ONLY_TEST();
    HotelFixture hotel;
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TRIGGER "nz_kfztk" ON "kfztk")"));
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TRIGGER "bd_kfztk_update" ON "kfztk")"));
    const SchemaReport report = ensureSchema(hotel.db(), hotel.now());
    EXPECT_TRUE(report.ok()) << report.errors.join(QLatin1Char('\n')).toStdString();
    const QString mends = report.mends.join(QLatin1Char('\n'));
    EXPECT_TRUE(mends.contains(QStringLiteral("trigger nz_kfztk created"))) << mends.toStdString();
    EXPECT_TRUE(mends.contains(QStringLiteral("trigger bd_kfztk_update created"))) << mends.toStdString();
    EXPECT_EQ(ensureSchema(hotel.db(), hotel.now()).mends, QStringList());
}

// The counts behind the change stamp move once per writing transaction, however many rows it
// writes (a pass that writes thousands must not pay for each row again); the check brings an
// older function that counted each row up to date.
TEST(ServerLayout, AWritingTransactionMovesTheChangeCountsOnce)
{
    SERVER_ONLY_TEST();
    HotelFixture hotel;
    const QSqlDatabase db = hotel.main();
    execOrFail(db, QStringLiteral(R"(CREATE OR REPLACE FUNCTION "bd_kfztk"() RETURNS trigger LANGUAGE plpgsql
        SET search_path FROM CURRENT AS $$ BEGIN
        UPDATE "bdjs" SET "变动" = "变动" + 1 WHERE "表名" = 'kfztk'; RETURN NULL; END $$)"));
    const SchemaReport report = ensureSchema(hotel.db(), hotel.now());
    EXPECT_TRUE(report.mends.join(QLatin1Char('\n')).contains(QStringLiteral("function of trigger bd_kfztk_insert replaced")))
        << report.mends.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ensureSchema(hotel.db(), hotel.now()).mends, QStringList());

    const auto count = [&db](const char* table) {
        return scalarOrFail(db, QStringLiteral(R"(SELECT "变动" FROM "bdjs" WHERE "表名" = ?)"), {QString::fromUtf8(table)})
            .toLongLong();
    };
    const qint64 rooms = count("kfztk");
    const qint64 all = count("*");
    {
        TransactionGuard tx(db);
        ASSERT_TRUE(tx.begun());
        for (int i = 0; i < 5; ++i)
            execOrFail(db, QStringLiteral(R"(INSERT INTO "kfztk" ("客房号") VALUES (?))"), {QString::number(800 + i)});
        execOrFail(db, QStringLiteral(R"(UPDATE "kfztk" SET "房间单价" = "房间单价" + 1)"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(count("kfztk"), rooms + 1);
    EXPECT_EQ(count("*"), all + 1);
    // The next writing transaction moves them again, also one of a single statement.
    execOrFail(db, QStringLiteral(R"(DELETE FROM "kfztk" WHERE "客房号" = '800')"));
    EXPECT_EQ(count("kfztk"), rooms + 2);
    EXPECT_EQ(count("*"), all + 2);
}

// The server ends the main connection's session, as a restart of the server or a broken network
// does; the connection learns of it at its next statement.
void breakLink(HotelFixture& hotel)
{
    const QString pid = scalarOrFail(hotel.main(), QStringLiteral("SELECT pg_backend_pid()")).toString();
    const QString other = HotelDb::uniqueTag(QStringLiteral("terminator"));
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, other), QString());
    execOrFail(QSqlDatabase::database(other, false), QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    closeSqliteConnection(other);
}

// The failures a server gives, each forced on a fresh database, and the cause line they get.
class ServerFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsOnServer())
            GTEST_SKIP() << "needs the test server (HOTEL_TEST_SERVER)";
    }

    QString failedWrite() { return runSql(hotel.main(), QStringLiteral(R"(INSERT INTO "kfztktj" ("房间数") VALUES (?))"), {1}).error; }
    // The server's own error, raised with its code where the real cause cannot be made on demand.
    QString raised(const char* code)
    {
        return runSql(hotel.main(), QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'forced' USING ERRCODE = '%1'; END $$")
                                        .arg(QLatin1String(code))).error;
    }

    HotelFixture hotel;
};

TEST_F(ServerFailures, EachNamesItsCause)
{
    struct Case {
        const char* name;
        std::function<QString()> force;
        const char* cause;
    };
    const Case cases[] = {
        {"lock timeout", [&] {
             OtherProgramLock other(hotel.db());
             TransactionGuard tx(hotel.main());
             return tx.error();
         }, "原因：数据库文件正被其他程序使用"},
        {"read-only", [&] {
             execOrFail(hotel.main(), QStringLiteral("SET default_transaction_read_only = on"));
             const QString error = failedWrite();
             execOrFail(hotel.main(), QStringLiteral("SET default_transaction_read_only = off"));
             return error;
         }, "原因：数据库文件为只读"},
        {"disk full", [&] { return raised("53100"); }, "原因：磁盘已满"},
        {"data corrupted", [&] { return raised("XX001"); }, "原因：数据库文件已损坏"},
        {"index corrupted", [&] { return raised("XX002"); }, "原因：数据库文件已损坏"},
        {"connection lost", [&] {
             breakLink(hotel);
             return failedWrite();
         }, "原因：与数据库服务器的连接已断开"},
        {"typed data", [&] { return runSql(hotel.main(), R"(INSERT INTO "missing" ("x") VALUES (1))").error; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = c.force();
        ASSERT_FALSE(error.isEmpty());
        EXPECT_EQ(databaseFailureCause(error), QString::fromUtf8(c.cause)) << error.toStdString();
    }
}

// A broken link is opened again by the next statement outside a transaction; inside one, the
// transaction's statements fail with it and nothing of it lands.
TEST_F(ServerFailures, ABrokenLinkIsOpenedAgainOutsideATransactionOnly)
{
    const auto rooms = [&] { return scalarOrFail(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj")").toInt(); };
    const int before = rooms();

    // Idle: the next read runs on a new link.
    breakLink(hotel);
    const SqlResult read = runSql(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj")");
    EXPECT_EQ(read.error, QString());
    EXPECT_EQ(reopenCount(hotel.main()), 1);

    // In a transaction: the row written before the break is gone, the later statements and the
    // commit fail, and the next transaction opens the link again and commits.
    {
        TransactionGuard tx(hotel.main());
        ASSERT_TRUE(tx.begun()) << tx.error().toStdString();
        EXPECT_EQ(failedWrite(), QString());
        breakLink(hotel);
        EXPECT_TRUE(isLostConnection(failedWrite()));
        EXPECT_TRUE(isLostConnection(runSql(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj")").error));
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(rooms(), before);
    {
        TransactionGuard tx(hotel.main());
        ASSERT_TRUE(tx.begun()) << tx.error().toStdString();
        EXPECT_EQ(failedWrite(), QString());
        EXPECT_TRUE(tx.commit()) << tx.error().toStdString();
    }
    EXPECT_EQ(rooms(), before + 1);

    // A write outside a transaction is not repeated: whether the first one landed is unknown.
    breakLink(hotel);
    EXPECT_TRUE(isLostConnection(failedWrite()));
    EXPECT_EQ(rooms(), before + 1);

    // A statement prepared on the old link is prepared again on the new one.
    PreparedStatement count(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj" WHERE "房间数" = ?)");
    ASSERT_EQ(count.run({1}).error, QString());
    breakLink(hotel);
    EXPECT_TRUE(serverReachable(hotel.main()));
    const Result<int> again = count.run({1});
    EXPECT_EQ(again.error, QString());
}
