/*
 * Changes a member card's balance, points or use count and records the change. Each public
 * function checks its figures, then hands changeCard a function that updates the card and writes
 * the movement row, plus a cash book entry where money is taken. All of it shares one transaction,
 * so the card and its records are saved together or not at all. The result carries the message to
 * show and the new value.
 */
#include "memberdesk/card_value_changes.h"

#include "memberdesk/member_cards.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kCardValues = R"(SELECT "会员卡号", "储值金额", "积分", "次数" FROM "hyzl" WHERE "rid" = ?)";
// The three updates store a finished total rather than adding in SQL, so the total must come from
// a card read in the same transaction.
constexpr auto kSetBalance = R"(UPDATE "hyzl" SET "储值金额" = ? WHERE "rid" = ?)";
constexpr auto kSetPoints = R"(UPDATE "hyzl" SET "积分" = ? WHERE "rid" = ?)";
constexpr auto kSetUseCount = R"(UPDATE "hyzl" SET "次数" = ? WHERE "rid" = ?)";

// The parameters run opposite to the result's fields: the driver's text is the second field, the
// step the third.
CardChangeResult failed(const char* step, const QString& driverText)
{
    return {OperationOutcome::Failed, driverText, QString::fromLatin1(step), 0};
}

// Refused, not Failed: the input was rejected and no step of the database work went wrong, so the
// step stays empty.
CardChangeResult invalidFigure()
{
    return {OperationOutcome::Refused, databaseFailureText(AmountText::invalid), QString(), 0};
}

// One change: the card read under the write lock, then write(card) inside the same
// transaction. write returns the failed step, or nothing.
template <typename Write>
CardChangeResult changeCard(const QSqlDatabase& main, qint64 rid, Write write)
{
    // Each return before commit() leaves the transaction uncommitted, so none of the steps below
    // needs an undo of its own.
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed("begin", tx.error());
    // Reading before the transaction would let another workstation change the card in between, and
    // the total written later would wipe out that change.
    const auto card = readCardValues(main, rid);
    if (!card.ok())
        return failed("read card", card.error);
    // The read succeeded but found no row, as when the card was deleted after the caller's list
    // was filled.
    if (!card.value)
        return {OperationOutcome::Refused, MemberText::cardGone, QString(), 0};
    CardChangeResult result = write(*card.value);
    // A write that failed halfway, for instance after the card update but before the movement row,
    // must not reach the commit.
    if (result.outcome != OperationOutcome::Committed)
        return result;
    // write() has already marked its result Committed, so a failing commit has to replace it;
    // otherwise the user would see a success message for a change that was not kept.
    if (!tx.commit())
        return failed("commit", tx.error());
    return result;
}

// An empty return means success, which lets callers return only when there is a failure to pass
// on.
std::optional<CardChangeResult> updated(const QSqlDatabase& main, const char* sql, const QVariant& value, qint64 rid)
{
    const SqlResult update = runSql(main, sql, {value, rid});
    if (!update.ok())
        return failed("card value", update.error);
    return std::nullopt;
}

}  // namespace

// Three outcomes: an error, no row, or the values. Points and use count are rounded to whole
// numbers here, so the changes below work in integers, while the balance keeps its fraction.
Result<std::optional<CardValues>> readCardValues(const QSqlDatabase& main, qint64 rid)
{
    return readFirstRow(runSql(main, kCardValues, {rid}), [](RowReader& row) {
        return CardValues{row.text("会员卡号"), row.number("储值金额"), roundHalfEvenToInteger(row.number("积分")),
                          roundHalfEvenToInteger(row.number("次数"))};
    });
}

QString MemberText::toppedUp(double balance)
{
    return QStringLiteral("充值成功！  当前储值余额：  ") + numberText(balance) + QStringLiteral("   元");
}

QString MemberText::pointsChanged(qint64 points)
{
    return QStringLiteral("积分修改成功！  当前积分：  ") + QString::number(points) + QStringLiteral("   ");
}

QString MemberText::useCountChanged(qint64 count)
{
    return QStringLiteral("会员次数修改成功！  当前可使用次数：  ") + QString::number(count) + QStringLiteral("      ");
}

CardChangeResult topUpCard(const QSqlDatabase& main, qint64 rid, double amount, const CardChangeContext& context)
{
    // Checked before changeCard, so a refused figure opens no transaction.
    if (!validAmounts({amount}))
        return invalidFigure();
    return changeCard(main, rid, [&](const CardValues& card) -> CardChangeResult {
        // Rounded once, and this same figure goes to the card, the movement row and the message. A
        // balance of 100 topped up by 50.5 gives 150.5.
        const double balance = roundMoney(card.balance + amount);
        if (auto failure = updated(main, kSetBalance, balance, rid))
            return *failure;
        // The earlier balance is worked back from the new one, 150.5 - 50.5 = 100, so old balance
        // plus top-up agrees with the new balance in the row even if the card held an unrounded
        // figure.
        const SqlResult movement = insertRow(main, DbFile::Main, QStringLiteral("czjl"),
                                             {{QStringLiteral("会员卡号"), card.number},
                                              {QStringLiteral("充值金额"), amount},
                                              {QStringLiteral("事项"), StoredValueEvent::topUp},
                                              {QStringLiteral("业务单号"), FixedDocumentNumber::memberTopUp},
                                              {QStringLiteral("时间"), DateTimeText::format(context.now)},
                                              {QStringLiteral("操作员"), context.operatorName},
                                              {QStringLiteral("原有金额"), roundMoney(balance - amount)},
                                              {QStringLiteral("充后金额"), balance}});
        if (!movement.ok())
            return failed("card movement", movement.error);
        // The cash entry uses the same amount, time and document number as the movement row. A
        // failure here also discards the card update and that row.
        const auto cash = appendCashEntry(main, CashCategory::memberTopUp, amount, context.operatorName, context.now,
                                          FixedDocumentNumber::memberTopUp);
        if (!cash.ok())
            return failed("cash book", cash.error);
        return {OperationOutcome::Committed, MemberText::toppedUp(balance), QString(), balance};
    });
}

// The change is signed: 100 points with a change of -30 become 70. No money moves, so unlike the
// other two changes this one writes no cash book entry.
CardChangeResult changePoints(const QSqlDatabase& main, qint64 rid, qint64 change, const CardChangeContext& context)
{
    if (!validAmounts({double(change)}))
        return invalidFigure();
    return changeCard(main, rid, [&](const CardValues& card) -> CardChangeResult {
        const qint64 points = card.points + change;
        if (auto failure = updated(main, kSetPoints, points, rid))
            return *failure;
        // The row keeps the change itself, -30 in the example, not the resulting total.
        const SqlResult movement = insertRow(main, DbFile::Main, QStringLiteral("jfbdjl"),
                                             {{QStringLiteral("会员卡号"), card.number},
                                              {QStringLiteral("积分"), change},
                                              {QStringLiteral("事项"), QStringLiteral("积分修改")},
                                              {QStringLiteral("业务单号"), FixedDocumentNumber::memberTopUp},
                                              {QStringLiteral("时间"), DateTimeText::format(context.now)},
                                              {QStringLiteral("操作员"), context.operatorName}});
        if (!movement.ok())
            return failed("points movement", movement.error);
        return {OperationOutcome::Committed, MemberText::pointsChanged(points), QString(), double(points)};
    });
}

// The count and the money are independent inputs: neither is worked out from the other, and each
// has its own check before the transaction opens.
CardChangeResult changeUseCount(const QSqlDatabase& main, qint64 rid, qint64 change, double money,
                                const CardChangeContext& context)
{
    if (!validQuantity(double(change)) || !validAmounts({money}))
        return invalidFigure();
    return changeCard(main, rid, [&](const CardValues& card) -> CardChangeResult {
        // A card with 10 uses and a change of 5 gets 15. The movement row then holds 10 before, 5
        // changed and 15 after.
        const qint64 count = card.count + change;
        if (auto failure = updated(main, kSetUseCount, count, rid))
            return *failure;
        const SqlResult movement = insertRow(main, DbFile::Main, QStringLiteral("ccjl"),
                                             {{QStringLiteral("会员卡号"), card.number},
                                              {QStringLiteral("金额"), money},
                                              {QStringLiteral("事项"), CashCategory::memberUseCounts},
                                              {QStringLiteral("业务单号"), FixedDocumentNumber::memberUseCounts},
                                              {QStringLiteral("时间"), DateTimeText::format(context.now)},
                                              {QStringLiteral("操作员"), context.operatorName},
                                              {QStringLiteral("原有次数"), count - change},
                                              {QStringLiteral("充后次数"), count},
                                              {QStringLiteral("增减次数"), change}});
        if (!movement.ok())
            return failed("use-count movement", movement.error);
        // Only the money goes to the cash book; the number of uses is kept in the movement row
        // alone.
        const auto cash = appendCashEntry(main, CashCategory::memberUseCounts, money, context.operatorName,
                                          context.now, FixedDocumentNumber::memberUseCounts);
        if (!cash.ok())
            return failed("cash book", cash.error);
        // The message and the value both give the new count, not the change.
        return {OperationOutcome::Committed, MemberText::useCountChanged(count), QString(), double(count)};
    });
}
