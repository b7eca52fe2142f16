#pragma once
// "综合营业统计": the desk's retail goods, the rooms' audited takings by payment kind and the
// catering takings over a period of days, as the 22 lines of the manager's report. Reads
// spxfzk, ywk and cyyyk of the main database, one bound query each; writes nothing.

#include "schema/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

struct CombinedStats {
    // The period as picked: d1 at 00:00:01 to d2 at 23:59:59.
    QString start;
    QString end;
    // Retail goods of the desk (业务单编号 888).
    double retail = 0;
    // Rooms: every audited row, and the six payment kinds in the report's order.
    double rooms = 0;
    std::array<double, 6> roomsByKind{};
    // Catering.
    double consumed = 0;      // 消费金额
    double received = 0;      // 实收金额
    double takings = 0;       // 营业收入
    double signedBills = 0;   // 签单金额
    double onAccount = 0;     // 挂账金额
    double roomCharged = 0;   // 客房客人记账金额

    QStringList reportLines() const;
};

// The payment kinds of the rooms' line, in its order.
const std::array<QString, 6>& combinedStatsKinds();

Result<CombinedStats> combinedStats(const QSqlDatabase& main, const QDate& from, const QDate& to);
