// The room board at hotel scale on a file database: 500 rooms (300 occupied by 240 stays,
// 150 clean, 30 being cleaned, 20 under repair), 30 reservations, the month-use table.
//   BoardSecondWork: the board's share of the 1-second work (runs all day);
//   RecountRoomStatesUnchanged: RecountRoomStates when no count changed (every minute and
//     after every board command), on the views alone and with the board's pages attached.
#include "bench/bench_support.h"

#include "platform/main_window_state.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/operator_tag.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/desk/board_commands.h"
#include "roomdesk/desk/board_views.h"
#include "roomdesk/desk/room_board.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDate>
#include <cstdio>
#include <cstdlib>

namespace {

class SilentMessages : public MessageService {
public:
    void info(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    Answer question(const QString&) override { return No; }
    bool isShowing() const override { return false; }
};

void must(const SqlResult& result)
{
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        std::exit(1);
    }
}

QString roomNumber(int i)
{
    return QStringLiteral("%1%2").arg(2 + i / 25).arg(i % 25 + 1, 2, 10, QLatin1Char('0'));
}

void fillHotel(const QSqlDatabase& db)
{
    TransactionGuard tx(db);
    const QByteArray daily = statePictureBytes(StatePicture::DailyRoom);
    const QByteArray sufficient = statePictureBytes(StatePicture::DepositSufficient);
    const QByteArray normal = statePictureBytes(StatePicture::NormalStay);
    const QByteArray individual = statePictureBytes(StatePicture::IndividualGuest);
    for (int i = 0; i < 500; ++i) {
        const QString state = i < 300 ? RoomState::occupied
                              : i < 450 ? RoomState::clean
                              : i < 480 ? RoomState::cleaning
                                        : RoomState::repair;
        ColumnValues row{{QStringLiteral("客房号"), roomNumber(i)},
                         {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                         {QStringLiteral("房间单价"), 168.0},
                         {QStringLiteral("钟点房价"), 30.0},
                         {QStringLiteral("客房代码"), QStringLiteral("8") + roomNumber(i)},
                         {QStringLiteral("客房状态"), state},
                         {QStringLiteral("是否预订"), Mark::none},
                         {QStringLiteral("是否查房"), Mark::none}};
        if (state == RoomState::occupied)
            row.insert(row.end(), {{QStringLiteral("客房图1"), daily},
                                   {QStringLiteral("客房图2"), sufficient},
                                   {QStringLiteral("客房图3"), normal}});
        must(insertRow(db, DbFile::Main, QStringLiteral("kfztk"), row));
    }
    // 240 stays: the first 60 with two rooms.
    int room = 0;
    for (int stay = 0; stay < 240; ++stay) {
        const qint64 number = 10000 + stay;
        must(insertRow(db, DbFile::Main, QStringLiteral("zzkrk"),
                       {{QStringLiteral("业务单编号"), number},
                        {QStringLiteral("客人姓名"), QStringLiteral("客人%1").arg(stay)},
                        {QStringLiteral("付款方式"), PaymentKind::cash},
                        {QStringLiteral("预收款"), 500.0},
                        {QStringLiteral("客人图1"), sufficient},
                        {QStringLiteral("客人图2"), individual}}));
        for (int k = 0; k < (stay < 60 ? 2 : 1); ++k, ++room)
            must(insertRow(db, DbFile::Main, QStringLiteral("krrzk"),
                           {{QStringLiteral("业务单编号"), number},
                            {QStringLiteral("所开房间号"), roomNumber(room)},
                            {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                            {QStringLiteral("开房价"), 168.0},
                            {QStringLiteral("计费方式"), BillingMode::byDay},
                            {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 12:00:00")}}));
    }
    for (int r = 0; r < 30; ++r) {
        must(insertRow(db, DbFile::Main, QStringLiteral("ydk"),
                       {{QStringLiteral("预订单号"), r + 1},
                        {QStringLiteral("预订人姓名"), QStringLiteral("预订%1").arg(r)},
                        {QStringLiteral("预订有效否"), Mark::yes}}));
        for (int k = 0; k < 2; ++k)
            must(insertRow(db, DbFile::Main, QStringLiteral("ydfxk"),
                           {{QStringLiteral("预订单号"), r + 1},
                            {QStringLiteral("房间号"), roomNumber(300 + 2 * r + k)},
                            {QStringLiteral("入住日期"), QStringLiteral("2024-03-05 14:00:00")}}));
    }
    const QString month = roomUseMonthKey(QDate::currentDate());
    for (int i = 0; i < 500; ++i)
        must(insertRow(db, DbFile::Main, QStringLiteral("fjsyb"),
                       {{QStringLiteral("房间号"), roomNumber(i)}, {QStringLiteral("年月"), month},
                        {QStringLiteral("1"), i % 2}}));
    if (!tx.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(tx.error()));
        std::exit(1);
    }
}

struct BoardBench {
    BenchDatabase bench = makeBenchDatabase(false);
    RealSystemClock clock;
    SilentMessages messages;
    DeskSession session;
    WindowHost host{session.mainWindow()};

    BoardBench() { fillHotel(bench.db->main()); }
};

}  // namespace

static void BoardSecondWork(benchmark::State& state)
{
    BoardBench hotel;
    RoomBoard board(*hotel.bench.db, hotel.session, hotel.host, hotel.clock, hotel.messages);
    board.reopenViews();
    board.showMonthOf(QDate::currentDate());
    board.resize(1016, 480);
    board.show();
    board.secondWork();  // the captions once; from then on ticks find them right
    for (auto _ : state) {
        board.secondWork();
        benchmark::DoNotOptimize(board.selection().reservationRoomCount());
    }
}
BENCHMARK(BoardSecondWork)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

static void RecountRoomStatesUnchanged(benchmark::State& state)
{
    BoardBench hotel;
    BoardViews views(hotel.bench.db->main());
    BoardCommands commands(hotel.bench.db->main(), views, hotel.host, hotel.clock, hotel.messages);
    views.showMonth(roomUseMonthKey(QDate::currentDate()));
    commands.recountRoomStates();  // the stored counts right from here on
    for (auto _ : state)
        commands.recountRoomStates();
    if (views.allRooms().rowCount() != 500 || views.rowCount(BoardPage::Occupied) != 300)
        state.SkipWithError("the views did not read the whole house");
}
BENCHMARK(RecountRoomStatesUnchanged)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

static void RecountRoomStatesUnchangedWithBoard(benchmark::State& state)
{
    BoardBench hotel;
    RoomBoard board(*hotel.bench.db, hotel.session, hotel.host, hotel.clock, hotel.messages);
    board.reopenViews();
    board.showMonthOf(QDate::currentDate());
    board.resize(1016, 480);
    board.show();
    board.commands().recountRoomStates();
    for (auto _ : state)
        board.commands().recountRoomStates();
}
BENCHMARK(RecountRoomStatesUnchangedWithBoard)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

HOTEL_BENCHMARK_MAIN()
