#pragma once
// Shared by the benchmarks: a Qt application (widgets, offscreen) around Google Benchmark,
// and databases made in the system's temporary folder, with the project's connection
// settings. A run never leaves a hotel in the folder it was started from (a checkout); to time
// the writes on a particular disk, point TMPDIR there.

#include "schema/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

struct BenchDatabase {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<HotelDb> db;
};

// A new folder bench-XXXXXX in the system's temporary folder, removed with the object.
std::unique_ptr<QTemporaryDir> makeBenchFolder();

// Fresh databases in a new bench folder; sample hotel when asked.
BenchDatabase makeBenchDatabase(bool sampleHotel);

// A fixed pseudo-random sequence: the same generated rows on every machine.
class BenchDice {
public:
    explicit BenchDice(quint64 seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    int below(int n)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(n));
    }

private:
    quint64 m_state;
};

int runBenchmarks(int argc, char** argv);

#define HOTEL_BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
