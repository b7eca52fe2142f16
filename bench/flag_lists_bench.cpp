// The flag lists over five years of history on a file database: a settlement-list run over
// one month (the marks of the month before cleared, the month's committed), then its rows read
// as the grid reads them; the write-off list likewise over a month. Runs alternate between
// two months, so every run changes the marks of both.
#include "bench/bench_support.h"
#include "bench/stay_history.h"
#include "platform/keyed_ledger_model.h"
#include "roomdesk/reports/flag_lists.h"
#include "roomdesk/reports/record_query_defs.h"
#include "schema/vocabulary.h"

namespace {

FlagRange month(const QDate& first)
{
    return {RecordQuery::bound(first, QTime(0, 0, 1)), RecordQuery::bound(first.addDays(30), QTime(23, 59, 59))};
}

// range(0): 0 the settlement list by check-out time, 1 by check-in time, 2 the write-off list.
void MonthRun(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    const QSqlDatabase db = h.bench.db->main();
    const RecordQuery::QueryDef def =
        state.range(0) == 2 ? RecordQuery::writeOffListQuery() : RecordQuery::settlementListQuery();
    const FlagRange months[] = {month(h.middleDay()), month(h.middleDay().addDays(31))};
    int turn = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const FlagRange& range = months[turn++ % 2];
        const FlagListRun run =
            state.range(0) == 2 ? markWriteOffList(db, range)
                                : markSettlementList(db, state.range(0) == 0 ? SettlementLine::CheckOutTime
                                                                             : SettlementLine::CheckInTime,
                                                     range, PaymentKind::cash);
        if (run.outcome != OperationOutcome::Committed) {
            state.SkipWithError(qPrintable(run.error));
            return;
        }
        KeyedLedgerModel model(db, {"", std::nullopt, QStringLiteral("rid"), {}});
        if (const QString error = model.relist(RecordQuery::selectText(def, run.shown), std::nullopt, run.shown.values);
            !error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        for (int row = 0; row < model.rowCount(); ++row)
            benchmark::DoNotOptimize(model.value(row, QStringLiteral("rid")));
        rows = model.rowCount();
        if (rows != qint64(run.marked.size())) {
            state.SkipWithError("rows shown and rows marked differ");
            return;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(MonthRun)->ArgName("list")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

HOTEL_BENCHMARK_MAIN()
