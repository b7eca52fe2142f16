#pragma once
// The front-desk cash book (dqxjk): append-only, each row carrying the balance before and
// after its amount. Every movement of desk cash goes through appendCashEntry, which reads the
// last row and appends the next under one write lock, so two desks never share a balance.

#include "roomdesk/core/operation_outcome.h"
#include "schema/amounts.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace CashCategory {
inline const QString checkInReceipt = QStringLiteral("入住收款");
inline const QString topUpReceipt = QStringLiteral("续费收款");
inline const QString checkOutPayment = QStringLiteral("退房补款");
inline const QString checkOutRefund = QStringLiteral("退房退款");
inline const QString goodsRetail = QStringLiteral("商品零售");
inline const QString serviceCash = QStringLiteral("服务现收");
inline const QString signedWriteOff = QStringLiteral("签单核销");
inline const QString onAccountWriteOff = QStringLiteral("挂账核销");
inline const QString badDebtWriteOff = QStringLiteral("呆账核销");
inline const QString signedChange = QStringLiteral("签单变更");
inline const QString badDebtChange = QStringLiteral("呆账变更");
inline const QString onAccountChange = QStringLiteral("挂账变更");
inline const QString cashAdjustment = QStringLiteral("现金调整");
inline const QString financeReceipt = QStringLiteral("财务收款");
inline const QString shiftHandIn = QStringLiteral("交班交款");
inline const QString smallCashReceipt = QStringLiteral("零散收现");
inline const QString memberTopUp = QStringLiteral("会员充值");
inline const QString memberUseCounts = QStringLiteral("会次修改");
// Written by nothing; a row left from old data counts only in the shift handover's income,
// with no cell of its own on the report.
inline const QString feeAddition = QStringLiteral("费用追加");
inline const QString feeAdjustment = QStringLiteral("费用调整");

// The categories a movement may be booked under.
const QStringList& writable();
// Every category, the two summed-only ones included.
const QStringList& all();
}  // namespace CashCategory

struct CashEntry {
    qint64 id = 0;
    QString time;
    QString category;
    double amount = 0;   // 收支现金数
    double before = 0;   // 原现金数
    double balance = 0;  // 当前现金
    QString operatorTag;
    qint64 documentNumber = 0;
};

struct AppendedCash {
    qint64 id = 0;
    double balance = 0;  // 当前现金 after the movement
};

// Appends one movement: 原现金数 = the last row's 当前现金 (0 for an empty book), 当前现金 =
// that + amount. Joins the caller's transaction when one is open (and rolls back with it),
// else runs in its own. systemNow is the computer's clock, never the desk clock. A refusal or
// the driver's text leaves nothing written.
Result<AppendedCash> appendCashEntry(const QSqlDatabase& main, const QString& category, double amount,
                                 const QString& operatorTag, const QDateTime& systemNow,
                                 std::optional<qint64> documentNumber = std::nullopt);

// A failed append as the writing's outcome. The book's refusal of an amount that would take the
// balance beyond the money range is the clerk's to see ("数据库操作失败：金额无效"), a refusal
// under the write lock, since only there is the balance known for certain; anything else is a
// failed step.
template <typename Outcome = Written>
Outcome cashBookFailure(const QString& appendError)
{
    if (appendError != AmountText::invalid)
        return failedStep<Outcome>("cash book", appendError);
    Outcome outcome{};
    outcome.refusal = databaseFailureText(AmountText::invalid);
    return outcome;
}

// Besides the entry, the rule that an empty book holds no cash.
struct LastCashEntry {
    std::optional<CashEntry> entry;  // empty for an empty book
    QString error;
    bool ok() const { return error.isEmpty(); }
    double balance() const { return entry ? entry->balance : 0.0; }
};

// The last row by ID: the cash on hand.
LastCashEntry lastCashEntry(const QSqlDatabase& main);
