/*
 * Finds a stored-value card and books a charge on it. A charge begins its guard first and reads
 * the card inside it, so the cover test, the balance update and the movement row all work from one
 * reading. The card row is updated before the movement is inserted, and both depend on the guard's
 * commit; a failed step returns early with its name and the driver's text.
 */
#include "roomdesk/core/stored_value_adjustment.h"

#include "roomdesk/core/operation_outcome.h"
#include "schema/amounts.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

// The balance less the bound amount, stored rounded as every computed amount is.
const QString kChargeCard =
    sqlText(R"(UPDATE "hyzl" SET "储值金额" = %1 WHERE "rid" = ?)", roundedMoneySql(R"("储值金额" - ?)"));

// A zero amount or balance is stored as 0, never -0, which would print "-0".
double noNegativeZero(double value)
{
    // -0.0 compares equal to 0.0, so the test catches both: a charge of 0 negates to -0.0 and
    // comes out as 0.
    return value == 0.0 ? 0.0 : value;
}

}  // namespace

Result<std::optional<StoredValueCardRow>> findStoredValueCard(const QSqlDatabase& main, const QString& number)
{
    return readFirstRow(runSql(main, StoredValueCardSql::kCard, {number, CardKind::storedValue}), [](RowReader& row) {
        return StoredValueCardRow{row.integer("rid"), row.number("储值金额")};
    });
}

bool balanceCovers(double balance, double amount)
{
    // The second test admits binary residue: 0.3 against 0.1 + 0.2 fails >= by a tiny fraction but
    // still covers.
    return balance >= amount || sameAmount(balance, amount);
}

StoredValueChargeResult chargeStoredValueCard(const QSqlDatabase& main, const StoredValueCharge& charge)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep<StoredValueChargeResult>("begin", tx.error());
    const auto card = findStoredValueCard(main, charge.cardNumber);
    if (!card.ok())
        return failedStep<StoredValueChargeResult>("read card", card.error);
    if (!card.value)
        return {StoredValueChargeOutcome::NoCard, QString()};
    const double before = card.value->balance;
    if (charge.coverRequired && !balanceCovers(before, charge.amount))
        return {StoredValueChargeOutcome::BalanceTooLow, QString()};
    if (SqlResult r = runSql(main, kChargeCard, {charge.amount, card.value->rid}); !r.ok())
        return failedStep<StoredValueChargeResult>("charge card", r.error);
    // Repeats in C++ the rounding the UPDATE applies, so the movement agrees with the stored
    // balance: 100 less 30.5 gives 69.5, 100 less -20 gives 120.
    const double after = roundMoney(before - charge.amount);
    SqlResult movement = insertRow(main, DbFile::Main, QStringLiteral("czjl"),
        {{QStringLiteral("会员卡号"), charge.cardNumber},
         {QStringLiteral("充值金额"), noNegativeZero(-charge.amount)},
         {QStringLiteral("事项"), charge.event},
         {QStringLiteral("业务单号"), charge.documentNumber},
         {QStringLiteral("时间"), charge.time},
         {QStringLiteral("原有金额"), noNegativeZero(before)},
         {QStringLiteral("充后金额"), after},
         {QStringLiteral("操作员"), charge.operatorTag}});
    if (!movement.ok())
        return failedStep<StoredValueChargeResult>("card movement", movement.error);
    if (!tx.commit())
        return failedStep<StoredValueChargeResult>("commit", tx.error());
    return {StoredValueChargeOutcome::Charged, QString(), after};
}
