#pragma once
// The managers' four targets (zbk.db's sjk: one row, in 万元) and how far the current month
// and year have reached them: the rooms from the audited ledger ywk, the catering from cyyyk.

#include "schema/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <array>

// The reads, each by an index (named for the tests of their plans).
namespace CompletionSql {

// Every audited day of the year counts (its noon lies strictly inside the year's picked
// moments); the month is the day text's.
inline constexpr const char* kRoomYear = R"(SELECT COALESCE(SUM("合计金额"), 0) AS "year",
 COALESCE(SUM(CASE WHEN substr("审核日期", 6, 2) = ? THEN "合计金额" END), 0) AS "month"
 FROM "ywk" WHERE "审核日期" >= ? AND "审核日期" <= ?)";

// The half-open year, so a bill at New Year's midnight counts in exactly one year.
inline constexpr const char* kCateringYear = R"(SELECT COALESCE(SUM("营业收入"), 0) AS "year",
 COALESCE(SUM(CASE WHEN substr("结账时间", 6, 2) = ? THEN "营业收入" END), 0) AS "month"
 FROM "cyyyk" WHERE "结账时间" >= ? AND "结账时间" < ?)";

}  // namespace CompletionSql

struct Targets {
    double roomMonth = 0;      // 客房月度任务
    double roomYear = 0;       // 客房年度任务
    double cateringMonth = 0;  // 餐饮月度任务
    double cateringYear = 0;   // 餐饮年度任务
};

// The targets database's sjk (not the settings sjk of the same name).
class TargetStore {
public:
    explicit TargetStore(QSqlDatabase targets);

    // The first row; zeros where the table is empty or a value is missing.
    Result<Targets> read() const;
    // Edits the first row, or makes it in an empty table: never a second row. A target no box
    // takes (no number, beyond kMoneyLimit) writes nothing and returns AmountText::invalid.
    QString save(const Targets& targets) const;

private:
    QSqlDatabase m_targets;
};

// One target's result as its panel shows it.
struct Completion {
    double takings = 0;
    // The percentage truncated to two decimals; 0 for a target of 0 or less.
    double percent = 0;
    // Trunc(percent), held to the bar's 0..100.
    int bar = 0;

    QString takingsText(bool year) const;
    QString percentText() const;
};

struct CompletionStats {
    Completion roomMonth;
    Completion roomYear;
    Completion cateringMonth;
    Completion cateringYear;
};

// takings ÷ (target × 10000) as a percentage truncated to two decimals.
Completion completion(double takings, double targetTenThousands);

Result<CompletionStats> completionStats(const QSqlDatabase& main, const QDate& today, const Targets& targets);
