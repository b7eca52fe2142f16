#include "roomdesk/reports/flag_lists.h"

#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

namespace FlagListSql {
// %1: the time column. The selection reads by the time column's index.
inline constexpr const char* kSettlementRows =
    R"(SELECT "rid" FROM "tfzk" WHERE "%1" >= ? AND "%1" <= ? AND "付款方式" = ? ORDER BY "rid")";
inline constexpr const char* kSettlementClear =
    R"(UPDATE "tfzk" SET "查询标志" = 0 WHERE "查询标志" IS NOT 0 AND NOT COALESCE("%1" >= ? AND "%1" <= ? AND "付款方式" = ?, 0))";
inline constexpr const char* kSettlementMark =
    R"(UPDATE "tfzk" SET "查询标志" = 1 WHERE "%1" >= ? AND "%1" <= ? AND "付款方式" = ? AND "查询标志" IS NOT 1)";
inline constexpr const char* kWriteOffCondition =
    R"("时间" >= ? AND "时间" <= ? AND "类别" IN (?, ?, ?, ?, ?, ?))";
inline constexpr const char* kWriteOffRows = R"(SELECT "ID" FROM "dqxjk" WHERE %1 ORDER BY "ID")";
inline constexpr const char* kWriteOffClear =
    R"(UPDATE "dqxjk" SET "查询标志" = 0 WHERE "查询标志" IS NOT 0 AND NOT (COALESCE(%1, 0)))";
inline constexpr const char* kWriteOffMark = R"(UPDATE "dqxjk" SET "查询标志" = 1 WHERE %1 AND "查询标志" IS NOT 1)";
}  // namespace FlagListSql

QString FlagListText::writeOffHeader(const QString& fromDate, const QString& toDate)
{
    return QStringLiteral("签 单 呆 账 挂 账 核 销 统 计 表    ") + fromDate + QStringLiteral("----") + toDate;
}

namespace {

// Clear, mark and read in one transaction; any failure rolls every mark back.
FlagListRun runMarks(const QSqlDatabase& db, const QString& clear, const QString& mark, const QString& read,
                     const QVariantList& values)
{
    FlagListRun run;
    TransactionGuard guard(db);
    auto fail = [&run](const QString& error) {
        run.outcome = OperationOutcome::Failed;
        run.text = FlagListText::failed;
        run.error = error;
        run.marked.clear();
        return run;
    };
    if (!guard.begun() && !guard.joined())
        return fail(guard.error());
    for (const QString& sql : {clear, mark})
        if (const SqlResult result = runSql(db, sql, values); !result.ok()) {
            guard.rollback();
            return fail(result.error);
        }
    SqlResult rows = runSql(db, read, values);
    if (!rows.ok()) {
        guard.rollback();
        return fail(rows.error);
    }
    while (rows.query.next())
        run.marked.push_back(rows.query.value(0).toLongLong());
    if (!guard.commit())
        return fail(guard.error());
    run.outcome = OperationOutcome::Committed;
    return run;
}

}  // namespace

FlagListRun markSettlementList(const QSqlDatabase& db, SettlementLine line, const FlagRange& range,
                               const QString& kind)
{
    using namespace FlagListSql;
    const QString column = line == SettlementLine::CheckOutTime ? QStringLiteral("退房时间") : QStringLiteral("开房时间");
    return runMarks(db, sqlText(kSettlementClear, column), sqlText(kSettlementMark, column),
                    sqlText(kSettlementRows, column), {range.from, range.to, kind});
}

FlagListRun markWriteOffList(const QSqlDatabase& db, const FlagRange& range)
{
    using namespace FlagListSql;
    const QString condition = QString::fromUtf8(kWriteOffCondition);
    QVariantList values{range.from, range.to};
    for (const QString& kind : FlagListText::writeOffClasses)
        values << kind;
    return runMarks(db, sqlText(kWriteOffClear, condition), sqlText(kWriteOffMark, condition),
                    sqlText(kWriteOffRows, condition), values);
}
