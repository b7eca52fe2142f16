// The adjustment window "营业性数据调整" over the five-year hotels of bench/scale_hotel.h (500 and
// 2,000 rooms, about 320,000 and 1.3 million settled rooms and as many settled documents):
//   OpenAdjustmentWindow: its opening, every list read as it shows and the window painted;
//   FindByDocumentNumber: with the window open, a lookup by document number, alternating
//     between a document in the middle of the list and the last one: on the fee page among
//     the settled rooms (page 0), on the reversal page among the written-off amounts on
//     account (page 1).
#include "bench/scale_hotel.h"

#include "roomdesk/cash/data_adjustment_window.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

namespace {

// The window over the desk's services as the window tests build them, on the kept hotel.
struct AdjustmentBench {
    BenchDatabase bench;
    FakeSystemClock clock{kScaleToday + QStringLiteral(" 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{*bench.db, clock, messages};
    WindowHost& host = desk.host;
    DataAdjustmentWindow window{desk.services};

    explicit AdjustmentBench(const benchmark::State& state) : bench(openScaleHotel(int(state.range(0)), 5)) {}

    template <typename T>
    T* child(const char* name) { return window.findChild<T*>(QString::fromUtf8(name)); }

    // The 业务单编号 of the grid's current row.
    qint64 currentNumber(const char* grid)
    {
        auto* view = child<QTableView>(grid);
        const QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("业务单编号"))
                return model->index(view->currentIndex().row(), c).data().toLongLong();
        return -1;
    }
    // What a failure showed, for the benchmark's error.
    bool failed(benchmark::State& state)
    {
        if (messages.infos.isEmpty())
            return false;
        state.SkipWithError(qPrintable(messages.infos.join(QLatin1Char('\n'))));
        return true;
    }
};

qint64 number(const QSqlDatabase& db, const char* sql, const QVariantList& values = {})
{
    return queryScalar(db, QString::fromUtf8(sql), "n", values).value.toLongLong();
}

void hotels(benchmark::internal::Benchmark* b, bool pages)
{
    for (int rooms : {500, 2000})
        for (int page : pages ? std::vector<int>{0, 1} : std::vector<int>{0})
            b->Args(pages ? std::vector<int64_t>{rooms, page} : std::vector<int64_t>{rooms});
    b->ArgNames(pages ? std::vector<std::string>{"rooms", "page"} : std::vector<std::string>{"rooms"});
    b->Unit(benchmark::kMillisecond);
}

void OpenAdjustmentWindow(benchmark::State& state)
{
    AdjustmentBench b(state);
    for (auto _ : state) {
        b.host.open(b.window);
        QApplication::processEvents();
        state.PauseTiming();
        if (b.failed(state))
            return;
        b.host.close(b.window);
        state.ResumeTiming();
    }
    state.counters["settled rooms"] = double(number(b.bench.db->main(), R"(SELECT COUNT(*) AS "n" FROM "tfzk")"));
}
BENCHMARK(OpenAdjustmentWindow)->Apply([](benchmark::internal::Benchmark* b) { hotels(b, false); });

void FindByDocumentNumber(benchmark::State& state)
{
    AdjustmentBench b(state);
    const QSqlDatabase db = b.bench.db->main();
    const bool reversal = state.range(1) == 1;
    // The written-off amounts on account are every 25th document.
    const qint64 last = reversal ? number(db, R"(SELECT MAX("业务单编号") AS "n" FROM "ywdzk" WHERE "挂账核销" = ?)",
                                          {WriteOffFlag::writtenOff})
                                 : number(db, R"(SELECT MAX("业务单编号") AS "n" FROM "tfzk")");
    const qint64 targets[] = {last / 2 / 25 * 25, last};
    b.host.open(b.window);
    QApplication::processEvents();
    if (reversal)
        b.child<QRadioButton>("onAccountRadio")->click();
    const char* box = reversal ? "onAccountNumberBox" : "roomNumberBox";
    const char* button = reversal ? "onAccountLocateButton" : "locateRoomButton";
    const char* grid = reversal ? "documentGrid" : "roomGrid";
    int turn = 0;
    for (auto _ : state) {
        const qint64 target = targets[turn++ % 2];
        b.child<QSpinBox>(box)->setValue(int(target));
        b.child<QPushButton>(button)->click();
        QApplication::processEvents();
        state.PauseTiming();
        if (b.failed(state))
            return;
        if (b.currentNumber(grid) != target) {
            state.SkipWithError("the document found is not the one asked for");
            return;
        }
        state.ResumeTiming();
    }
    b.host.close(b.window);
}
BENCHMARK(FindByDocumentNumber)->Apply([](benchmark::internal::Benchmark* b) { hotels(b, true); });

}  // namespace

HOTEL_BENCHMARK_MAIN()
