// The business audit over five years of history on a file database (WAL, synchronous=FULL) and
// on the server (bench/bench_server.h): one day, the two days hubdesk audits (D - 1 .. D) and
// 31 days, for yesterday and for a day in the middle of the history, with the time the write
// lock is held (files only). Every run re-audits days already audited, as a re-audit does.
// AuditLargeHotel: the longest audit a desk runs, 31 days, on the generated hotel of 2,000
// rooms and five years (bench/scale_hotel.h), on a copy: the other desks' writes wait this long.
#include "bench/bench_support.h"
#include "bench/scale_hotel.h"
#include "bench/stay_history.h"
#include "bench/write_lock_clock.h"
#include "roomdesk/core/business_audit.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// range(0): days back from yesterday to the last audited day (0: yesterday; 1: the middle of
// the history); range(1): days in the range.
void Audit(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    KeptStayHistory& h = keptStayHistory(engine);
    const QSqlDatabase main = h.bench.db->main();
    const QDate last = state.range(0) == 0 ? h.rows.lastDay
                                           : h.middleDay();
    const QDate first = last.addDays(-(state.range(1) - 1));
    WriteLockClock lock;
    const bool traced = lock.attach(main);  // files only
    double longest = 0;
    for (auto _ : state) {
        const double before = lock.heldMilliseconds();
        if (const auto failure = BusinessAudit::run(main, first, last)) {
            state.SkipWithError(qPrintable(failure->reason));
            return;
        }
        longest = std::max(longest, lock.heldMilliseconds() - before);
    }
    if (!traced)
        return;
    state.counters["lock_ms_max"] = longest;
    state.counters["lock_ms"] = benchmark::Counter(lock.heldMilliseconds(), benchmark::Counter::kAvgIterations);
}

void ranges(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"middle", "days"})
        ->Args({0, 1})->Args({0, 2})->Args({0, 31})->Args({1, 1})->Args({1, 2})->Args({1, 31})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}
BENCHMARK_CAPTURE(Audit, sqlite, BenchEngine::Sqlite)->Apply(ranges);
BENCHMARK_CAPTURE(Audit, server, BenchEngine::Server)->Apply(ranges);

// One copy per engine for the run, gone while the application still stands (its connection
// closed after it would end the run before its folder is removed).
HotelDb& largeHotel(BenchEngine engine)
{
    static std::map<BenchEngine, BenchDatabase> copies;
    if (copies.empty())
        qAddPostRoutine([] { copies.clear(); });
    auto found = copies.find(engine);
    if (found == copies.end())
        found = copies.emplace(engine, copyScaleHotel(2000, 5, engine)).first;
    return *found->second.db;
}

void AuditLargeHotel(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    const QSqlDatabase main = largeHotel(engine).main();
    const QDate last = QDate::fromString(kScaleToday, Qt::ISODate).addDays(-1);
    const QDate first = last.addDays(-(state.range(0) - 1));
    for (auto _ : state) {
        if (const auto failure = BusinessAudit::run(main, first, last)) {
            state.SkipWithError(qPrintable(failure->reason));
            return;
        }
    }
}
BENCHMARK_CAPTURE(AuditLargeHotel, sqlite, BenchEngine::Sqlite)
    ->ArgName("days")->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(AuditLargeHotel, server, BenchEngine::Server)
    ->ArgName("days")->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

HOTEL_BENCHMARK_MAIN()
