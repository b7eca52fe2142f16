/*
 * Compares the listed total with the deposit and picks one of four outcomes by whether all rooms
 * are listed. With deposit 300 and total 260, a full list refunds 40 and a partial one carries 40
 * over.
 */
#include "roomdesk/checkout/check_out_balance.h"

#include "platform/text_format.h"
#include "schema/amounts.h"

#include <cmath>

CheckOutBalance checkOutBalance(int listed, int stayRooms, double deposit, double total)
{
    using namespace CheckOutBalanceText;
    const bool equal = sameAmount(deposit, total);
    const QString difference = numberText(equal ? 0.0 : std::fabs(deposit - total));
    CheckOutBalance balance;
    if (listed == stayRooms) {
        // A tie counts as a refund of 0, so the bad-debt box is offered.
        if (equal || total < deposit) {
            balance.kind = CheckOutBalanceCase::AllLeaveRefund;
            balance.text = refundPrefix + difference + yuan;
            balance.badDebtOffered = true;
        } else {
            balance.kind = CheckOutBalanceCase::AllLeavePayment;
            balance.text = paymentPrefix + difference + yuan;
            balance.onAccountOffered = true;
        }
        balance.displayText = balance.text;
        return balance;
    }
    // Here a tie falls through to the shortfall: nothing would be left for the remaining rooms.
    if (!equal && total < deposit) {
        balance.kind = CheckOutBalanceCase::SomeStayCarry;
        balance.text = carryPrefix + difference + carrySuffix;
        balance.displayText = balance.text;
        return balance;
    }
    balance.kind = CheckOutBalanceCase::SomeStayShort;
    balance.text = shortfall;
    balance.displayText = displayShortfall;
    return balance;
}
