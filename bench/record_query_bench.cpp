// The record queries over five years of history on a file database: a month of check-in
// records and of goods lines, counted and every row read a page at a time as the grid reads
// them, and the print of 1,000 check-out rows to PDF.
#include "bench/bench_support.h"
#include "bench/stay_history.h"
#include "platform/grid_printer.h"
#include "platform/keyed_ledger_model.h"
#include "platform/page_renderer.h"
#include "roomdesk/reports/record_query_defs.h"

#include <QSqlQueryModel>

namespace {

// range(0): 0 the check-in records, 1 the room goods; a month in the middle of the history.
void MonthQuery(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    const RecordQuery::QueryDef def =
        state.range(0) == 0 ? RecordQuery::checkInRecordsQuery() : RecordQuery::roomGoodsQuery();
    const QDate first = h.middleDay();
    RecordQuery::Entries entries;
    const QString dateCaption = def.criteria.front().caption;
    entries[dateCaption] = RecordQuery::Entry{true, RecordQuery::bound(first, QTime(0, 0, 1)),
                                              RecordQuery::bound(first.addDays(30), QTime(23, 59, 59)), 0, {}};
    const RecordQuery::Filter filter = RecordQuery::buildFilter(def, entries, {dateCaption});
    qint64 rows = 0;
    for (auto _ : state) {
        KeyedLedgerModel model(h.bench.db->main(), {"", std::nullopt, QStringLiteral("rid"), {}});
        if (const QString error = model.relist(RecordQuery::selectText(def, filter), std::nullopt, filter.values);
            !error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        qint64 read = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            read += model.value(row, QStringLiteral("rid")).isValid() ? 1 : 0;
        rows = model.rowCount();
        if (rows != read) {
            state.SkipWithError("count and rows read differ");
            return;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(MonthQuery)->ArgName("goods")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PrintCheckOuts(benchmark::State& state)
{
    KeptStayHistory& h = keptStayHistory();
    const RecordQuery::QueryDef def = RecordQuery::checkOutRecordsQuery();
    QSqlQueryModel model;
    model.setQuery(RecordQuery::selectText(def, {}) + QStringLiteral(" ORDER BY \"rid\" LIMIT 1000"), h.bench.db->main());
    while (model.canFetchMore())
        model.fetchMore();
    std::vector<GridPrintColumn> columns;
    for (int column = 1; column < model.columnCount(); ++column)
        columns.push_back({column, def.sumFields.contains(model.headerData(column, Qt::Horizontal).toString())});
    const QString path = h.bench.dir->filePath(QStringLiteral("checkouts.pdf"));
    for (auto _ : state) {
        const PrintJob job = gridPrintJob(model, columns, def.print, QDateTime::currentDateTime());
        if (const QString error = writePdf(job, path); !error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.counters["pages"] = double(job.pages.size());
    }
    state.counters["rows"] = double(model.rowCount());
}
BENCHMARK(PrintCheckOuts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

HOTEL_BENCHMARK_MAIN()
