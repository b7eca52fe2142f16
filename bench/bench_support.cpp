/*
 * Sets up the hotels that benchmarks time and holds the main function they share. A hotel is
 * always opened through a bench folder. On the server that folder holds only the configuration
 * naming the database, so it has to be written before HotelDb is constructed. BenchDatabase then
 * keeps folder, server database and connection together, and its members are destroyed in reverse
 * order, connection first.
 */
#include "bench/bench_support.h"

#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "tools/hoteldb/hotel_copy.h"
#include "tools/hoteldb/sample_hotel.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

std::unique_ptr<QTemporaryDir> makeBenchFolder()
{
    return std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
}

BenchDatabase makeBenchDatabase(bool sampleHotel, BenchEngine engine)
{
    BenchDatabase bench;
    bench.dir = makeBenchFolder();
    if (engine == BenchEngine::Server) {
        bench.server = std::make_unique<BenchServerDatabase>();
        nameServerDatabaseIn(bench.dir->path(), bench.server->name());
    }
    bench.db = std::make_unique<HotelDb>(bench.dir->path(), HotelDb::uniqueTag(QStringLiteral("bench")));
    const SchemaReport report = createHotelDatabases(*bench.db, QDateTime::currentDateTime());
    if (!report.ok())
        std::fprintf(stderr, "%s\n", qPrintable(report.errors.join(QLatin1Char('\n'))));
    if (sampleHotel)
        addSampleHotel(*bench.db);
    return bench;
}

BenchDatabase openServerHotel(std::unique_ptr<BenchServerDatabase> server)
{
    // The overload taking a name does the opening. Ownership moves in afterwards, so the database
    // is dropped with the returned object and not at the end of this call.
    BenchDatabase bench = openServerHotel(server->name());
    bench.server = std::move(server);
    return bench;
}

BenchDatabase openServerHotel(const QString& database)
{
    BenchDatabase bench;
    bench.dir = makeBenchFolder();
    nameServerDatabaseIn(bench.dir->path(), database);
    bench.db = std::make_unique<HotelDb>(bench.dir->path(), HotelDb::uniqueTag(QStringLiteral("bench")));
    if (const SchemaReport report = openHotelDatabases(*bench.db, QDateTime::currentDateTime()); !report.ok()) {
        std::fprintf(stderr, "opening %s: %s\n", qPrintable(database), qPrintable(report.errors.join(QLatin1Char('\n'))));
        std::exit(1);
    }
    return bench;
}

void keepOnServer(const HotelDb& from, const QString& name)
{
    // Declared outside the block below so that it outlives the connection made there: the rename
    // in keepAs() fails while that connection is open.
    BenchServerDatabase made;
    {
        const auto dir = makeBenchFolder();
        nameServerDatabaseIn(dir->path(), made.name());
        HotelDb to(dir->path(), HotelDb::uniqueTag(QStringLiteral("bench-copy")));
        // The first failure is the one reported: the copy runs only into a hotel created without
        // errors, and an ANALYZE error is added only when nothing failed before it.
        QStringList errors = createHotelDatabases(to, QDateTime::currentDateTime()).errors;
        if (errors.isEmpty())
            errors = copyHotel(from, to).errors;
        // The planner's figures of the copied tables, as a server that has run a while has them.
        if (const SqlResult analysed = runSql(to.main(), QStringLiteral("ANALYZE")); errors.isEmpty() && !analysed.ok())
            errors << analysed.error;
        if (!errors.isEmpty()) {
            std::fprintf(stderr, "copying %s to the server: %s\n", qPrintable(from.folder()),
                         qPrintable(errors.join(QLatin1Char('\n'))));
            std::exit(1);
        }
    }
    made.keepAs(name);
}

bool BatchedTransaction::wrote(int rows)
{
    // With the default of one row, 999 calls only count and the 1000th commits. A larger count is
    // not split: wrote(2500) commits once and counting starts again at zero. On false no usable
    // transaction is open, so the caller must stop writing.
    constexpr int kBatch = 1000;
    m_rows += rows;
    if (m_rows < kBatch)
        return true;
    m_rows = 0;
    if (!m_tx->commit())
        return false;
    // The new guard is constructed before the old one is destroyed, so the commit above must
    // already have ended the old transaction.
    m_tx = std::make_unique<TransactionGuard>(m_db);
    return m_tx->begun();
}

int runBenchmarks(int argc, char** argv)
{
    // Widgets without a screen: the board's benchmarks run its pages offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set by now, since the constructor reads it. Qt also takes its
    // own options out of argv here, and Google Benchmark its flags next, so whatever remains is
    // reported as unrecognised.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
