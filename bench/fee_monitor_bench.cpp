// The fee monitor's pass over generated hotels (bench/scale_hotel.h) of 500, 2,000 and 5,000
// rooms with five years of history (2,000 also with none), each on a copy of its kept folder;
// on the server (bench/bench_server.h) the same but 5,000 rooms, on a copy of the server's kept
// database.
//   FeeMonitorSteady: the usual minute, nothing changed since the last pass;
//   FeeMonitorDayChange: the desk clock moves across the afternoon day boundary each time, so
//     every stay's figures are rewritten.
// Counters: lock_ms, the time the pass held the write lock (from the driver's trace; files
// only), and rows_written, per pass.
#include "bench/scale_hotel.h"
#include "bench/write_lock_clock.h"

#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/state_pictures.h"

#include <QCoreApplication>
#include <map>
#include <tuple>

namespace
{

using Copies = std::map<std::tuple<int, int, BenchEngine>, BenchDatabase>;

Copies& copies()
{
    static Copies kept;
    return kept;
}

// One copy per size for the whole run: copying five years of a large hotel takes seconds. The
// copies go while the application still stands: closed after it, a connection ends the run
// before their folders are removed, and gigabytes stay on the disk.
HotelDb& hotelCopy(int rooms, int years, BenchEngine engine)
{
    if (copies().empty())
        qAddPostRoutine([] { copies().clear(); });
    auto found = copies().find({rooms, years, engine});
    if (found == copies().end())
        found = copies().emplace(std::make_tuple(rooms, years, engine), copyScaleHotel(rooms, years, engine)).first;
    return *found->second.db;
}

void runPasses(benchmark::State& state, BenchEngine engine, bool dayChange)
{
    if (!engineAvailable(engine, state))
        return;
    if (statePictureBytes(StatePicture::DepositShort).isEmpty()) {
        state.SkipWithError("state pictures not available");
        return;
    }
    const QSqlDatabase db = hotelCopy(int(state.range(0)), int(state.range(1)), engine).main();
    const QString systemNow = kScaleToday + QStringLiteral(" 14:00:00");
    const QStringList deskTimes{kScaleToday + QStringLiteral(" 11:00:00"), kScaleToday + QStringLiteral(" 19:00:00")};
    // The first pass sets the due pictures and switches the hourly rooms, and the second bills
    // them by the day: not usual minutes.
    FeeMonitorMemory memory;  // as the desk's monitor keeps it
    runFeeMonitorPass(db, deskTimes[1], systemNow, {}, &memory);
    runFeeMonitorPass(db, deskTimes[1], systemNow, {}, &memory);
    WriteLockClock lock;
    const bool traced = lock.attach(db);
    qint64 rows = 0;
    int i = 0;
    for (auto _ : state) {
        const QString& deskNow = dayChange ? deskTimes[size_t(i++ % 2)] : deskTimes[1];
        const Result<int> result = runFeeMonitorPass(db, deskNow, systemNow, {}, &memory);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        rows += result.value;
    }
    state.counters["rows_written"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    if (traced)
        state.counters["lock_ms"] = benchmark::Counter(lock.heldMilliseconds(), benchmark::Counter::kAvgIterations);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({500, 5})->Args({2000, 0})->Args({2000, 5})->Args({5000, 5})->ArgNames({"rooms", "years"});
}

// Copying a hotel to the server takes minutes for years of history: the sizes of the goals.
void serverSizes(benchmark::internal::Benchmark* b)
{
    b->Args({500, 5})->Args({2000, 0})->Args({2000, 5})->ArgNames({"rooms", "years"});
}

void FeeMonitorSteady(benchmark::State& state, BenchEngine engine)
{
    runPasses(state, engine, false);
}
BENCHMARK_CAPTURE(FeeMonitorSteady, sqlite, BenchEngine::Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(FeeMonitorSteady, server, BenchEngine::Server)->Apply(serverSizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

void FeeMonitorDayChange(benchmark::State& state, BenchEngine engine)
{
    runPasses(state, engine, true);
}
BENCHMARK_CAPTURE(FeeMonitorDayChange, sqlite, BenchEngine::Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(FeeMonitorDayChange, server, BenchEngine::Server)->Apply(serverSizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

HOTEL_BENCHMARK_MAIN()
