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

// The reads, each by an index (named for the tests of their plans).
namespace CombinedStatsSql {

// Retail takes the half-open days [d1 00:00:00, d2 + 1 00:00:00), as the front desk's
// statistics do, so a sale at midnight counts on its day.
inline constexpr const char* kRetailSum = R"(SELECT COALESCE(SUM("消费金额"), 0) AS "sum" FROM "spxfzk"
 WHERE "业务单编号" = ? AND "消费日期" >= ? AND "消费日期" < ?)";
// Every audited day between the dates counts: its noon lies inside the picked moments.
inline constexpr const char* kRoomSums = R"(SELECT "付款方式", COALESCE(SUM("合计金额"), 0) AS "sum" FROM "ywk"
 WHERE "审核日期" >= ? AND "审核日期" <= ? GROUP BY "付款方式")";
inline constexpr const char* kCateringSums = R"(SELECT COALESCE(SUM("消费金额"), 0) AS "c", COALESCE(SUM("实收金额"), 0) AS "r",
 COALESCE(SUM("营业收入"), 0) AS "y", COALESCE(SUM("签单金额"), 0) AS "s", COALESCE(SUM("挂账金额"), 0) AS "g", COALESCE(SUM("客房客人记账金额"), 0) AS "k"
 FROM "cyyyk" WHERE "结账时间" >= ? AND "结账时间" <= ?)";

}  // namespace CombinedStatsSql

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

Result<CombinedStats> combinedStats(const QSqlDatabase& main, const QDate& from, const QDate& to);
