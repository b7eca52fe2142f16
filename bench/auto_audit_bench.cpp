// hubdesk's automatic audit over five years of history on a file database and on the server
// (bench/bench_server.h): the audit of D - 1 .. D (one range, one transaction) under 1 s, and
// the pre-pass over the whole rzjl, measured apart, under 2 s.
#include "bench/bench_support.h"
#include "bench/stay_history.h"
#include "hubdesk/auto_audit.h"
#include "roomdesk/core/business_audit.h"

namespace {

void PrePass(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    const QSqlDatabase main = keptStayHistory(engine).bench.db->main();
    for (auto _ : state) {
        const QString error = AutoAudit::prePass(main);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
BENCHMARK_CAPTURE(PrePass, sqlite, BenchEngine::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PrePass, server, BenchEngine::Server)->Unit(benchmark::kMillisecond)->Iterations(5);

// The audit as the nightly job runs it after the pre-pass: D is the history's last day.
void AuditOfTwoDays(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    KeptStayHistory& h = keptStayHistory(engine);
    const QSqlDatabase main = h.bench.db->main();
    const QDate day = AutoAudit::auditedDay(h.rows.lastDay.addDays(1));
    for (auto _ : state) {
        if (const auto failure = BusinessAudit::run(main, day.addDays(-1), day)) {
            state.SkipWithError(qPrintable(failure->reason));
            return;
        }
    }
}
BENCHMARK_CAPTURE(AuditOfTwoDays, sqlite, BenchEngine::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(AuditOfTwoDays, server, BenchEngine::Server)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

HOTEL_BENCHMARK_MAIN()
