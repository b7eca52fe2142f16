#pragma once
// The benchmarks' second engine: the PostgreSQL server whose Unix-socket folder
// HOTEL_TEST_SERVER names, its role "hotel" trusted on the socket. bench/run_both.sh starts a
// throwaway one (scripts/test_server.sh) and runs every benchmark on both engines; without it
// the server variants are skipped.

#include <QString>
#include <benchmark/benchmark.h>

enum class BenchEngine { Sqlite, Server };

// The socket folder; empty when no server was started.
QString benchServerFolder();

// False, with the benchmark skipped, when the engine is the server and none runs.
bool engineAvailable(BenchEngine engine, benchmark::State& state);

// A database on the bench server, dropped with the object. Made empty, or as a copy of
// another database of the server (which nobody may be connected to meanwhile).
class BenchServerDatabase {
public:
    explicit BenchServerDatabase(const QString& copyOf = QString());
    ~BenchServerDatabase();
    BenchServerDatabase(const BenchServerDatabase&) = delete;
    BenchServerDatabase& operator=(const BenchServerDatabase&) = delete;

    const QString& name() const { return m_name; }
    // Renames the database and leaves it on the server for the server's life (no other
    // connection may be open to it).
    void keepAs(const QString& name);

private:
    QString m_name;
};

// Writes the server.ini naming the database of the bench server into a data folder.
void nameServerDatabaseIn(const QString& folder, const QString& database);

// Whether the bench server holds a database of that name (one kept for the whole server's life).
bool benchServerHas(const QString& database);
