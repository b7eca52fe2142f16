#pragma once
// Money taken off (or given back to) a member's stored-value card for a stay: the card's
// balance and its movement row (czjl) change together, inside the caller's transaction. The
// check-in, the deposit top-up and the settlement all charge a card this one way.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace StoredValueCardSql {
// Served by the index on 会员卡号.
inline constexpr const char* kCard =
    R"(SELECT "rid", "储值金额" FROM "hyzl" WHERE "会员卡号" = ? AND "性质" = ? ORDER BY "rid" LIMIT 1)";
}  // namespace StoredValueCardSql

// A stored-value card: the hyzl row of that number whose 性质 is "储值卡". Numbers are
// unique per card kind only, so a points card of the same number is never charged.
struct StoredValueCardRow {
    qint64 rid = 0;
    double balance = 0;  // 储值金额
};
// None when no stored-value card has the number.
Result<std::optional<StoredValueCardRow>> findStoredValueCard(const QSqlDatabase& main, const QString& number);

// Amounts closer than half a fen are equal, so a balance of exactly the amount covers it.
bool balanceCovers(double balance, double amount);

struct StoredValueCharge {
    QString cardNumber;
    double amount = 0;  // taken off the card; a negative amount gives money back
    QString event;      // StoredValueEvent
    qint64 documentNumber = 0;
    QString time;       // date-time text of the movement
    QString operatorTag;
    // The check-in and the top-up refuse a charge the balance does not cover; the settlement
    // debits the card below zero and warns after its commit.
    bool coverRequired = true;
};

enum class StoredValueChargeOutcome { Charged, NoCard, BalanceTooLow, Failed };

struct StoredValueChargeResult {
    StoredValueChargeOutcome outcome = StoredValueChargeOutcome::Failed;
    QString error;  // the driver's text, with the step, when Failed
    double balanceAfter = 0;  // 充后金额, when Charged
};

// Joins the caller's transaction (or runs in its own). The balance is read again under the
// write lock and the update subtracts in SQL, so a payment made at another desk since the
// caller's check is neither overdrawn (where cover is required) nor lost. The movement row:
// 充值金额 = −amount, 原有金额 = the balance before, 充后金额 = the balance after. NoCard and BalanceTooLow write
// nothing; the caller shows its own text.
StoredValueChargeResult chargeStoredValueCard(const QSqlDatabase& main, const StoredValueCharge& charge);
