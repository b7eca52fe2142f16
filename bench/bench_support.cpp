#include "bench/bench_support.h"

#include "schema/schema_setup.h"
#include "tools/hoteldb/sample_hotel.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

std::unique_ptr<QTemporaryDir> makeBenchFolder()
{
    return std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
}

BenchDatabase makeBenchDatabase(bool sampleHotel)
{
    BenchDatabase bench;
    bench.dir = makeBenchFolder();
    bench.db = std::make_unique<HotelDb>(bench.dir->path(), HotelDb::uniqueTag(QStringLiteral("bench")));
    const SchemaReport report = createHotelDatabases(*bench.db, QDateTime::currentDateTime());
    if (!report.ok())
        std::fprintf(stderr, "%s\n", qPrintable(report.errors.join(QLatin1Char('\n'))));
    if (sampleHotel)
        addSampleHotel(*bench.db);
    return bench;
}

int runBenchmarks(int argc, char** argv)
{
    // Widgets without a screen: the board's benchmarks run its pages offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
