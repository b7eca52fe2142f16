#pragma once
// Amounts on their way to a money column. NaN and ±infinity are no amount: SQLite keeps an
// infinity (and a NaN turns into NULL, then 0), and either spreads into every sum and
// balance read after it. Every money path refuses them before it writes, with
// databaseFailureText(AmountText::invalid).

#include <QString>
#include <cmath>
#include <initializer_list>

namespace AmountText {
inline const QString invalid = QStringLiteral("金额无效");
}

// Half a fen: amounts closer than this are the same amount.
inline constexpr double kHalfFen = 0.005;

// Two amounts are the same when they differ by less than half a fen.
inline bool sameAmount(double a, double b)
{
    return std::fabs(a - b) < kHalfFen;
}

// a is more than b by half a fen or more.
inline bool aboveAmount(double a, double b)
{
    return a - b >= kHalfFen;
}

// a is less than b, or more by less than half a fen. (Not !aboveAmount: a NaN is neither.)
inline bool notAboveAmount(double a, double b)
{
    return a - b < kHalfFen;
}

// Below zero by half a fen or more.
inline bool belowZero(double amount)
{
    return amount <= -kHalfFen;
}

inline bool finiteAmounts(std::initializer_list<double> amounts)
{
    for (double amount : amounts) {
        if (!std::isfinite(amount))
            return false;
    }
    return true;
}

// The widest figure a money entry box takes either way, and so the widest typed amount an
// operation writes: beyond it a figure is a slip of the keyboard (or a caller's fault), and a
// huge one wipes out every smaller figure added to it.
inline constexpr double kMoneyLimit = 99999999.0;
// The widest count a whole-number quantity box takes either way.
inline constexpr int kQuantityLimit = 9999;

// Typed money entries an operation may write: finite and within the boxes' range.
inline bool validAmounts(std::initializer_list<double> amounts)
{
    for (double amount : amounts) {
        if (!std::isfinite(amount) || std::fabs(amount) > kMoneyLimit)
            return false;
    }
    return true;
}

// A typed quantity within the quantity boxes' range (the operation's own rule names 0 and
// negative counts).
inline bool validQuantity(double quantity)
{
    return std::isfinite(quantity) && std::fabs(quantity) <= kQuantityLimit;
}
