#pragma once
// What an operation of the price and goods lists tells its window. The operation has shown its
// texts already (refusals and questions before its transaction, the failure after it).

#include "roomdesk/core/operation_outcome.h"
#include "schema/amounts.h"

#include <QString>

struct ListResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the text shown; may be empty
    QString driverError;  // for the log when a statement failed
};

// A price of 0 as the two-decimal price fields show it: below half a fen either way.
inline bool priceIsZero(double price)
{
    return sameAmount(price, 0.0);
}
