// The check-in confirm for one cash room (checks and the transaction; the slip is declined and
// the workstation has no card writer) on a fresh hotel of each engine at hotel scale: 400
// rooms, years of check-in records, guests, cash rows and member cards.
#include "bench/bench_support.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkin/check_in.h"
#include "roomdesk/core/counters.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRooms = 400;
constexpr int kPastStays = 12000;
constexpr int kRoomsPerPastStay = 3;  // 36000 check-in records
// More guests than past stays, so stay % kGuests is the stay number itself: guests 1 to 12000 have
// one past stay each, and the others have none.
constexpr int kGuests = 20000;
constexpr int kCashRows = 30000;
constexpr int kCards = 3000;

// Answers the confirm's questions without a window, so no round waits for a person; information
// texts go to stderr, where they show why a check-in was refused.
class AnsweringMessages : public MessageService {
public:
    void info(const QString& text) override { std::fprintf(stderr, "info: %s\n", qPrintable(text)); }
    // Yes to the check-in, No to the slip.
    Answer question(const QString& text) override
    {
        // The question is recognised by its opening characters. Any other text gets No, so this
        // prefix must follow the wording of the check-in's question.
        return text.startsWith(QStringLiteral("确定客人")) ? Yes : No;
    }
    bool isShowing() const override { return false; }
};

QString roomNumber(int i)
{
    // Padded to four digits, so 7 gives R0007. The same function names the rooms in the history
    // and in the timed rounds, which keeps them matching.
    return QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Prints the error and passes success on, so that writes can be chained and stop at the first
// failure.
bool must(const SqlResult& result)
{
    if (!result.ok())
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.ok();
}

// Years of history, written as the desk writes it.
bool fillHotel(const QSqlDatabase& main)
{
    BatchedTransaction tx(main);
    const QString past = QStringLiteral("2023-01-01 12:00:00");
    for (int i = 0; i < kRooms; ++i) {
        // wrote() is called before the insert, so the 1000th call commits the 999 rows already
        // written and its own row opens the next batch.
        if (!tx.wrote() || !must(insertRow(main, DbFile::Main, QStringLiteral("kfztk"),
                            {{QStringLiteral("客房号"), roomNumber(i)},
                             {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                             {QStringLiteral("房间单价"), 168.0},
                             {QStringLiteral("客房状态"), RoomState::clean},
                             {QStringLiteral("长途开通"), Mark::no}})))
            return false;
    }
    for (int stay = 1; stay <= kPastStays; ++stay) {
        // Past stays take the numbers 10001 to 22000.
        const qint64 number = 10000 + stay;
        // One stay every 40 minutes: stay 12000 starts 333 days and 8 hours after the first date.
        const QString when = DateTimeText::addSeconds(past, qint64(stay) * 2400);
        for (int k = 1; k <= kRoomsPerPastStay; ++k) {
            // Stay 1 takes rooms 4, 5 and 6, stay 2 takes 7, 8 and 9, and stay 133 wraps round to
            // 0, 1 and 2. A room comes up again only after more than three days, so with checkout
            // one day after arrival no two past stays overlap in a room.
            if (!tx.wrote() || !must(insertRow(main, DbFile::Main, QStringLiteral("rzjl"),
                                {{QStringLiteral("业务单编号"), number},
                                 {QStringLiteral("所开房间号"), roomNumber((stay * 3 + k) % kRooms)},
                                 {QStringLiteral("客人姓名"), QStringLiteral("客人%1").arg(stay % kGuests)},
                                 {QStringLiteral("开房时间"), when},
                                 {QStringLiteral("开房价"), 168.0},
                                 {QStringLiteral("付款方式"), PaymentKind::cash},
                                 {QStringLiteral("预收款"), 300.0},
                                 {QStringLiteral("打印位置"), k},
                                 {QStringLiteral("退房时间"), DateTimeText::addDays(when, 1)}})))
                return false;
        }
        // One guest row per stay, against three room rows, joined by the stay number.
        if (!tx.wrote() || !must(insertRow(main, DbFile::Main, QStringLiteral("lsrzkr"),
                            {{QStringLiteral("业务单编号"), number},
                             {QStringLiteral("姓名"), QStringLiteral("客人%1").arg(stay % kGuests)},
                             {QStringLiteral("入住时间"), when}})))
            return false;
    }
    for (int i = 0; i < kGuests; ++i) {
        // Adding i gives each guest a different document number.
        if (!tx.wrote() || !must(insertRow(main, DbFile::Main, QStringLiteral("lskr"),
                            {{QStringLiteral("姓名"), QStringLiteral("客人%1").arg(i)},
                             {QStringLiteral("证件号码"), QStringLiteral("%1").arg(130503670401000LL + i)},
                             {QStringLiteral("入住次数"), 1 + i % 5}})))
            return false;
    }
    double balance = 0;
    for (int i = 0; i < kCashRows; ++i) {
        // Every fourth row pays out, so four rows bring in 300 * 3 - 120 = 780 and the running
        // balance ends at 5,850,000.
        const double amount = i % 4 == 3 ? -120.0 : 300.0;
        // Each row's opening cash is the closing cash of the row before. The stay numbers run from
        // 10001 to 22000 and start over, so each refers to a past stay: the first 6000 stays get
        // three cash rows, the rest two.
        if (!tx.wrote() || !must(insertRow(main, DbFile::Main, QStringLiteral("dqxjk"),
                            {{QStringLiteral("时间"), DateTimeText::addSeconds(past, qint64(i) * 900)},
                             {QStringLiteral("类别"), QStringLiteral("入住收款")},
                             {QStringLiteral("收支现金数"), amount},
                             {QStringLiteral("原现金数"), balance},
                             {QStringLiteral("当前现金"), balance + amount},
                             {QStringLiteral("业务单编号"), 10001 + i % kPastStays}})))
            return false;
        balance += amount;
    }
    for (int i = 0; i < kCards; ++i) {
        // Odd cards are stored-value cards and even ones points cards. The timed request names no
        // card, so these rows only give the table its size.
        if (!tx.wrote() || !must(insertRow(main, DbFile::Main, QStringLiteral("hyzl"),
                            {{QStringLiteral("会员卡号"), QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'))},
                             {QStringLiteral("性质"), i % 2 ? CardKind::storedValue : CardKind::points},
                             {QStringLiteral("储值金额"), 1000.0}})))
            return false;
    }
    // Sets the number counter to 22000, the last number the history used.
    if (!must(runSql(main, QStringLiteral("UPDATE \"ywdbh\" SET \"业务单编号\" = ?"), {10000 + kPastStays})))
        return false;
    // ANALYZE comes after the commit and gives the query planner figures for the filled tables;
    // without them the timings could rest on plans chosen for empty ones.
    return tx.commit() && must(runSql(main, QStringLiteral("ANALYZE")));
}

// The window's part: a clean room picked onto the list.
bool pickRoom(const QSqlDatabase& main, const QString& room)
{
    // The list is emptied first, so that it holds this one room whatever an earlier round left
    // there. The room is marked as opening before it is listed, and a failed step stops those
    // after it.
    return must(runSql(main, QStringLiteral("DELETE FROM \"kflsk\"")))
        && must(runSql(main, QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = ?"),
                       {RoomState::opening, room}))
        && must(insertRow(main, DbFile::Main, QStringLiteral("kflsk"),
                          {{QStringLiteral("客房号"), room},
                           {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                           {QStringLiteral("开房价"), 168.0},
                           {QStringLiteral("计费方式"), BillingMode::byDay},
                           {QStringLiteral("预住时间"), 1.0}}));
}

}  // namespace

// Fills one hotel, then in each round reserves a number, picks a room, times the confirm alone and
// puts number and room back. Preparation and clean-up stay out of the figures because the time is
// measured by hand.
static void CheckInOneCashRoom(benchmark::State& state, BenchEngine engine)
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
    // The callbacks do nothing, so neither a card writer nor a printer adds to the measured time.
    const CheckInContext context{clock, QStringLiteral("bench   "), messages, [] {}, CheckInSlipContext{},
                                 [](const CheckInSlipPrintout&) { return QString(); }};
    // The same document number serves every round, under a new guest name each time. It has 18
    // characters and those from fillHotel() have 15, so no generated guest carries it.
    const QString idNumber = QStringLiteral("11010519491231002X");

    std::vector<double> millis;
    int i = 0;
    for (auto _ : state) {
        // The 300 rounds are fewer than the 400 rooms, so each round gets a room that no earlier
        // round used.
        const QString room = roomNumber(i % kRooms);
        const Result<qint64> reserved = reserveStayNumber(main);
        if (!reserved.ok() || !pickRoom(main, room)) {
            state.SkipWithError("could not open the check-in");
            break;
        }
        CheckInRequest request;
        request.stayNumber = reserved.value;
        request.guestName = QStringLiteral("新客%1").arg(i);
        request.documentKind = QStringLiteral("身份证");
        request.documentNumber = idNumber;
        request.sex = QStringLiteral("男");
        request.guestKind = GuestKind::individual;
        request.paymentKind = PaymentKind::cash;
        request.deposit = 300;

        // The clock starts once the request is complete and stops right after the confirm. It is a
        // steady clock, so a change of the system time cannot distort a round.
        const auto start = std::chrono::steady_clock::now();
        const CheckInResult result = confirmCheckIn(*bench.db, request, context);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // UseManualTime() reports what is set here, so each round must set it. It comes before the
        // check of the outcome, so a failed confirm is recorded as well.
        state.SetIterationTime(elapsed.count());
        millis.push_back(elapsed.count() * 1000.0);
        if (result.outcome != OperationOutcome::Committed) {
            state.SkipWithError(qPrintable(result.text + result.driverError));
            break;
        }
        // The window's close: the number back, the room free for a later round.
        releaseStayNumber(main, reserved.value);
        // Only the number and the room's state are put back here. Whatever else the confirm wrote
        // stays in the hotel for the following rounds.
        runSql(main, QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = ?"), {RoomState::clean, room});
        ++i;
    }
    // Nothing was measured if the first round could not be prepared, and indexing the empty vector
    // would then be undefined.
    if (!millis.empty()) {
        std::sort(millis.begin(), millis.end());
        // With 300 rounds this is index 150, the upper of the two middle values.
        state.counters["median_ms"] = millis[millis.size() / 2];
        // Integer arithmetic: 300 * 95 / 100 = 285, the 286th smallest time. The index stays below
        // the size for any non-empty vector.
        state.counters["p95_ms"] = millis[millis.size() * 95 / 100];
    }
}
// The fixed count keeps the rounds below the number of rooms and spares Google Benchmark's trial
// runs, each of which would fill a hotel anew.
BENCHMARK_CAPTURE(CheckInOneCashRoom, sqlite, BenchEngine::Sqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(CheckInOneCashRoom, server, BenchEngine::Server)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

HOTEL_BENCHMARK_MAIN()
