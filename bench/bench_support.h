#pragma once
// Shared by the benchmarks: a Qt application (widgets, offscreen) around Google Benchmark,
// and databases made on the disk of the current folder (not a RAM-backed temporary folder),
// with the project's connection settings.

#include "schema/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

struct BenchDatabase {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<HotelDb> db;
};

// Fresh databases in a new folder under the current directory; sample hotel when asked.
BenchDatabase makeBenchDatabase(bool sampleHotel);

int runBenchmarks(int argc, char** argv);

#define HOTEL_BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
