// The room board over generated hotels (bench/scale_hotel.h) of 500, 2,000 and 5,000 rooms with
// no history and with five years of it, on their kept folders; on the server (bench/bench_server.h)
// 500 rooms with five years and 2,000 with none and with five, copied there once.
//   RecountRoomStates: the recount when no count changed (every minute, after every board
//     command and after check-in, add room, cleaning and billing changes), on the views alone;
//   RecountRoomStatesAfterAWrite: the same after a write to the room table (a row rewritten as
//     it was), which the recount cannot tell from a change to its views' rows;
//   RecountRoomStatesAfterACashRow: the same after a write to a table no view reads (a cash row
//     added and taken out again), as another desk's work leaves the file all day;
//   RecountRoomStatesWithBoard: the same with the board's pages attached;
//   BoardSecondWork: the board's share of the 1-second work (runs all day).
#include "bench/scale_hotel.h"

#include "platform/main_window_state.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/operator_tag.h"
#include "roomdesk/desk/board_commands.h"
#include "roomdesk/desk/board_views.h"
#include "roomdesk/desk/room_board.h"
#include "schema/sql_run.h"

#include <QDate>
#include <cstdio>

namespace {

class SilentMessages : public MessageService {
public:
    void info(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    Answer question(const QString&) override { return No; }
    bool isShowing() const override { return false; }
};

const QDate kToday = QDate::fromString(kScaleToday, Qt::ISODate);

// Writes that leave the kept hotel as it was.
constexpr auto kRewriteARoom = R"(UPDATE "kfztk" SET "长途开通" = "长途开通" WHERE "rid" = 1)";
constexpr auto kAddACashRow = R"(INSERT INTO "dqxjk" ("时间", "类别", "操作员") VALUES ('2024-03-12 14:00:00', '押金', 'bench'))";
constexpr auto kTakeOutTheCashRow = R"(DELETE FROM "dqxjk" WHERE "操作员" = 'bench')";

struct BoardBench {
    BenchDatabase bench;
    RealSystemClock clock;
    SilentMessages messages;
    DeskSession session;
    WindowHost host{session.mainWindow()};

    BoardBench(const benchmark::State& state, BenchEngine engine)
        : bench(openScaleHotel(int(state.range(0)), int(state.range(1)), engine))
    {
    }
};

void sizes(benchmark::internal::Benchmark* b)
{
    for (int rooms : {500, 2000, 5000})
        for (int years : {0, 5})
            b->Args({rooms, years});
    b->ArgNames({"rooms", "years"});
}

// Copying a hotel to the server takes minutes for years of history: the sizes of the goals.
void serverSizes(benchmark::internal::Benchmark* b)
{
    b->Args({500, 5})->Args({2000, 0})->Args({2000, 5})->ArgNames({"rooms", "years"});
}

}  // namespace

static void RecountRoomStates(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    BoardBench hotel(state, engine);
    BoardViews views(hotel.bench.db->main());
    BoardCommands commands(hotel.bench.db->main(), views, hotel.host, hotel.clock, hotel.messages);
    views.showMonth(roomUseMonthKey(kToday));
    commands.recountRoomStates();  // the stored counts right from here on
    for (auto _ : state)
        commands.recountRoomStates();
    const int rooms = int(state.range(0));
    if (views.allRooms().rowCount() != rooms || views.rowCount(BoardPage::Occupied) != rooms * 7 / 10 ||
        views.monthTable().rowCount() != rooms)
        state.SkipWithError("the views did not read the whole house");
}
BENCHMARK_CAPTURE(RecountRoomStates, sqlite, BenchEngine::Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RecountRoomStates, server, BenchEngine::Server)->Apply(serverSizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

// The recount after writes by this desk's connection, each run before every recount, untimed.
static void recountAfter(benchmark::State& state, BenchEngine engine, std::initializer_list<const char*> writes)
{
    BoardBench hotel(state, engine);
    BoardViews views(hotel.bench.db->main());
    BoardCommands commands(hotel.bench.db->main(), views, hotel.host, hotel.clock, hotel.messages);
    views.showMonth(roomUseMonthKey(kToday));
    commands.recountRoomStates();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* sql : writes)
            if (const SqlResult write = runSql(hotel.bench.db->main(), sql); !write.ok())
                state.SkipWithError(qPrintable(write.error));
        state.ResumeTiming();
        commands.recountRoomStates();
    }
}

static void RecountRoomStatesAfterAWrite(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    recountAfter(state, engine, {kRewriteARoom});
}
BENCHMARK_CAPTURE(RecountRoomStatesAfterAWrite, sqlite, BenchEngine::Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RecountRoomStatesAfterAWrite, server, BenchEngine::Server)->Apply(serverSizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

static void RecountRoomStatesAfterACashRow(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    recountAfter(state, engine, {kAddACashRow, kTakeOutTheCashRow});
}
BENCHMARK_CAPTURE(RecountRoomStatesAfterACashRow, sqlite, BenchEngine::Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RecountRoomStatesAfterACashRow, server, BenchEngine::Server)->Apply(serverSizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

static void RecountRoomStatesWithBoard(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    BoardBench hotel(state, engine);
    RoomBoard board(*hotel.bench.db, hotel.session, hotel.host, hotel.clock, hotel.messages);
    board.reopenViews();
    board.showMonthOf(kToday);
    board.resize(1016, 480);
    board.show();
    board.commands().recountRoomStates();
    for (auto _ : state)
        board.commands().recountRoomStates();
}
BENCHMARK_CAPTURE(RecountRoomStatesWithBoard, sqlite, BenchEngine::Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RecountRoomStatesWithBoard, server, BenchEngine::Server)->Apply(serverSizes)->Unit(benchmark::kMillisecond)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true);

static void BoardSecondWork(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    BoardBench hotel(state, engine);
    RoomBoard board(*hotel.bench.db, hotel.session, hotel.host, hotel.clock, hotel.messages);
    board.reopenViews();
    board.showMonthOf(kToday);
    board.resize(1016, 480);
    board.show();
    board.secondWork();  // the captions once; from then on ticks find them right
    for (auto _ : state) {
        board.secondWork();
        benchmark::DoNotOptimize(board.selection().reservationRoomCount());
    }
}
BENCHMARK_CAPTURE(BoardSecondWork, sqlite, BenchEngine::Sqlite)->Args({2000, 5})->Args({5000, 5})->ArgNames({"rooms", "years"})->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BoardSecondWork, server, BenchEngine::Server)->Args({2000, 5})->ArgNames({"rooms", "years"})->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true);

HOTEL_BENCHMARK_MAIN()
