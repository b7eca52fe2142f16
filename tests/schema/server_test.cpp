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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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

// A listening socket on 127.0.0.1 at a free port; -1 when none could be had.
int listenOnLoopback(int& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 16) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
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
    EXPECT_EQ(databaseFailureCause(error), QStringLiteral("原因：server.ini 要求加密连接，但数据库服务器未开启 TLS"));
    EXPECT_FALSE(db.isOpen());
}

// A role of the test server that logs in by password over TCP, and a password file (PGPASSFILE,
// read by libpq) that holds a wrong one for it; both gone at scope end.
class WrongPassword {
public:
    WrongPassword()
        : m_role(QStringLiteral("hotel_password_%1").arg(QCoreApplication::applicationPid())),
          m_passFile(m_dir.filePath(QStringLiteral("pgpass"))), m_before(qgetenv("PGPASSFILE"))
    {
        admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right'").arg(m_role));
        QFile file(m_passFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("*:*:*:%1:wrong\n").arg(m_role).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", m_passFile.toLocal8Bit());
    }
    ~WrongPassword()
    {
        if (m_before.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", m_before);
        admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role));
    }
    const QString& role() const { return m_role; }

private:
    static void admin(const QString& statement)
    {
        const QString name = HotelDb::uniqueTag(QStringLiteral("role-admin"));
        ASSERT_EQ(openServerConnection(testServer(QStringLiteral("postgres")), QStringLiteral("public"), false, name),
                  QString());
        execOrFail(QSqlDatabase::database(name, false), statement);
        closeSqliteConnection(name);
    }

    QTemporaryDir m_dir;
    QString m_role;
    QString m_passFile;
    QByteArray m_before;
};

// A connect that fails names what to look at: the login, the database's name, the server's
// address, as libpq tells it (a failed connect comes with no code).
TEST(ServerConfig, AFailedConnectNamesItsCause)
{
    const char* const refused =
        "原因：数据库服务器拒绝登录，请检查 server.ini 中的用户名及密码文件（~/.pgpass 或 PGPASSFILE）中的密码";
    const char* const noAnswer = "原因：数据库服务器无应答，请检查服务器地址、端口及防火墙";
    int closedPort = 0;
    ::close(listenOnLoopback(closedPort));
    QTemporaryDir noServer;  // a socket folder where no server listens
    const auto overTls = [](const QString& user) {
        ServerConfig config = testServer(QStringLiteral("postgres"));
        config.host = QStringLiteral("127.0.0.1");
        config.port = qEnvironmentVariableIntValue("HOTEL_TEST_SERVER_TLS_PORT");
        config.user = user;
        config.sslmode = QStringLiteral("require");
        return config;
    };
    struct Case {
        const char* name;
        bool onTestServer;
        std::function<ServerConfig()> config;
        const char* cause;
    };
    std::unique_ptr<WrongPassword> wrongPassword;
    const Case cases[] = {
        {"wrong password", true, [&] {
             wrongPassword = std::make_unique<WrongPassword>();
             return overTls(wrongPassword->role());
         }, refused},
        {"unknown role", true, [] {
             ServerConfig config = testServer(QStringLiteral("postgres"));
             config.user = QStringLiteral("no_such_role");
             return config;
         }, refused},
        {"unknown database", true, [] { return testServer(QStringLiteral("no_such_hotel")); },
         "原因：server.ini 中指定的数据库在服务器上不存在"},
        {"no server on the socket", false, [&] {
             ServerConfig config = testServer(QStringLiteral("hotel"));
             config.host = noServer.path();
             return config;
         }, noAnswer},
        {"port closed", false, [&] {
             ServerConfig config = testServer(QStringLiteral("hotel"));
             config.host = QStringLiteral("127.0.0.1");
             config.port = closedPort;
             return config;
         }, noAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onTestServer && (!testsOnServer() || qEnvironmentVariableIntValue("HOTEL_TEST_SERVER_TLS_PORT") == 0))
            continue;
        QTemporaryDir dir;
        ASSERT_EQ(writeServerConfig(dir.path(), c.config()), QString());
        HotelDb db(dir.path(), HotelDb::uniqueTag(QStringLiteral("connect")));
        const QString error = db.open();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(databaseFailureCause(error), QString::fromUtf8(c.cause)) << error.toStdString();
        wrongPassword.reset();
    }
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

// Between the program and the server's TCP port: passes every byte both ways, and on cut()
// closes every link through it at once without a word to either side, as a network that goes
// away or a server that restarts leaves a connection. The server then sees its client gone;
// the shared test server goes on serving the other tests.
class LinkCutter {
public:
    explicit LinkCutter(int serverPort) : m_serverPort(serverPort)
    {
        m_listener = listenOnLoopback(m_port);
        if (m_listener < 0 || ::pipe(m_wake) != 0)
            return;
        m_thread = std::thread([this] { run(); });
    }
    ~LinkCutter()
    {
        if (m_thread.joinable()) {
            request(Stop);
            m_thread.join();
        }
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    int port() const { return m_port; }
    void cut() { request(Cut); }

private:
    enum Request : char { Cut = 'c', Stop = 's' };

    // Asks the pump and waits until it has done it.
    void request(Request what)
    {
        std::unique_lock lock(m_mutex);
        const int done = m_done;
        const char byte = what;
        if (::write(m_wake[1], &byte, 1) != 1)
            return;
        m_doneChanged.wait(lock, [&] { return m_done != done; });
    }
    void acknowledge()
    {
        std::lock_guard lock(m_mutex);
        ++m_done;
        m_doneChanged.notify_all();
    }
    void closeAll()
    {
        for (const auto& [client, server] : m_links) {
            ::close(client);
            ::close(server);
        }
        m_links.clear();
    }
    void accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(m_serverPort));
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        m_links.emplace_back(client, server);
    }
    // Moves what arrived on one side to the other; false when either side is done.
    static bool pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t read = ::recv(from, buffer, sizeof buffer, 0);
        if (read <= 0)
            return false;
        for (ssize_t sent = 0; sent < read;) {
            const ssize_t n = ::send(to, buffer + sent, size_t(read - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    void run()
    {
        for (;;) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto& [client, server] : m_links) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents) {
                char what = 0;
                if (::read(m_wake[0], &what, 1) == 1) {
                    closeAll();
                    acknowledge();
                    if (what == Stop)
                        return;
                    continue;
                }
            }
            if (fds[1].revents)
                accept();
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < (fds.size() - 2) / 2; ++i) {
                const auto [client, server] = m_links[i];
                const bool ok = (!fds[2 + 2 * i].revents || pass(client, server))
                    && (!fds[3 + 2 * i].revents || pass(server, client));
                if (ok) {
                    kept.emplace_back(client, server);
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
            // Links accepted in this round come after the polled ones.
            kept.insert(kept.end(), m_links.begin() + (fds.size() - 2) / 2, m_links.end());
            m_links = kept;
        }
    }

    int m_serverPort;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::vector<std::pair<int, int>> m_links;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    int m_done = 0;
    std::thread m_thread;
};

// How the program reaches the server: the Unix socket, or TCP with TLS required (sslmode=require,
// the workstations' setting) through a LinkCutter.
enum class Link { Socket, Tls };

void PrintTo(Link link, std::ostream* out)
{
    *out << (link == Link::Socket ? "the socket" : "TCP with TLS");
}

// The failures a server gives, each forced on a fresh database, and the cause line they get.
class ServerFailures : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        if (!testsOnServer())
            GTEST_SKIP() << "needs the test server (HOTEL_TEST_SERVER)";
        if (GetParam() == Link::Socket)
            return;
        const int tlsPort = qEnvironmentVariableIntValue("HOTEL_TEST_SERVER_TLS_PORT");
        if (tlsPort == 0)
            GTEST_SKIP() << "needs the test server's TLS port (HOTEL_TEST_SERVER_TLS_PORT)";
        m_cutter = std::make_unique<LinkCutter>(tlsPort);
        ASSERT_NE(m_cutter->port(), 0);
        const auto read = readServerConfig(hotel.folder());
        ASSERT_TRUE(read.ok() && read.value) << read.error.toStdString();
        ServerConfig config = *read.value;
        config.host = QStringLiteral("127.0.0.1");
        config.port = m_cutter->port();
        config.sslmode = QStringLiteral("require");
        ASSERT_EQ(writeServerConfig(hotel.folder(), config), QString());
        hotel.db().close();
        ASSERT_EQ(hotel.db().open(), QString());
        ASSERT_TRUE(scalarOrFail(hotel.main(), QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"))
                        .toBool());
    }

    // The main connection's link breaks, as a restart of the server or a broken network does;
    // the connection learns of it at its next statement. On the socket the server ends the
    // session; over TCP the link is cut under both sides.
    void breakLink()
    {
        if (m_cutter) {
            m_cutter->cut();
            return;
        }
        const QString pid = scalarOrFail(hotel.main(), QStringLiteral("SELECT pg_backend_pid()")).toString();
        const QString other = HotelDb::uniqueTag(QStringLiteral("terminator"));
        ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, other), QString());
        execOrFail(QSqlDatabase::database(other, false), QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        closeSqliteConnection(other);
    }

    QString failedWrite() { return runSql(hotel.main(), QStringLiteral(R"(INSERT INTO "kfztktj" ("房间数") VALUES (?))"), {1}).error; }
    // The server's own error, raised with its code where the real cause cannot be made on demand.
    QString raised(const char* code)
    {
        return runSql(hotel.main(), QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'forced' USING ERRCODE = '%1'; END $$")
                                        .arg(QLatin1String(code))).error;
    }

    HotelFixture hotel;
    std::unique_ptr<LinkCutter> m_cutter;
};

INSTANTIATE_TEST_SUITE_P(Over, ServerFailures, ::testing::Values(Link::Socket, Link::Tls),
                         [](const auto& info) { return info.param == Link::Socket ? "Socket" : "Tls"; });

TEST_P(ServerFailures, EachNamesItsCause)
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
         }, "原因：另一工作站或程序正在写入数据库，请稍后重试"},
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
             breakLink();
             return failedWrite();
         }, "原因：与数据库服务器的连接已断开"},
        {"connection lost on a read", [&] {
             // In a transaction, where the read is not run again on a new link.
             TransactionGuard tx(hotel.main());
             breakLink();
             return runSql(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj")").error;
         }, "原因：与数据库服务器的连接已断开"},
        {"typed data", [&] { return runSql(hotel.main(), R"(INSERT INTO "missing" ("x") VALUES (1))").error; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = c.force();
        ASSERT_FALSE(error.isEmpty());
        EXPECT_EQ(databaseFailureCause(error), QString::fromUtf8(c.cause)) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << "one line, as SQLite's: " << error.toStdString();
    }
    // The server's primary message and its code, without the lines of detail after it.
    EXPECT_EQ(raised("P0001"), QStringLiteral("forced (P0001)"));
}

// A broken link is opened again by the next statement outside a transaction; inside one, the
// transaction's statements fail with it and nothing of it lands.
TEST_P(ServerFailures, ABrokenLinkIsOpenedAgainOutsideATransactionOnly)
{
    const auto rooms = [&] { return scalarOrFail(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj")").toInt(); };
    const int before = rooms();

    // Idle: the next read runs on a new link.
    breakLink();
    const SqlResult read = runSql(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj")");
    EXPECT_EQ(read.error, QString());
    EXPECT_EQ(reopenCount(hotel.main()), 1);

    // In a transaction: the row written before the break is gone, the later statements and the
    // commit fail, and the next transaction opens the link again and commits.
    {
        TransactionGuard tx(hotel.main());
        ASSERT_TRUE(tx.begun()) << tx.error().toStdString();
        EXPECT_EQ(failedWrite(), QString());
        breakLink();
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

    // Idle again: BEGIN finds the link broken and runs again on a new one.
    breakLink();
    {
        TransactionGuard tx(hotel.main());
        ASSERT_TRUE(tx.begun()) << tx.error().toStdString();
        EXPECT_EQ(failedWrite(), QString());
        EXPECT_TRUE(tx.commit()) << tx.error().toStdString();
    }
    EXPECT_EQ(rooms(), before + 2);
    EXPECT_EQ(reopenCount(hotel.main()), 3);

    // A write outside a transaction is not repeated: whether the first one landed is unknown.
    breakLink();
    EXPECT_TRUE(isLostConnection(failedWrite()));
    EXPECT_EQ(rooms(), before + 2);

    // A statement prepared on the old link is prepared again on the new one.
    PreparedStatement count(hotel.main(), R"(SELECT COUNT(*) FROM "kfztktj" WHERE "房间数" = ?)");
    ASSERT_EQ(count.run({1}).error, QString());
    breakLink();
    EXPECT_TRUE(serverReachable(hotel.main()));
    const Result<int> again = count.run({1});
    EXPECT_EQ(again.error, QString());
}
