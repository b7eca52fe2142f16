#pragma once
// What an operation of the price and goods lists tells its window. The operation has shown its
// texts already (refusals and questions before its transaction, the failure after it):
//   Refused   - a check failed (its text shown, or nothing to do); nothing was written;
//   Declined  - the operator answered No;
//   Committed - written;
//   Failed    - rolled back, the failure text shown.

#include <QString>

enum class ListOutcome { Refused, Declined, Committed, Failed };

struct ListResult {
    ListOutcome outcome = ListOutcome::Refused;
    QString text;         // the text shown; may be empty
    QString driverError;  // for the log when a statement failed
};

// A price of 0 as the two-decimal price fields show it: below half a fen either way.
inline bool priceIsZero(double price)
{
    return price > -0.005 && price < 0.005;
}
