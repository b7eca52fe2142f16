#pragma once
// The managers' four targets (zbk.db's sjk: one row, in 万元) and how far the current month
// and year have reached them: the rooms from the audited ledger ywk, the catering from cyyyk.

#include "schema/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <array>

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
    // Edits the first row, or makes it in an empty table: never a second row.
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
