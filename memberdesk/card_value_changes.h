#pragma once
// The three value changes of a member card, each on the card's key (rid): the top-up of a
// stored-value card, the points and the use counts. The card row, its movement row and (top-up
// and use counts) the cash-book entry commit together; the new value is computed from the
// card's stored value inside the transaction, since roomdesk changes 储值金额 too.

#include "roomdesk/core/operation_outcome.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "schema/result.h"

namespace MemberText {
QString toppedUp(double balance);
QString pointsChanged(qint64 points);
QString useCountChanged(qint64 count);
}  // namespace MemberText

// A card's values as a change window shows them.
struct CardValues {
    QString number;
    double balance = 0;  // 储值金额
    qint64 points = 0;   // 积分
    qint64 count = 0;    // 次数
};
// None when the card is gone.
Result<std::optional<CardValues>> readCardValues(const QSqlDatabase& main, qint64 rid);

// Who changes and when: the login name as typed and the system clock.
struct CardChangeContext {
    QString operatorName;
    QDateTime now;
};

struct CardChangeResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    // Committed: the success text; Refused: the card is gone; Failed: the driver's text.
    QString text;
    QString step;      // Failed: the step, for the log
    double value = 0;  // Committed: the card's new balance, points or count
};

// Each change refuses a figure no box takes before it writes anything (Refused, with
// databaseFailureText(AmountText::invalid)): an amount or money of no number or beyond
// kMoneyLimit, a points change beyond kMoneyLimit, a use-count change beyond kQuantityLimit.

// 储值金额 + amount (two decimals; zero and negative amounts are booked); czjl "会员充值" and
// the cash book's "会员充值", both numbered 99999.
CardChangeResult topUpCard(const QSqlDatabase& main, qint64 rid, double amount, const CardChangeContext& context);
// 积分 + change; jfbdjl "积分修改" numbered 99999, no cash.
CardChangeResult changePoints(const QSqlDatabase& main, qint64 rid, qint64 change, const CardChangeContext& context);
// 次数 + change; ccjl "会次修改" with the money, and the cash book's "会次修改", both 99998.
CardChangeResult changeUseCount(const QSqlDatabase& main, qint64 rid, qint64 change, double money,
                                const CardChangeContext& context);
