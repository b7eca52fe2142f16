/*
 * Appends movements to the cash book and reads back its last row, from which the running balance
 * is taken. appendCashEntry checks the category, takes the write lock, gets the old balance
 * through lastCashEntry, works out the new one, inserts the row and commits. No balance is kept in
 * memory between calls, so whatever row has the highest ID decides where the next movement starts.
 */
#include "roomdesk/core/cash_book.h"

#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

namespace {

// Last means the highest ID, not the latest 时间, so a computer clock set back does not change which
// balance is carried on.
constexpr auto kLastEntry =
    R"(SELECT "ID", "时间", "类别", "收支现金数", "原现金数", "当前现金", "操作员", "业务单编号"
       FROM "dqxjk" ORDER BY "ID" DESC LIMIT 1)";

// A zero amount or balance is stored as 0, never -0, which would print "-0".
double noNegativeZero(double value)
{
    // -0.0 compares equal to 0.0, so the test catches both zeros and hands back the positive one.
    return value == 0.0 ? 0.0 : value;
}

}  // namespace

namespace CashCategory {

const QStringList& writable()
{
    static const QStringList categories{
        checkInReceipt, topUpReceipt,   checkOutPayment, checkOutRefund,    goodsRetail,
        serviceCash,    signedWriteOff, onAccountWriteOff, badDebtWriteOff, signedChange,
        badDebtChange,  onAccountChange, cashAdjustment,  financeReceipt,    shiftHandIn,
        smallCashReceipt, memberTopUp,  memberUseCounts};
    return categories;
}

// The two categories added here can be read and summed, but appendCashEntry refuses them because
// it tests writable().
const QStringList& all()
{
    static const QStringList categories = writable() + QStringList{feeAddition, feeAdjustment};
    return categories;
}

}  // namespace CashCategory

LastCashEntry lastCashEntry(const QSqlDatabase& main)
{
    const auto read = readFirstRow(runSql(main, kLastEntry), [](RowReader& row) {
        return CashEntry{row.integer("ID"),       row.text("时间"),     row.text("类别"),
                         row.number("收支现金数"), row.number("原现金数"), row.number("当前现金"),
                         row.text("操作员"),       row.integer("业务单编号")};
    });
    return {read.value, read.error};
}

Result<AppendedCash> appendCashEntry(const QSqlDatabase& main, const QString& category, double amount,
                                     const QString& operatorTag, const QDateTime& systemNow,
                                     std::optional<qint64> documentNumber)
{
    using Appended = Result<AppendedCash>;
    if (!CashCategory::writable().contains(category))
        return Appended::failure(QStringLiteral("unknown cash category: %1").arg(category));
    // Read and insert under one write lock: two desks never read the same last balance.
    TransactionGuard tx(main);
    if (!tx.begun())
        return Appended::failure(tx.error());
    const LastCashEntry last = lastCashEntry(main);
    if (!last.ok())
        return Appended::failure(last.error);
    // A last balance of 200 and an amount of -50 give before 200, moved -50 and after 150.
    const double before = noNegativeZero(last.balance());
    const double moved = noNegativeZero(amount);
    // The refusal below returns AmountText::invalid itself: cashBookFailure compares with that
    // text to tell a refused amount from a driver error.
    const double after = roundMoney(before + moved);
    // A balance that is no number, or beyond what any box takes, would break every row after it.
    if (!finiteAmounts({moved}) || !validAmounts({after}))
        return {0, 0, AmountText::invalid};
    SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("dqxjk"),
        {{QStringLiteral("时间"), DateTimeText::format(systemNow)},
         {QStringLiteral("类别"), category},
         {QStringLiteral("收支现金数"), moved},
         {QStringLiteral("原现金数"), before},
         {QStringLiteral("当前现金"), after},
         {QStringLiteral("操作员"), operatorTag},
         {QStringLiteral("业务单编号"), documentNumber.value_or(0)}});
    if (!inserted.ok())
        return Appended::failure(inserted.error);
    // The new ID is read before finish() ends the statement, and the statement is ended before the
    // commit.
    const qint64 id = inserted.query.lastInsertId().toLongLong();
    inserted.query.finish();
    if (!tx.commit())
        return Appended::failure(tx.error());
    return {{id, after}, QString()};
}
