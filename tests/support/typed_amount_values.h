#pragma once

// The figures every typed-amount test puts through an entry: what no box lets through (no
// number, the infinities, ±1e300, past the limit by a fen or a yuan) and the limits themselves.

#include "schema/amounts.h"

#include <limits>
#include <ostream>

struct AmountValue {
    const char* name;
    double value;
    bool valid;
};

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline const AmountValue kAmountValues[] = {
    {"NaN", kNaN, false},
    {"PlusInfinity", kInf, false},
    {"MinusInfinity", -kInf, false},
    {"Plus1e300", 1e300, false},
    {"Minus1e300", -1e300, false},
    {"Limit", kMoneyLimit, true},
    {"MinusLimit", -kMoneyLimit, true},
    {"FenBeyond", kMoneyLimit + 0.01, false},
    {"MinusFenBeyond", -kMoneyLimit - 0.01, false},
    {"YuanBeyond", kMoneyLimit + 1, false},
};

inline void PrintTo(const AmountValue& amount, std::ostream* os) { *os << amount.name; }
