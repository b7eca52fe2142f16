/*
 * Marks the selected rows of one table and describes them as a filter that a list can read later.
 * The two public functions only choose the table, the condition and its bound values; one shared
 * routine clears old marks, sets new ones, reads back the marked keys and commits. The filter
 * repeats the condition and adds the first and last key, so it does not depend on the marks
 * staying as they were.
 */
#include "roomdesk/reports/flag_lists.h"

#include "schema/sql_run.h"
#include "schema/transaction_guard.h"


QString FlagListText::writeOffHeader(const QString& fromDate, const QString& toDate)
{
    return QStringLiteral("签 单 呆 账 挂 账 核 销 统 计 表    ") + fromDate + QStringLiteral("----") + toDate;
}

namespace {

// Clear, mark and read in one transaction; any failure rolls every mark back.
FlagListRun runMarks(const QSqlDatabase& db, const char* table, const QString& condition, const QVariantList& values)
{
    using namespace FlagListSql;
    const QString name = QString::fromUtf8(table);
    FlagListRun run;
    TransactionGuard guard(db);
    auto fail = [&run](const QString& error) {
        run.outcome = OperationOutcome::Failed;
        run.text = FlagListText::failed;
        run.error = error;
        run.marked.clear();
        return run;
    };
    // With neither a transaction of its own nor one joined, the run stops before any row is
    // written.
    if (!guard.begun() && !guard.joined())
        return fail(guard.error());
    // Both statements contain the condition once, so the same values bind to each in the same
    // order. A row whose condition is NULL, such as one without a time, counts as not selected and
    // loses its mark.
    for (const char* sql : {kClear, kMark})
        if (const SqlResult result = runSql(db, sqlText(sql, name, condition), values); !result.ok()) {
            guard.rollback();
            return fail(result.error);
        }
    const QString key = quoteIdentifier(rowKeyColumn(DbFile::Main, name));
    SqlResult rows = runSql(db, sqlText(kMarkedRows, name, condition, key), values);
    if (!rows.ok()) {
        guard.rollback();
        return fail(rows.error);
    }
    while (rows.query.next())
        run.marked.push_back(rows.query.value(0).toLongLong());
    if (!guard.commit())
        return fail(guard.error());
    run.outcome = OperationOutcome::Committed;
    // A run that finds nothing still commits. It needs its own filter because there is no first or
    // last key to bound.
    if (run.marked.empty()) {
        run.shown = {QString::fromUtf8(kNoRows), {}};
    } else {
        // The keys were read in ascending order, so front and back are the lowest and highest:
        // marks on 12, 15 and 40 give BETWEEN 12 AND 40. The two keys must follow the condition's
        // values, as their placeholders come last.
        run.shown = {sqlText(kShownRows, condition, key), values};
        run.shown.values << run.marked.front() << run.marked.back();
    }
    return run;
}

}  // namespace

FlagListRun markSettlementList(const QSqlDatabase& db, SettlementLine line, const FlagRange& range,
                               const QString& kind)
{
    const QString column = line == SettlementLine::CheckOutTime ? QStringLiteral("退房时间") : QStringLiteral("开房时间");
    return runMarks(db, "tfzk", sqlText(FlagListSql::kSettlementCondition, column), {range.from, range.to, kind});
}

FlagListRun markWriteOffList(const QSqlDatabase& db, const FlagRange& range)
{
    // The values must match the placeholders in order and number: two bounds, then six classes.
    // Adding a class to the list means adding a placeholder to kWriteOffCondition.
    QVariantList values{range.from, range.to};
    for (const QString& kind : FlagListText::writeOffClasses)
        values << kind;
    return runMarks(db, "dqxjk", QString::fromUtf8(FlagListSql::kWriteOffCondition), values);
}
