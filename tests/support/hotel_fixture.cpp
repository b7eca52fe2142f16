/*
 * Gives each test a hotel of its own: SQLite files in a temporary folder or, when
 * HOTEL_TEST_SERVER is set, a PostgreSQL database cloned from a shared template. The server
 * database and its config file are made before HotelDb opens the folder, so one fixture serves
 * both engines. Tests write SQL in SQLite's dialect; execOrFail, which scalarOrFail and rowsOrFail
 * also go through, rewrites it for a server. The other helpers open a second connection, damage a
 * database page or hold a write lock as another program would.
 */
#include "tests/support/hotel_fixture.h"

#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "tools/hoteldb/sample_hotel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <QSqlRecord>
#include <gtest/gtest.h>

// The role initdb made the test server's superuser with (scripts/test_server.sh).
constexpr const char* kTestServerUser = "hotel";

QString testServerFolder()
{
    // An unset variable reads as an empty string, which testsOnServer() takes to mean SQLite.
    return qEnvironmentVariable("HOTEL_TEST_SERVER");
}

ServerConfig testServer(const QString& dbname)
{
    ServerConfig config;
    // A host that begins with a slash is read by libpq as the folder of a Unix socket, so the
    // connection doesn't go over TCP.
    config.host = testServerFolder();
    config.dbname = dbname;
    config.user = QString::fromLatin1(kTestServerUser);
    return config;
}

namespace {

// A connection to the server's maintenance database for making and dropping test databases.
class MaintenanceConnection {
public:
    MaintenanceConnection() : m_name(HotelDb::uniqueTag(QStringLiteral("test-server")))
    {
        const QString error = openServerConnection(testServer(QStringLiteral("postgres")), QStringLiteral("public"),
                                                   false, m_name);
        EXPECT_EQ(error, QString()) << "the test server at " << testServerFolder().toStdString();
    }
    ~MaintenanceConnection() { closeSqliteConnection(m_name); }

    // Gives the first column of the first row, or an invalid QVariant when there is none. No
    // transaction is opened around the statement, since PostgreSQL refuses CREATE DATABASE and
    // DROP DATABASE inside one.
    QVariant run(const QString& statement, const QVariantList& values = {})
    {
        SqlResult result = runSql(QSqlDatabase::database(m_name, false), statement, values);
        EXPECT_TRUE(result.ok()) << statement.toStdString() << ": " << result.error.toStdString();
        return result.query.next() ? result.query.value(0) : QVariant();
    }

private:
    QString m_name;
};

// Every fixture of a run with the same clock starts from one hotel made once: a database made
// from a template is far quicker than the hotel's tables made one by one. The template's name
// tells the test binary and the clock, so a rebuilt binary with other tables makes a new one.
QString hotelTemplate(MaintenanceConnection& server, const QDateTime& now)
{
    const QFileInfo binary(QCoreApplication::applicationFilePath());
    const QByteArray key = (binary.filePath() + binary.lastModified().toString(Qt::ISODateWithMs) +
                            DateTimeText::format(now)).toUtf8();
    // The seed is fixed at 0 so that each process computes the same name from the same key. Hex
    // digits padded to 16 give a lower-case name that needs no quotes in the statements below.
    const QString name = QStringLiteral("hotel_template_%1").arg(qHash(key, 0), 16, 16, QLatin1Char('0'));
    // Two test processes wanting the same template: one makes it, the other waits for it.
    server.run(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {name});
    if (server.run(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {name}).toInt() == 0) {
        // Built under another name and renamed last: a process that dies halfway leaves a
        // _building database, which the next one drops, and not a half-made template that the
        // count above would accept. The advisory lock goes with the dead process's session.
        const QString building = name + QStringLiteral("_building");
        server.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        server.run(QStringLiteral("CREATE DATABASE %1").arg(building));
        QTemporaryDir folder;
        EXPECT_EQ(writeServerConfig(folder.path(), testServer(building)), QString());
        {
            // The block ends HotelDb before the rename, as PostgreSQL won't rename a database that
            // still has sessions.
            HotelDb db(folder.path(), HotelDb::uniqueTag(QStringLiteral("template")));
            const SchemaReport report = createHotelDatabases(db, now);
            EXPECT_TRUE(report.ok()) << report.errors.join(QLatin1Char('\n')).toStdString();
        }
        server.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
    server.run(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {name});
    return name;
}

}  // namespace

bool testsOnServer()
{
    return !testServerFolder().isEmpty();
}

TestServerDatabase::TestServerDatabase(const QString& folder, const std::optional<QDateTime>& hotelMadeAt)
{
    // In a SQLite run m_name stays empty, which tells the destructor that there is nothing to
    // drop.
    if (!testsOnServer())
        return;
    static std::atomic<int> counter{0};
    // Process ID and counter keep databases in use at the same time apart. Process IDs come round
    // again, so a leftover of the same name from a killed run is dropped before the new one is
    // made.
    m_name = QStringLiteral("hotel_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    MaintenanceConnection server;
    // Without a clock the database starts from template1, PostgreSQL's own default, and has no
    // hotel in it.
    const QString from = hotelMadeAt ? hotelTemplate(server, *hotelMadeAt) : QStringLiteral("template1");
    server.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    // FILE_COPY copies the template's files whole instead of writing each block to the log. The
    // server refuses to clone a template that another session is connected to.
    server.run(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_name, from));
    EXPECT_EQ(writeServerConfig(folder, testServer(m_name)), QString());
}

TestServerDatabase::~TestServerDatabase()
{
    // FORCE ends sessions that are still connected, which would otherwise make the drop fail.
    if (!m_name.isEmpty())
        MaintenanceConnection().run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

// Members are initialised in the order of their declaration, and these depend on it: m_server
// needs m_dir and m_now, and m_db must find the config that m_server wrote. The text in now has to
// parse, since the optional is dereferenced unchecked.
HotelFixture::HotelFixture(Content content, const QString& now)
    : m_now(*DateTimeText::parse(now)),
      m_server(m_dir.path(), m_now),
      m_db(std::make_unique<HotelDb>(m_dir.path(), HotelDb::uniqueTag(QStringLiteral("fixture"))))
{
    const SchemaReport report = createHotelDatabases(*m_db, m_now);
    EXPECT_TRUE(report.ok()) << report.errors.join(QLatin1Char('\n')).toStdString();
    if (content == Content::SampleHotel) {
        const SampleResult sample = addSampleHotel(*m_db, SampleExtras::None);
        EXPECT_TRUE(sample.added) << sample.text.toStdString();
    }
}

HotelFixture::~HotelFixture()
{
    // Goes first, while the folder and the server database it uses still exist.
    m_db.reset();
}

QString openSecondConnection(const HotelDb& db, DbFile file, const QString& name)
{
    // A file that isn't kept on the server is opened from disk even when a server is in use. The
    // result is the error text, empty on success.
    if (db.server() && isServerFile(DbEngine::Server, file))
        return openServerConnection(*db.server(), serverSchemaName(file), false, name);
    return openSqliteConnection(db.filePath(file), name);
}

namespace {

// The tests force failures with SQLite's triggers; on a server the same trigger is a PL/pgSQL
// function and its trigger, and dropping one names its table.
QString onTestServer(const QSqlDatabase& db, const QString& sql)
{
    // The captures are 1 the name, 2 BEFORE or AFTER, 3 the event with its optional column, 4 the
    // table, 5 the WHEN condition and 6 the body between BEGIN and the last END.
    static const QRegularExpression create(
        QStringLiteral(R"re(^\s*CREATE\s+(?:TEMP\s+)?TRIGGER\s+"?(\w+)"?\s+(BEFORE|AFTER)\s+(INSERT|DELETE|UPDATE(?:\s+OF\s+\S+)?)\s+)re"
                       R"re(ON\s+"?(\w+)"?\s*(?:WHEN\s+(.*?))?\s*BEGIN\s+(.*?)\s*END\s*$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression drop(QStringLiteral(R"re(^\s*DROP TRIGGER\s+"?(\w+)"?\s*$)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression raise(QStringLiteral(R"re(SELECT\s+RAISE\s*\(\s*ABORT\s*,\s*('[^']*')\s*\))re"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch trigger = create.match(sql); trigger.hasMatch()) {
        const QString name = trigger.captured(1);
        QString body = trigger.captured(6);
        // RAISE(ABORT, 'x') becomes RAISE EXCEPTION 'x', which makes the statement fail in the
        // same way.
        body.replace(raise, QStringLiteral("RAISE EXCEPTION \\1"));
        // A trigger without WHEN fires for each row, hence TRUE. COALESCE turns a NULL condition
        // into FALSE, because SQLite doesn't fire on NULL either.
        const QString when = trigger.captured(5).isEmpty() ? QStringLiteral("TRUE") : trigger.captured(5);
        // A BEFORE trigger that returns NULL would silently skip the row, so a delete returns OLD
        // and the other events NEW. One arg() call fills all the places in a single pass, so a %1
        // inside the test's own body stays as written.
        return QStringLiteral("CREATE FUNCTION \"%1_test\"() RETURNS trigger LANGUAGE plpgsql AS $test$ BEGIN "
                              "IF COALESCE((%2), FALSE) THEN %3 END IF; "
                              "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $test$; "
                              "CREATE TRIGGER \"%1\" %4 %5 ON \"%6\" FOR EACH ROW EXECUTE FUNCTION \"%1_test\"()")
            .arg(name, when, body, trigger.captured(2), trigger.captured(3), trigger.captured(4));
    }
    // SQLite's rowid is the table's row key.
    static const QRegularExpression rowid(QStringLiteral(R"re(FROM\s+"(\w+)"\s+ORDER BY rowid\s*$)re"));
    // Only an ORDER BY rowid that closes the statement is rewritten, and the key column is looked
    // up as for a main database table.
    if (const QRegularExpressionMatch ordered = rowid.match(sql); ordered.hasMatch()) {
        QString keyed = sql;
        return keyed.replace(ordered.capturedStart(0), ordered.capturedLength(0),
                             QStringLiteral("FROM \"%1\" ORDER BY %2")
                                 .arg(ordered.captured(1), quoteIdentifier(rowKeyColumn(DbFile::Main, ordered.captured(1)))));
    }
    // SQLite's blob literal is the server's bit string: a picture's bytes are a bytea.
    static const QRegularExpression blob(QStringLiteral(R"re((?<![\w])X'([0-9A-Fa-f]*)')re"));
    if (sql.contains(blob)) {
        QString bytes = sql;
        // X'0AFF' becomes '\x0AFF'::bytea. The pattern wants a capital X before the quote, so
        // replaced text can't match again and the loop ends.
        for (QRegularExpressionMatch match = blob.match(bytes); match.hasMatch(); match = blob.match(bytes))
            bytes.replace(match.capturedStart(0), match.capturedLength(0),
                          QStringLiteral("'\\x%1'::bytea").arg(match.captured(1)));
        return bytes;
    }
    // Another program's write transaction, as TransactionGuard takes it on a server.
    if (sql.trimmed().compare(QLatin1String("BEGIN IMMEDIATE"), Qt::CaseInsensitive) == 0
        || sql.trimmed().compare(QLatin1String("BEGIN EXCLUSIVE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(hashtext(current_schema()))");
    // The busy timeout's stand-in, as the data layer sets it.
    static const QRegularExpression busy(QStringLiteral(R"(^\s*PRAGMA\s+busy_timeout\s*=\s*(\d+)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch timeout = busy.match(sql); timeout.hasMatch())
        return QStringLiteral("SET lock_timeout = '%1ms'").arg(timeout.captured(1));
    if (const QRegularExpressionMatch trigger = drop.match(sql); trigger.hasMatch()) {
        // Trigger names are unique only per table in PostgreSQL, so the catalogue is asked for the
        // table, within the current schema.
        const Result<QVariant> table = queryScalar(
            db, QStringLiteral(R"(SELECT r.relname AS "table" FROM pg_trigger AS t JOIN pg_class AS r ON r.oid = t.tgrelid
                                  WHERE t.tgname = ? AND r.relnamespace = to_regnamespace(current_schema()))"),
            "table", {trigger.captured(1)});
        return QStringLiteral("DROP TRIGGER \"%1\" ON \"%2\"").arg(trigger.captured(1), table.value.toString());
    }
    return sql;
}

}  // namespace

QSqlQuery execOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    SqlResult result = runSql(db, onServer(db) ? onTestServer(db, sql) : sql, values);
    // The message shows the SQL as the test wrote it, not its server form.
    EXPECT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error.toStdString();
    // std::move is needed because a member of a local isn't moved implicitly on return.
    return std::move(result.query);
}

QVariant scalarOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = execOrFail(db, sql, values);
    EXPECT_TRUE(query.next()) << "no row: " << sql.toStdString();
    // With no row the test has already failed, and this gives an invalid QVariant.
    return query.value(0);
}

std::vector<QVariantMap> rowsOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    std::vector<QVariantMap> rows;
    QSqlQuery query = execOrFail(db, sql, values);
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        // The map holds one value per name, so of two columns with the same name the later wins; a
        // join needs aliases.
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
        rows.push_back(row);
    }
    return rows;
}

void damageDatabasePage(const QString& path, int page)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const QByteArray header = file.read(100);
    ASSERT_EQ(header.size(), 100);
    // SQLite stores the page size in header bytes 16 and 17, high byte first: 0x10 0x00 is 4096.
    // The value 1 means 65536, which two bytes can't hold.
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    // Page 0 asks for the last page of the file.
    if (page == 0)
        page = int(file.size() / pageSize);
    // Pages count from 1: at 4096 bytes, page 3 covers bytes 8192 to 12287. On page 1 the 100-byte
    // header is spared, so the file is still recognised as a database.
    const qint64 from = qint64(page - 1) * pageSize + (page == 1 ? 100 : 0);
    const qint64 to = qint64(page) * pageSize;
    ASSERT_LE(to, file.size()) << "the file has no page " << page;
    file.seek(from);
    file.write(QByteArray(int(to - from), '\x5A'));
}

OtherProgramLock::OtherProgramLock(HotelDb& db) : m_main(db.main()), m_name(HotelDb::uniqueTag(QStringLiteral("other-program")))
{
    if (db.server()) {
        EXPECT_EQ(openSecondConnection(db, DbFile::Main, m_name), QString());
        // The other program's write transaction, as its TransactionGuard takes it.
        QSqlDatabase other = QSqlDatabase::database(m_name, false);
        execOrFail(other, QStringLiteral("BEGIN IMMEDIATE"));
        // A blocked write on the test's own connection now gives up after 100 ms instead of
        // holding up the test.
        execOrFail(m_main, QStringLiteral("SET lock_timeout = '100ms'"));
        return;
    }
    EXPECT_EQ(openSqliteConnection(db.filePath(DbFile::Main), m_name), QString());
    // EXCLUSIVE keeps out other connections' writes and, outside WAL mode, their reads too.
    execOrFail(QSqlDatabase::database(m_name, false), QStringLiteral("BEGIN EXCLUSIVE"));
    execOrFail(m_main, QStringLiteral("PRAGMA busy_timeout = 100"));
}

OtherProgramLock::~OtherProgramLock()
{
    const bool server = onServer(m_main);
    // Closing the connection rolls back its open transaction and so frees the lock. The wait then
    // set on m_main is a fixed 5 seconds, not the value it had before.
    closeSqliteConnection(m_name);
    execOrFail(m_main, server ? QStringLiteral("SET lock_timeout = '5s'") : QStringLiteral("PRAGMA busy_timeout = 5000"));
}

QString otherProgramLockCause(const QSqlDatabase& db)
{
    // The wording depends on the engine, so the connection decides which text a test should
    // expect.
    return onServer(db) ? QStringLiteral("原因：另一工作站或程序正在写入数据库，请稍后重试")
                        : QStringLiteral("原因：数据库文件正被其他程序使用");
}
