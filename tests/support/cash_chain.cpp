/*
 * Reads the whole cash book once in ID order, carrying each row's closing balance into the check
 * of the next row.
 */
#include "tests/support/cash_chain.h"

#include "schema/amounts.h"
#include "schema/sql_run.h"

std::optional<BrokenCashRow> firstBrokenCashRow(const QSqlDatabase& main)
{
    SqlResult rows = runSql(main, QStringLiteral(
        "SELECT \"ID\", \"原现金数\", \"收支现金数\", \"当前现金\" FROM \"dqxjk\" ORDER BY \"ID\""));
    // A failed query comes back as a broken row with ID 0 and the error text, so it can't pass for
    // an intact book.
    if (!rows.ok())
        return BrokenCashRow{0, rows.error};
    std::optional<double> previous;
    while (rows.query.next()) {
        const qint64 id = rows.query.value(0).toLongLong();
        const double before = rows.query.value(1).toDouble();
        const double amount = rows.query.value(2).toDouble();
        const double after = rows.query.value(3).toDouble();
        if (previous && !sameAmount(before, *previous))
            return BrokenCashRow{id, QStringLiteral("原现金数 differs from the previous 当前现金")};
        // An opening 100 with 收支现金数 -30 must close at 70.
        if (!sameAmount(after, before + amount))
            return BrokenCashRow{id, QStringLiteral("当前现金 differs from 原现金数 + 收支现金数")};
        previous = after;
    }
    return std::nullopt;
}
