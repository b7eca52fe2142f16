// The settlement of a whole cash stay of three rooms (goods lines with commissions, a service
// line with a voucher, a damage line), answered Yes and with no printing, on a fresh hotel of
// each engine at hotel scale: 400 rooms, years of stays with their check-out lines, settled
// documents and consumption, cash rows, member cards and issued vouchers. The stay is rebuilt
// outside the timed region.
#include "bench/bench_support.h"
#include "platform/desk_clock.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkout/settlement.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Rooms are picked modulo this count, by the past stays and by the rounds of the benchmark alike,
// so both come back to the same rooms in turn.
constexpr int kRooms = 400;
// Past stays take the numbers 10001 to 22000, and buildStay counts on from there. The count also
// divides the vouchers: those numbered below it are inserted as used, and the rounds draw from it
// upwards.
constexpr int kPastStays = 12000;
constexpr int kRoomsPerStay = 3;  // 36000 check-in records and check-out lines
constexpr int kCashRows = 30000;
constexpr int kCards = 3000;
constexpr int kVouchers = 20000;
constexpr double kPrice = 168;
// More than the whole bill of a round, which comes to 614, so the stay is settled with part of the
// deposit left over.
constexpr double kDeposit = 1000;
// Padded with spaces to eight characters.
const QString kOperator = QStringLiteral("bench   ");

// Stands in for the desk clerk: a question gets Yes at once, so the timed settlement never waits
// for a person. Information texts go to stderr, apart from the benchmark's own report.
class AnsweringMessages : public MessageService {
public:
    void info(const QString& text) override { std::fprintf(stderr, "info: %s\n", qPrintable(text)); }
    Answer question(const QString&) override { return Yes; }
    bool isShowing() const override { return false; }
};

// Pads to four digits: 7 becomes R0007. The past stays, the room table and the rounds all get
// their numbers here, so the rows refer to the same rooms.
QString roomNumber(int i)
{
    return QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Pads to seven digits without the KF prefix: 12000 becomes 0012000. The voucher table keeps
// prefix and number in separate columns, while the lines that use a voucher join the two.
QString voucherNumber(int i)
{
    return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Reports a failed statement and hands the result on as a bool, so that inserts can be chained
// with && and || and stop at the first failure.
bool must(const SqlResult& result)
{
    if (!result.ok())
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.ok();
}

bool insert(const QSqlDatabase& main, const char* table, const ColumnValues& values)
{
    return must(insertRow(main, DbFile::Main, QString::fromLatin1(table), values));
}

// One settled stay of the past, as the settlement leaves it.
bool addPastStay(const QSqlDatabase& main, int stay)
{
    const qint64 number = 10000 + stay;
    // A stay begins every 40 minutes: stay 1 at 12:40 on 2023-01-01, stay 12000 at 20:00 on
    // 2023-11-30. Each lasts one day.
    const QString in = DateTimeText::addSeconds(QStringLiteral("2023-01-01 12:00:00"), qint64(stay) * 2400);
    const QString out = DateTimeText::addDays(in, 1);
    for (int k = 1; k <= kRoomsPerStay; ++k) {
        // Stay 1 takes rooms 4 to 6, stay 2 rooms 7 to 9, and so on. A room comes round again
        // after some 133 stays, about 3.7 days later, so these one-day stays never overlap in a
        // room.
        const QString room = roomNumber((stay * 3 + k) % kRooms);
        if (!insert(main, "rzjl", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("所开房间号"), room},
                                   {QStringLiteral("开房时间"), in}, {QStringLiteral("开房价"), kPrice},
                                   {QStringLiteral("付款方式"), PaymentKind::cash}, {QStringLiteral("打印位置"), k},
                                   {QStringLiteral("退房时间"), out}})
            || !insert(main, "tfzk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), room},
                                      {QStringLiteral("开房时间"), in}, {QStringLiteral("退房时间"), out},
                                      {QStringLiteral("应收款"), kPrice + 10}, {QStringLiteral("打印位置"), k}})
            || !insert(main, "spxfzk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("消费房间号"), room},
                                        {QStringLiteral("商品名称"), QStringLiteral("矿泉水")},
                                        {QStringLiteral("消费金额"), 10.0}, {QStringLiteral("消费日期"), out}}))
            return false;
    }
    // Rows written once per stay, after the three rows per room above. The amount due repeats the
    // sum of the three check-out lines, 3 × 178 = 534.
    return insert(main, "lsrzkr", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("姓名"), QStringLiteral("客人")},
                                   {QStringLiteral("入住时间"), in}, {QStringLiteral("离店时间"), out}})
        && insert(main, "ywdzk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("结算时间"), out},
                                  {QStringLiteral("应收金额"), 3 * (kPrice + 10)}})
        && insert(main, "fwzk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("服务名称"), QStringLiteral("洗衣")},
                                 {QStringLiteral("消费金额"), 20.0}})
        && insert(main, "djzk", {{QStringLiteral("单据编号"), QStringLiteral("KF") + voucherNumber(stay)},
                                 {QStringLiteral("业务单编号"), number}});
}

// Fills an empty hotel with rooms, past stays, cash rows, cards and vouchers. The first failed
// insert ends it with false, and the caller then gives up the whole benchmark.
bool fillHotel(const QSqlDatabase& main)
{
    BatchedTransaction tx(main);
    for (int i = 0; i < kRooms; ++i) {
        if (!tx.wrote() || !insert(main, "kfztk", {{QStringLiteral("客房号"), roomNumber(i)},
                                    {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                                    {QStringLiteral("房间单价"), kPrice},
                                    {QStringLiteral("客房状态"), RoomState::clean}}))
            return false;
    }
    for (int stay = 1; stay <= kPastStays; ++stay) {
        if (!tx.wrote(8) || !addPastStay(main, stay))
            return false;
    }
    double balance = 0;
    for (int i = 0; i < kCashRows; ++i) {
        // Each fourth row pays out 120 and the others take in 300, so the cash grows by 780 with
        // every four rows.
        const double amount = i % 4 == 3 ? -120.0 : 300.0;
        if (!tx.wrote() || !insert(main, "dqxjk", {{QStringLiteral("时间"), QStringLiteral("2023-06-01 12:00:00")},
                                    {QStringLiteral("类别"), QStringLiteral("入住收款")},
                                    {QStringLiteral("收支现金数"), amount},
                                    {QStringLiteral("原现金数"), balance},
                                    {QStringLiteral("当前现金"), balance + amount}}))
            return false;
        // Carried into the next row, whose former cash must equal this row's current cash: 300,
        // 600, 900, 780 after the first four rows.
        balance += amount;
    }
    for (int i = 0; i < kCards; ++i) {
        if (!tx.wrote() || !insert(main, "hyzl", {{QStringLiteral("会员卡号"), QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'))},
                                   {QStringLiteral("性质"), i % 2 ? CardKind::storedValue : CardKind::points}}))
            return false;
    }
    if (!insert(main, "djlb", {{QStringLiteral("单据简称"), QStringLiteral("KF")},
                               {QStringLiteral("单据类别"), QStringLiteral("客房券")}}))
        return false;
    // Most vouchers issued so far are used; the rest wait for the benchmark's lines.
    for (int i = 0; i < kVouchers; ++i) {
        // Numbers below 12000 are used. Round 5 asks for number 12005, which is inserted here as
        // unused; the 20000 vouchers leave room for far more rounds than the 200 that are run.
        const QString voucherState = i < kPastStays ? VoucherState::used : VoucherState::unused;
        if (!tx.wrote() || !insert(main, "djbhk", {{QStringLiteral("单据简称"), QStringLiteral("KF")},
                                    {QStringLiteral("单据编号"), voucherNumber(i)},
                                    {QStringLiteral("单据状态"), voucherState}}))
            return false;
    }
    // ANALYZE comes after the commit, when the tables have their final size, so that the query
    // planner chooses its plans by statistics of a full hotel and not of an empty one.
    return tx.commit() && must(runSql(main, QStringLiteral("ANALYZE")));
}

// What one round hands on: the request that settleStay is timed with, and the rooms to be set
// clean again after it.
struct OpenStay {
    SettlementRequest request;
    QStringList rooms;
};

// The stay as the check-in, the orders and the desk leave it: three day rooms, checked in
// yesterday, each listed with its figures.
bool buildStay(const QSqlDatabase& main, int round, OpenStay& open)
{
    TransactionGuard tx(main);
    // Round 0 gets 22001, the number after the last past stay. Each round has a number of its own,
    // so rows left by settled rounds never mix with the open stay.
    const qint64 number = 10000 + kPastStays + 1 + round;
    // Taken from the real clock, unlike the fixed dates of the past stays, because the settlement
    // is run with the real time too and must find a stay of one day.
    const QString checkIn = DateTimeText::format(QDateTime::currentDateTime().addDays(-1));
    const QString now = DateTimeText::format(QDateTime::currentDateTime());
    // The list is emptied first, so that it holds just the three rows of this round.
    if (!must(runSql(main, QStringLiteral(R"(DELETE FROM "tflsk")"))))
        return false;
    // The lists below are appended to, so the caller's object has to start empty.
    open = {};
    SettlementRequest& r = open.request;
    r.stayNumber = number;
    // The columns common to the guest's row and the room rows. They are extended step by step:
    // guest, then stayRoom with the room and its price, then record with the list position and the
    // deposit total.
    ColumnValues guest{{QStringLiteral("业务单编号"), number}, {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                       {QStringLiteral("付款方式"), PaymentKind::cash}, {QStringLiteral("预收款"), kDeposit}};
    if (!insert(main, "zzkrk", guest)
        || !insert(main, "lsrzkr", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("姓名"), QStringLiteral("张三")},
                                    {QStringLiteral("入住时间"), checkIn}}))
        return false;
    double receivable = 0;
    for (int k = 0; k < kRoomsPerStay; ++k) {
        // Round 0 takes rooms 0 to 2. Round 133 takes 399, 0 and 1, which is why the rooms are set
        // clean after each settlement.
        const QString room = roomNumber((round * kRoomsPerStay + k) % kRooms);
        ColumnValues stayRoom = guest;
        stayRoom.emplace_back(QStringLiteral("所开房间号"), room);
        stayRoom.emplace_back(QStringLiteral("开房时间"), checkIn);
        stayRoom.emplace_back(QStringLiteral("开房价"), kPrice);
        stayRoom.emplace_back(QStringLiteral("计费方式"), BillingMode::byDay);
        stayRoom.emplace_back(QStringLiteral("房间类型"), QStringLiteral("标准间"));
        ColumnValues record = stayRoom;
        record.emplace_back(QStringLiteral("打印位置"), k + 1);
        record.emplace_back(QStringLiteral("合计预收款"), kDeposit);
        // The in-house row, the check-in record and the occupied state belong together: an open
        // stay is described by all three.
        if (!insert(main, "krrzk", stayRoom) || !insert(main, "rzjl", record)
            || !must(runSql(main, QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"),
                            {RoomState::occupied, room})))
            return false;
        // Two goods lines with commissions in every room; a service with a voucher and a
        // damage in the first.
        ShownRoomCharges shown{room, 0, 0, 0};
        for (int g = 0; g < 2; ++g) {
            if (!insert(main, "splsk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), room},
                                        {QStringLiteral("消费商品名称"), QStringLiteral("矿泉水")},
                                        {QStringLiteral("单价"), 5.0}, {QStringLiteral("数量"), 2},
                                        {QStringLiteral("合计"), 10.0}, {QStringLiteral("点单时间"), now},
                                        {QStringLiteral("提成1工号"), QStringLiteral("0101")},
                                        {QStringLiteral("提成1金额"), 0.5},
                                        {QStringLiteral("提成3工号"), QStringLiteral("0103")},
                                        {QStringLiteral("提成3金额"), 0.2}}))
                return false;
            // Follows the total of the line just inserted, so the figure shown for the room agrees
            // with the stored lines: 20 after both.
            shown.goods += 10;
        }
        if (k == 0) {
            // One unused voucher per round: KF0012000 in round 0, KF0012001 in round 1.
            const QString voucher = QStringLiteral("KF") + voucherNumber(kPastStays + round);
            if (!insert(main, "fwlsk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), room},
                                        {QStringLiteral("服务消费名称"), QStringLiteral("洗衣")},
                                        {QStringLiteral("单价"), 20.0}, {QStringLiteral("数量"), 1},
                                        {QStringLiteral("合计"), 20.0}, {QStringLiteral("点单时间"), now},
                                        {QStringLiteral("单据编号"), voucher}})
                || !insert(main, "shlsk", {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), room},
                                           {QStringLiteral("房间设施损坏现象"), QStringLiteral("台灯损坏")},
                                           {QStringLiteral("损坏数量"), 1}, {QStringLiteral("赔偿金额"), 30},
                                           {QStringLiteral("合计"), 30}, {QStringLiteral("点单时间"), now}}))
                return false;
            // These have to equal the totals of the two lines above; change them together.
            shown.services = 20;
            shown.damages = 30;
        }
        // The first room owes 168 + 20 + 20 + 30 = 238 and the others 168 + 20 = 188 each, 614 for
        // the stay.
        const double due = kPrice + (shown.goods + (shown.services + (0 + shown.damages)));
        SqlResult listed = insertRow(main, DbFile::Main, QStringLiteral("tflsk"),
            {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), room},
             {QStringLiteral("房间类型"), QStringLiteral("标准间")}, {QStringLiteral("付款方式"), PaymentKind::cash},
             {QStringLiteral("计费方式"), BillingMode::byDay}, {QStringLiteral("开房价"), kPrice},
             {QStringLiteral("房费"), kPrice}, {QStringLiteral("房间消费商品价"), shown.goods},
             {QStringLiteral("服务费"), shown.services}, {QStringLiteral("房间设施损坏赔偿"), shown.damages},
             {QStringLiteral("应收款"), due}, {QStringLiteral("预收款"), kDeposit},
             {QStringLiteral("开房时间"), checkIn}, {QStringLiteral("退房时间"), now}});
        if (!must(listed))
            return false;
        // The id is read from the very query that inserted the row, once it is known to have
        // succeeded. The row ids, charges and rooms are appended in the same order, so equal
        // positions mean the same room.
        r.listRows.push_back(listed.query.lastInsertId().toLongLong());
        r.shownCharges.push_back(shown);
        r.stayRooms << room;
        open.rooms << room;
        receivable += due;
    }
    // Fifteen significant digits and no trailing zeros: the deposit becomes 1000 and the
    // receivable 614.
    r.depositText = QString::number(kDeposit, 'g', 15);
    r.receivableText = QString::number(receivable, 'g', 15);
    // The cash panel is switched on and the signed one off. Both carry the full room count, as the
    // whole stay is settled at once.
    r.cashPanel = {true, kRoomsPerStay, kRoomsPerStay};
    r.signedPanel = {false, kRoomsPerStay, kRoomsPerStay};
    r.badDebt = {true, false};
    r.currentRoom = open.rooms.front();
    return tx.commit();
}

}  // namespace

// Fills one hotel per engine, then repeats build, settle and clean on it. Only settleStay lies
// between the two clock readings, so the hotel grows by the settled rounds but the cost of
// preparing them is not measured.
static void SettleWholeCashStayOfThreeRooms(benchmark::State& state, BenchEngine engine)
{
    if (!engineAvailable(engine, state))
        return;
    BenchDatabase bench = makeBenchDatabase(false, engine);
    const QSqlDatabase main = bench.db->main();
    if (!fillHotel(main)) {
        state.SkipWithError("could not fill the hotel");
        return;
    }
    RealSystemClock clock;
    AnsweringMessages messages;

    std::vector<double> millis;
    int round = 0;
    for (auto _ : state) {
        OpenStay open;
        if (!buildStay(main, round, open)) {
            // SkipWithError only marks the run as failed; leaving the loop is up to the code here,
            // hence the break.
            state.SkipWithError("could not build the stay");
            break;
        }
        // The clock and the context are made ready before the timing starts.
        const DeskClock deskClock(clock.now());
        const SettlementContext context{deskClock, clock, kOperator, messages};

        const auto start = std::chrono::steady_clock::now();
        const SettlementResult result = settleStay(main, open.request, context);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The library expects seconds; the list for the percentiles is kept in milliseconds.
        state.SetIterationTime(elapsed.count());
        millis.push_back(elapsed.count() * 1000.0);
        // A settlement that was refused or failed would give a time for less work, so anything but
        // a commit ends the run with its text.
        if (result.outcome != OperationOutcome::Committed) {
            state.SkipWithError(qPrintable(result.text + result.driverError));
            break;
        }
        // The rooms cleaned for a later round.
        for (const QString& room : open.rooms)
            runSql(main, QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"), {RoomState::clean, room});
        // Moves the stay number, the rooms and the voucher on together.
        ++round;
    }
    // With no finished round the indexes below would point into an empty list. With 200 rounds the
    // median is entry 100 and the 95th percentile entry 190 of the sorted times.
    if (!millis.empty()) {
        std::sort(millis.begin(), millis.end());
        state.counters["median_ms"] = millis[millis.size() / 2];
        state.counters["p95_ms"] = millis[millis.size() * 95 / 100];
    }
}
// Manual time makes the library report what SetIterationTime was given, without the rebuilding of
// the stay. The fixed 200 rounds use 600 rooms, so the hotel is gone through one and a half times.
BENCHMARK_CAPTURE(SettleWholeCashStayOfThreeRooms, sqlite, BenchEngine::Sqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(SettleWholeCashStayOfThreeRooms, server, BenchEngine::Server)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

HOTEL_BENCHMARK_MAIN()
