// The quick check each program runs beside its login, over five years of a 400-room hotel's
// history: about 275,000 stays, each with its check-in record, guest, check-out line and two
// goods lines, two cash-book rows and a top-up log row. The history is made once, by bulk
// statements, before the timed runs.
#include "bench/bench_support.h"
#include "schema/integrity_check.h"
#include "schema/sql_run.h"

#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kStays = 275000;

// Each statement numbers its rows 1..kStays (or twice that) and derives every value from the
// number: a stay every ~9.5 minutes over five years.
const char* const kHistory[] = {
    R"(INSERT INTO "rzjl" ("业务单编号", "所开房间号", "开房时间", "开房价", "退房时间", "付款方式", "打印位置")
       SELECT 10000 + i, 'R' || (i % 400), datetime('2019-01-01 12:00:00', '+' || (i * 573) || ' seconds'),
              168, datetime('2019-01-02 12:00:00', '+' || (i * 573) || ' seconds'), '现金', 1 FROM n)",
    R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "开房时间", "开房价", "客人姓名", "证件号码")
       SELECT 10000 + i, 'R' || (i % 400), datetime('2019-01-01 12:00:00', '+' || (i * 573) || ' seconds'),
              168, '宾客' || i, '33010619800101' || (1000 + i % 9000) FROM n)",
    R"(INSERT INTO "tfzk" ("业务单编号", "房间号", "客人姓名", "开房时间", "退房时间", "房费", "应收款", "打印位置")
       SELECT 10000 + i, 'R' || (i % 400), '宾客' || i, datetime('2019-01-01 12:00:00', '+' || (i * 573) || ' seconds'),
              datetime('2019-01-02 12:00:00', '+' || (i * 573) || ' seconds'), 168, 178, 1 FROM n)",
    R"(INSERT INTO "spxfzk" ("业务单编号", "消费房间号", "商品名称", "消费金额", "消费日期")
       SELECT 10000 + i / 2, 'R' || (i % 400), '矿泉水', 5,
              datetime('2019-01-01 18:00:00', '+' || (i * 286) || ' seconds') FROM m)",
    R"(INSERT INTO "dqxjk" ("时间", "类别", "收支现金数", "原现金数", "当前现金", "操作员", "业务单编号")
       SELECT datetime('2019-01-01 12:00:00', '+' || (i * 286) || ' seconds'), '预收款', 500, i * 10, i * 10 + 500,
              'bench   ', 10000 + i / 2 FROM m)",
    R"(INSERT INTO "xfjlk" ("业务单编号", "客人姓名", "续费金额", "续费时间", "操作员", "备注")
       SELECT 10000 + i, '宾客' || i, 200, datetime('2019-01-02 09:00:00', '+' || (i * 573) || ' seconds'),
              'bench   ', ' ' FROM n)",
};

BenchDatabase& history()
{
    static BenchDatabase bench = [] {
        BenchDatabase made = makeBenchDatabase(true);
        const QSqlDatabase main = made.db->main();
        runSql(main, QStringLiteral("BEGIN IMMEDIATE"));
        for (const char* statement : kHistory) {
            const QString numbered =
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                               "m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m WHERE i < %2) ")
                    .arg(kStays)
                    .arg(2 * kStays)
                + QString::fromUtf8(statement);
            if (const SqlResult r = runSql(main, numbered); !r.ok())
                std::fprintf(stderr, "%s\n", qPrintable(r.error));
        }
        runSql(main, QStringLiteral("COMMIT"));
        runSql(main, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::fprintf(stderr, "roomdesk0615.db: %.0f MB\n",
                     QFileInfo(made.db->filePath(DbFile::Main)).size() / 1048576.0);
        return made;
    }();
    return bench;
}

void BM_QuickCheckOfEveryFile(benchmark::State& state)
{
    const QString folder = history().db->folder();
    for (auto _ : state) {
        const QStringList damaged = findDamagedFiles(folder);
        if (!damaged.isEmpty())
            state.SkipWithError("a file of the bench reads as damaged");
    }
}
BENCHMARK(BM_QuickCheckOfEveryFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

HOTEL_BENCHMARK_MAIN()
