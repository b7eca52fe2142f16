// The fee monitor's pass over generated hotels (bench/scale_hotel.h) of 500, 2,000 and 5,000
// rooms with five years of history (2,000 also with none), each on a copy of its kept folder.
//   FeeMonitorSteady: the usual minute, nothing changed since the last pass;
//   FeeMonitorDayChange: the desk clock moves across the afternoon day boundary each time, so
//     every stay's figures are rewritten.
// Counters: lock_ms, the time the pass held the write lock (from the driver's trace), and
// rows_written, per pass.
#include "bench/scale_hotel.h"
#include "bench/write_lock_clock.h"

#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/state_pictures.h"

#include <QCoreApplication>
#include <map>

namespace
{

using Copies = std::map<std::pair<int, int>, BenchDatabase>;

Copies& copies()
{
    static Copies kept;
    return kept;
}

// One copy per size for the whole run: copying five years of a large hotel takes seconds. The
// copies go while the application still stands: closed after it, a connection ends the run
// before their folders are removed, and gigabytes stay on the disk.
HotelDb& hotelCopy(int rooms, int years)
{
    if (copies().empty())
        qAddPostRoutine([] { copies().clear(); });
    auto found = copies().find({rooms, years});
    if (found == copies().end())
        found = copies().emplace(std::make_pair(rooms, years), copyScaleHotel(rooms, years)).first;
    return *found->second.db;
}

void runPasses(benchmark::State& state, bool dayChange)
{
    if (statePictureBytes(StatePicture::DepositShort).isEmpty()) {
        state.SkipWithError("state pictures not available");
        return;
    }
    const QSqlDatabase db = hotelCopy(int(state.range(0)), int(state.range(1))).main();
    const QString systemNow = kScaleToday + QStringLiteral(" 14:00:00");
    const QStringList deskTimes{kScaleToday + QStringLiteral(" 11:00:00"), kScaleToday + QStringLiteral(" 19:00:00")};
    // The first pass sets the due pictures and switches the hourly rooms, and the second bills
    // them by the day: not usual minutes.
    FeeMonitorMemory memory;  // as the desk's monitor keeps it
    runFeeMonitorPass(db, deskTimes[1], systemNow, {}, &memory);
    runFeeMonitorPass(db, deskTimes[1], systemNow, {}, &memory);
    WriteLockClock lock;
    if (!lock.attach(db)) {
        state.SkipWithError("no SQLite handle to trace");
        return;
    }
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
    state.counters["lock_ms"] = benchmark::Counter(lock.heldMilliseconds(), benchmark::Counter::kAvgIterations);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({500, 5})->Args({2000, 0})->Args({2000, 5})->Args({5000, 5})->ArgNames({"rooms", "years"});
}

void FeeMonitorSteady(benchmark::State& state)
{
    runPasses(state, false);
}
BENCHMARK(FeeMonitorSteady)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

void FeeMonitorDayChange(benchmark::State& state)
{
    runPasses(state, true);
}
BENCHMARK(FeeMonitorDayChange)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

HOTEL_BENCHMARK_MAIN()
