// One fee-monitor pass over a full house: 500 occupied rooms in 350 stays, with pending goods,
// damage and service lines and calls during the stays, over two years of past calls and
// settled lines. "Steady" is the usual minute (nothing changed since the last pass); "changing"
// moves the desk clock across a day boundary each time, so every stay's figures are rewritten.
#include "bench/bench_support.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{

constexpr int kRooms = 500;
constexpr int kStays = 350;  // the first 150 stays hold two rooms
constexpr int kPastCallsPerRoom = 400;
constexpr int kPastLines = 100000;
const QString kCheckInDay = QStringLiteral("2024-03-10");

QString roomNumber(int i)
{
    return QString::number(1000 + i);
}

QString timeOn(const QString& day, int second)
{
    return DateTimeText::addSeconds(day + QStringLiteral(" 00:00:00"), second);
}

// The house, in one transaction. Returns the first error.
QString fillHouse(const QSqlDatabase& db)
{
    TransactionGuard tx(db);
    if (!tx.begun())
        return tx.error();
    PreparedStatement type(
        db,
        QStringLiteral(
            R"(INSERT INTO "fjlx" ("房型", "房价", "计费规则", "规则1舍入标准", "规则1计时1", "规则1计费1",
           "规则1计时2", "规则1计费2", "计时舍入标准", "计时1", "计时2", "计时3", "计时4", "计时5",
           "收费1", "收费2", "收费3", "收费4", "收费5") VALUES (?, ?, ?, 15, 2, 50, 4, 80, 15, 2, 4, 6, 8, 12,
           60, 20, 120, 15, 198))"));
    PreparedStatement room(
        db, QStringLiteral(
                R"(INSERT INTO "kfztk" ("客房号", "房间类型", "房间单价", "客房代码", "客房状态", "费用不足")
           VALUES (?, ?, ?, ?, ?, ?))"));
    PreparedStatement stay(
        db,
        QStringLiteral(
            R"(INSERT INTO "zzkrk" ("业务单编号", "付款方式", "预收款", "费用不足") VALUES (?, ?, ?, ?))"));
    PreparedStatement stayRoom(
        db,
        QStringLiteral(
            R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "房间类型", "开房价", "计费方式", "预住时间",
           "开房时间", "费用不足") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"));
    PreparedStatement record(
        db,
        QStringLiteral(
            R"(INSERT INTO "rzjl" ("业务单编号", "所开房间号", "房间类型", "开房价", "计费方式", "预住时间",
           "开房时间") VALUES (?, ?, ?, ?, ?, ?, ?))"));
    PreparedStatement call(db,
                  QStringLiteral(R"(INSERT INTO "hfzk" ("分机号", "结束时间", "话费") VALUES (?, ?, ?))"));
    PreparedStatement pastLine(
        db,
        QStringLiteral(
            R"(INSERT INTO "spxfzk" ("业务单编号", "消费房间号", "消费金额", "消费日期") VALUES (?, ?, ?, ?))"));
    const QStringList types{QStringLiteral("标准间"), QStringLiteral("大床房"), QStringLiteral("套房")};
    for (int t = 0; t < types.size(); ++t)
        if (const Result<int> r = type.run({types[t], 168.0 + 30 * t, t == 1 ? 2 : 1}); !r.ok())
            return r.error;

    for (int i = 0; i < kRooms; ++i) {
        const QString number = roomNumber(i);
        if (const Result<int> r = room.run({number, types[i % 3], 168.0 + 30 * (i % 3), QStringLiteral("8") + number,
                       RoomState::occupied, Mark::no}); !r.ok())
            return r.error;
        for (int c = 0; c < kPastCallsPerRoom; ++c)
            if (const Result<int> r = call.run({QStringLiteral("8") + number,
                           timeOn(QStringLiteral("2022-03-01"), c * 157'000 + i * 13), 1.5}); !r.ok())
                return r.error;
    }
    for (int s = 0; s < kStays; ++s) {
        const qint64 number = 20000 + s;
        const bool cash = s % 3 != 0;
        if (const Result<int> r = stay.run(
                {number, cash ? PaymentKind::cash : PaymentKind::creditCard, 150.0 + (s % 7) * 60, Mark::no}); !r.ok())
            return r.error;
    }
    // Rooms to stays: stay s holds room s, and stays 0..149 also hold room 350 + s.
    for (int i = 0; i < kRooms; ++i) {
        const qint64 stayNumber = 20000 + (i < kStays ? i : i - kStays);
        const QString number = roomNumber(i);
        const bool hourly = i % 5 == 0;
        const QString checkIn =
            timeOn(hourly ? QStringLiteral("2024-03-11") : kCheckInDay, 8 * 3600 + i * 60);
        const QVariantList values{stayNumber,
                                  number,
                                  types[i % 3],
                                  hourly ? 30.0 : 168.0,
                                  hourly ? BillingMode::byHour : BillingMode::byDay,
                                  2.0,
                                  checkIn};
        QVariantList withMark = values;
        withMark << Mark::no;
        if (const Result<int> r = stayRoom.run(withMark); !r.ok())
            return r.error;
        if (const Result<int> r = record.run(values); !r.ok())
            return r.error;
        for (int c = 0; c < 5; ++c)
            if (const Result<int> r = call.run(
                    {QStringLiteral("8") + number, DateTimeText::addSeconds(checkIn, 600 + c * 1800), 2.0}); !r.ok())
                return r.error;
        for (const char* table : {"splsk", "splsk", "splsk", "splsk", "shlsk", "fwlsk", "fwlsk"}) {
            PreparedStatement line(
                db, QStringLiteral(R"(INSERT INTO "%1" ("业务单编号", "房间号", "合计") VALUES (?, ?, ?))")
                        .arg(QLatin1String(table)));
            if (const Result<int> r = line.run({stayNumber, number, 12.0}); !r.ok())
                return r.error;
        }
    }
    for (int l = 0; l < kPastLines; ++l)
        if (const Result<int> r = pastLine.run(
                {10000 + l / 3, roomNumber(l % kRooms), 25.0, timeOn(QStringLiteral("2022-03-01"), l * 600)}); !r.ok())
            return r.error;
    if (!tx.commit())
        return tx.error();
    return QString();
}

void runPasses(benchmark::State& state, bool changing)
{
    if (statePictureBytes(StatePicture::DepositShort).isEmpty()) {
        state.SkipWithError("state pictures not available");
        return;
    }
    BenchDatabase bench = makeBenchDatabase(false);
    const QSqlDatabase db = bench.db->main();
    if (const QString error = fillHouse(db); !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QString systemNow = QStringLiteral("2024-03-12 14:00:00");
    const QStringList deskTimes{QStringLiteral("2024-03-12 11:00:00"), QStringLiteral("2024-03-12 19:00:00")};
    // The first pass sets the due pictures and switches the hourly rooms, and the second bills
    // them by the day: not usual minutes.
    runFeeMonitorPass(db, deskTimes[1], systemNow);
    runFeeMonitorPass(db, deskTimes[1], systemNow);
    qint64 rows = 0;
    int i = 0;
    for (auto _ : state) {
        const QString& deskNow = changing ? deskTimes[size_t(i++ % 2)] : deskTimes[1];
        const Result<int> result = runFeeMonitorPass(db, deskNow, systemNow);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        rows += result.value;
    }
    state.counters["rows_written"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

void FeeMonitorPassSteady(benchmark::State& state)
{
    runPasses(state, false);
}
BENCHMARK(FeeMonitorPassSteady)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void FeeMonitorPassChanging(benchmark::State& state)
{
    runPasses(state, true);
}
BENCHMARK(FeeMonitorPassChanging)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

HOTEL_BENCHMARK_MAIN()
