// Program start to the login window shown: a fresh process running the desk's start on the
// sample hotel's databases, offscreen. Target: under one second.
#include "bench/bench_support.h"

#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

static void StartToLoginWindow(benchmark::State& state)
{
#ifndef DESK_START_PROBE
    state.SkipWithError("built without the tests' start probe");
#else
    BenchDatabase bench = makeBenchDatabase(true);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        const QString instance = QStringLiteral("hotel-bench-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QProcess desk;
        desk.setProcessEnvironment(env);
        desk.start(QStringLiteral(DESK_START_PROBE), {instance, bench.dir->path()});
        QByteArray seen;
        while (!seen.contains("login shown\n") && desk.waitForReadyRead(10000))
            seen += desk.readAllStandardOutput();
        state.PauseTiming();
        if (!seen.contains("login shown\n"))
            state.SkipWithError(desk.readAllStandardError().constData());
        desk.kill();
        desk.waitForFinished();
        QLocalServer::removeServer(instance);  // the killed copy's socket file
        state.ResumeTiming();
    }
#endif
}
BENCHMARK(StartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

HOTEL_BENCHMARK_MAIN()
