// mgrdesk's goods sold (商品销售查询) over five years of history on a file database: one month
// of 消费日期 in the middle of the history, counted and its first screen of rows read, as the
// window shows them.
#include "bench/bench_support.h"
#include "bench/stay_history.h"
#include "mgrdesk/stock_queries.h"
#include "platform/keyed_ledger_model.h"

namespace {

constexpr int kFirstScreen = 40;

void GoodsSalesMonth(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    const QDate first = h.middleDay();
    GoodsSalesCriteria criteria;
    criteria.period = CriteriaPeriod{criteriaMoment(first, kCriteriaStartTime),
                                     criteriaMoment(first.addDays(30), kCriteriaEndTime)};
    const CriteriaFilter filter = goodsSalesFilter(criteria);
    qint64 rows = 0;
    for (auto _ : state) {
        KeyedLedgerModel model(h.bench.db->main(), {kGoodsSalesRows, std::nullopt, QStringLiteral("rid"), {}});
        if (const QString error = model.relist(filter.applyTo(kGoodsSalesRows), std::nullopt, filter.values());
            !error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        for (int row = 0; row < kFirstScreen && row < model.rowCount(); ++row)
            benchmark::DoNotOptimize(model.data(model.index(row, 1)));
        rows = model.rowCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["goods lines"] = double(h.rows.goodsLines + h.rows.deskSales);
}
BENCHMARK(GoodsSalesMonth)->Unit(benchmark::kMillisecond);

}  // namespace

HOTEL_BENCHMARK_MAIN()
