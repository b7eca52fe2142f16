// One cash-book append and one StayNumber take, each committing alone with synchronous=FULL.
#include "bench/bench_support.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/counters.h"

static void CashBookAppend(benchmark::State& state)
{
    // Made before the timed loop, so the setup stays out of the measured time; the appends of one
    // repetition all go to this database and carry the same time.
    BenchDatabase bench = makeBenchDatabase(false);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        const Result<AppendedCash> r = appendCashEntry(bench.db->main(), CashCategory::smallCashReceipt, 12.5,
                                                       QStringLiteral("bench"), now);
        if (!r.ok())
            state.SkipWithError(qPrintable(r.error));
    }
}
// The iteration count is fixed, and each of the five repetitions calls the function again and so
// starts from a newly made database; the report holds aggregates such as the mean and median.
BENCHMARK(CashBookAppend)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

static void StayNumberTake(benchmark::State& state)
{
    BenchDatabase bench = makeBenchDatabase(false);
    for (auto _ : state) {
        const Result<qint64> r = reserveStayNumber(bench.db->main());
        if (!r.ok())
            state.SkipWithError(qPrintable(r.error));
    }
}
BENCHMARK(StayNumberTake)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

HOTEL_BENCHMARK_MAIN()
