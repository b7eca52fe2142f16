/*
 * Runs the benchmarks' database housekeeping on the PostgreSQL server: creating, copying,
 * renaming, dropping and looking up databases. Each such statement goes through maintenance(),
 * which opens a connection of its own to the postgres database and closes it before returning. A
 * failure ends the process through fail(), so callers get no error to handle. BenchServerDatabase
 * owns a database for as long as m_name is set, and keepAs() gives that ownership up.
 */
#include "bench/bench_server.h"

#include "schema/database.h"
#include "schema/server_config.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const QString& what, const QString& error)
{
    std::fprintf(stderr, "bench server, %s: %s\n", qPrintable(what), qPrintable(error));
    std::exit(1);
}

// A statement on the server's maintenance database (databases are made and dropped from there);
// the first value of its first row. Exits on failure.
QVariant maintenance(const QString& sql, const QVariantList& values = {})
{
    const QString name = HotelDb::uniqueTag(QStringLiteral("bench-server"));
    QVariant first;
    {
        // The inner scope destroys the query before the connection is closed by name, because Qt
        // connections must not be removed while a query still uses them.
        if (const QString error = openServerConnection(testServer(QStringLiteral("postgres")), QStringLiteral("public"),
                                                       false, name);
            !error.isEmpty())
            fail(benchServerFolder(), error);
        SqlResult result = runSql(QSqlDatabase::database(name, false), sql, values);
        if (!result.ok())
            fail(sql, result.error);
        // A statement without rows, such as CREATE DATABASE, leaves the returned QVariant invalid.
        if (result.query.next())
            first = result.query.value(0);
    }
    closeSqliteConnection(name);
    return first;
}

}  // namespace

QString benchServerFolder()
{
    return testServerFolder();
}

// File benchmarks always pass. On false the state is already marked as skipped, and the caller
// must return before it opens a hotel.
bool engineAvailable(BenchEngine engine, benchmark::State& state)
{
    if (engine == BenchEngine::Server && benchServerFolder().isEmpty()) {
        state.SkipWithError("no server: bench/run_both.sh starts one");
        return false;
    }
    return true;
}

BenchServerDatabase::BenchServerDatabase(const QString& copyOf)
{
    // The process id keeps parallel runs apart and the counter keeps objects within one run apart:
    // process 4242 makes bench_4242_1, then bench_4242_2. An id can come round again, hence the
    // drop before the create.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    maintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    maintenance(copyOf.isEmpty() ? QStringLiteral("CREATE DATABASE %1").arg(m_name)
                                 : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_name, copyOf));
}

BenchServerDatabase::~BenchServerDatabase()
{
    // The name is empty after keepAs(), and then nothing is dropped. FORCE ends connections still
    // open, which would otherwise make the drop fail.
    if (!m_name.isEmpty())
        maintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

void BenchServerDatabase::keepAs(const QString& name)
{
    // The new name is pasted in unquoted, so PostgreSQL folds it to lower case, while
    // benchServerHas() compares exactly: keep names in lower case.
    maintenance(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(m_name, name));
    m_name.clear();
}

void nameServerDatabaseIn(const QString& folder, const QString& database)
{
    if (const QString error = writeServerConfig(folder, testServer(database)); !error.isEmpty())
        fail(folder, error);
}

bool benchServerHas(const QString& database)
{
    return maintenance(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {database}).toInt() > 0;
}
