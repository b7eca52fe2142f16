#include "bench/bench_support.h"

#include "schema/schema_setup.h"
#include "tools/hoteldb/sample_hotel.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

BenchDatabase makeBenchDatabase(bool sampleHotel)
{
    BenchDatabase bench;
    bench.dir = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    bench.db = std::make_unique<HotelDb>(bench.dir->path(), HotelDb::uniqueTag(QStringLiteral("bench")));
    const SchemaReport report = openHotelDatabases(*bench.db, QDateTime::currentDateTime());
    if (!report.ok())
        std::fprintf(stderr, "%s\n", qPrintable(report.errors.join(QLatin1Char('\n'))));
    if (sampleHotel)
        addSampleHotel(*bench.db);
    return bench;
}

int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
