#pragma once
// Walks the cash book by ID and finds the first row that breaks the running balance.

#include <QSqlDatabase>
#include <optional>

struct BrokenCashRow {
    qint64 id = 0;
    QString why;
};

// Amounts are equal within half a fen. The first row may be an opening row whose 原现金数 is
// not 0.
std::optional<BrokenCashRow> firstBrokenCashRow(const QSqlDatabase& main);
