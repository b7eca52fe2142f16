#pragma once
// Shared by the benchmarks: a Qt application (widgets, offscreen) around Google Benchmark,
// and databases made in the system's temporary folder, with the project's connection
// settings. A run never leaves a hotel in the folder it was started from (a checkout); to time
// the writes on a particular disk, point TMPDIR there.

#include "bench/bench_server.h"
#include "schema/database.h"
#include "schema/transaction_guard.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

struct BenchDatabase {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<BenchServerDatabase> server;  // on the server: its database, dropped after db closes
    std::unique_ptr<HotelDb> db;
};

// A new folder bench-XXXXXX in the system's temporary folder, removed with the object.
std::unique_ptr<QTemporaryDir> makeBenchFolder();

// Fresh databases in a new bench folder (on the server: a fresh database of it named there);
// sample hotel when asked.
BenchDatabase makeBenchDatabase(bool sampleHotel, BenchEngine engine = BenchEngine::Sqlite);

// The hotel in the server database opened from a new bench folder, as the programs open it at
// start. Exits on failure.
BenchDatabase openServerHotel(std::unique_ptr<BenchServerDatabase> server);
BenchDatabase openServerHotel(const QString& database);

// Copies an open hotel of files into a new database of the bench server, analysed and kept
// under the name for the server's life. Exits on failure.
void keepOnServer(const HotelDb& from, const QString& name);

// Many rows written in transactions of a thousand or so. On the server each row written bumps
// one change-count row, and a transaction that updates one row many thousand times slows with
// every update; on files the batches cost nothing that matters.
class BatchedTransaction {
public:
    explicit BatchedTransaction(const QSqlDatabase& db) : m_db(db), m_tx(std::make_unique<TransactionGuard>(db)) {}
    // Counts the rows just written; commits and begins anew past the batch's size.
    bool wrote(int rows = 1);
    bool commit() { return m_tx->commit(); }

private:
    QSqlDatabase m_db;
    std::unique_ptr<TransactionGuard> m_tx;
    int m_rows = 0;
};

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
