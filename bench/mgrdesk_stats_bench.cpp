// mgrdesk's statistics over five years of history on a file database: the combined business
// statistics of one month (yesterday's, and one in the middle of the history) and the targets'
// completion (month and year to yesterday).
#include "bench/bench_support.h"
#include "bench/stay_history.h"
#include "mgrdesk/combined_stats.h"
#include "mgrdesk/targets.h"

namespace {

// range(0): 0 the month to yesterday, 1 a month in the middle of the history.
void CombinedStatsMonth(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    const QDate last = state.range(0) == 0 ? h.rows.lastDay
                                           : h.middleDay();
    const QDate first = last.addDays(-30);
    for (auto _ : state) {
        const Result<CombinedStats> stats = combinedStats(h.bench.db->main(), first, last);
        if (!stats.ok()) {
            state.SkipWithError(qPrintable(stats.error));
            return;
        }
        benchmark::DoNotOptimize(stats.value.retail);
    }
}
BENCHMARK(CombinedStatsMonth)->ArgName("middle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Completion(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    for (auto _ : state) {
        const Result<CompletionStats> stats = completionStats(h.bench.db->main(), h.rows.lastDay, {10, 100, 10, 100});
        if (!stats.ok()) {
            state.SkipWithError(qPrintable(stats.error));
            return;
        }
        benchmark::DoNotOptimize(stats.value.roomYear.takings);
    }
}
BENCHMARK(Completion)->Unit(benchmark::kMillisecond);

}  // namespace

HOTEL_BENCHMARK_MAIN()
