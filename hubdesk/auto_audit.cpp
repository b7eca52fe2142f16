/*
 * Carries out one nightly audit for a given due date. run first lets prePass tidy the check-in
 * records in a transaction of its own, then hands two days to BusinessAudit, and turns either
 * result into an Outcome. readTime separately supplies the time of day at which the audit falls
 * due.
 */
#include "hubdesk/auto_audit.h"

#include "roomdesk/core/business_audit.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

namespace AutoAudit {

std::optional<QTime> readTime(const QSqlDatabase& main)
{
    const Result<QVariant> value = queryScalar(main, AutoAuditSql::kReadAuditTime, "自动审核时间");
    if (!value.ok())
        return std::nullopt;
    const std::optional<QDateTime> parsed = DateTimeText::parse(value.value.toString());
    if (!parsed)
        return std::nullopt;
    return parsed->time();
}

QString prePass(const QSqlDatabase& main)
{
    TransactionGuard guard(main);
    if (!guard.begun())
        return guard.error();
    for (const char* statement : {AutoAuditSql::kDeleteTestRecords, AutoAuditSql::kCopyCheckInTimes}) {
        const SqlResult result = runSql(main, statement);
        if (!result.ok()) {
            // A failure in either statement undoes both, and the statement's error is what the
            // caller gets.
            guard.rollback();
            return result.error;
        }
    }
    if (!guard.commit())
        return guard.error();
    return {};
}

QDate auditedDay(const QDate& dueDate)
{
    return dueDate.addDays(-1);
}

Outcome run(const QSqlDatabase& main, const QDate& dueDate)
{
    const QString prePassError = prePass(main);
    if (!prePassError.isEmpty())
        return {false, AutoAuditText::failed, prePassError};
    const QDate day = auditedDay(dueDate);
    // For a due date of 2014-05-04, day is 2014-05-03 and the audit covers 2014-05-02 to
    // 2014-05-03.
    if (const auto failure = BusinessAudit::run(main, day.addDays(-1), day))
        return {false, AutoAuditText::failed, failure->reason};
    return {true, day.toString(QLatin1String(DateTimeText::kDateFormat)) + AutoAuditText::doneSuffix, {}};
}

}  // namespace AutoAudit
