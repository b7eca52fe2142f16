// The day, month and year business statistics over five years of history on a file database:
// a month's run (sums, desk retail, open balances and the 31 scratch rows in one transaction),
// a year's run, and the day window's first sight of the whole ledger (counted, first rows read).
#include "bench/bench_support.h"
#include "bench/stay_history.h"
#include "platform/keyed_ledger_model.h"
#include "roomdesk/reports/business_stats.h"

namespace {

void run(benchmark::State& state, BusinessStats::Period period, const QString& text)
{
    KeptStayHistory& h = keptStayHistory();
    for (auto _ : state) {
        const BusinessStats::Outcome out =
            BusinessStats::run(*h.bench.db, period, text, QDateTime::currentDateTime(), QStringLiteral("bench    "));
        if (out.status != BusinessStats::Status::Found) {
            state.SkipWithError(qPrintable(out.message + out.error));
            return;
        }
        benchmark::DoNotOptimize(out.sums.roomTotal);
    }
}

void BusinessStatsMonth(benchmark::State& state)
{
    run(state, BusinessStats::Period::Month, BusinessStats::monthText(keptStayHistory().rows.lastDay));
}
BENCHMARK(BusinessStatsMonth)->Unit(benchmark::kMillisecond);

void BusinessStatsYear(benchmark::State& state)
{
    run(state, BusinessStats::Period::Year, QString::number(keptStayHistory().rows.lastDay.addYears(-1).year()));
}
BENCHMARK(BusinessStatsYear)->Unit(benchmark::kMillisecond);

void BusinessStatsWholeLedger(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    for (auto _ : state) {
        KeyedLedgerModel ledger(h.bench.db->main(), BusinessStats::ledgerView());
        if (const QString error = ledger.reread(); !error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(ledger.rowsHeld());
        state.counters["rows"] = double(ledger.rowCount());
    }
}
BENCHMARK(BusinessStatsWholeLedger)->Unit(benchmark::kMillisecond);

}  // namespace

HOTEL_BENCHMARK_MAIN()
