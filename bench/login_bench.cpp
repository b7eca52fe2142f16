// One login at the desk: the password derived at the full iteration count, the clock mark read
// and the login row written. Target: under half a second, also when an older hash is made again.
#include "bench/bench_support.h"
#include "roomdesk/core/login.h"
#include "schema/sql_run.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"

namespace {

void logInOnce(benchmark::State& state, const HotelDb& db)
{
    FakeSystemClock clock(QStringLiteral("2099-01-01 00:00:00"));  // ahead of any clock mark
    RecordingMessageService messages;
    const LoginResult result =
        logIn(db.main(), db.settings(), QStringLiteral("admin"), QStringLiteral("794"), clock, messages, {});
    if (result.outcome != LoginOutcome::LoggedIn)
        state.SkipWithError(qPrintable(result.text));
}

}  // namespace

static void LoginAtTheCurrentCount(benchmark::State& state)
{
    BenchDatabase bench = makeBenchDatabase(false);
    for (auto _ : state)
        logInOnce(state, *bench.db);
}
BENCHMARK(LoginAtTheCurrentCount)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

static void LoginMakingAnOlderHashAgain(benchmark::State& state)
{
    BenchDatabase bench = makeBenchDatabase(false);
    const QString older = passwordHashWithIterations(QStringLiteral("794"), 10000);
    for (auto _ : state) {
        state.PauseTiming();
        runSql(bench.db->main(), QStringLiteral("UPDATE \"czyglk\" SET \"密码\" = ? WHERE \"用户名\" = 'admin'"), {older});
        state.ResumeTiming();
        logInOnce(state, *bench.db);
    }
}
BENCHMARK(LoginMakingAnOlderHashAgain)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

HOTEL_BENCHMARK_MAIN()
