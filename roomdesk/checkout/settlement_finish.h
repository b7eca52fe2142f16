#pragma once
// What the check-out desk does with the settlement's result, without a screen.
//   Committed: "退 房 成 功！" when only part of the stay left, the card warning when the
//              stored-value card went below zero, then the printing step (the bill and the
//              lists), which reports its own failure: the settlement stands whatever the
//              printer does. Then the board's views re-read; the desk closes.
//   Failed:    the failure text, the board's views re-read; the desk closes.
//   Refused, Declined: nothing more; the desk stays open.

#include "roomdesk/checkout/checkout_printing.h"
#include "roomdesk/checkout/settlement.h"

#include <functional>

class MessageService;

// The bill and list printing after the commit (CheckoutPrinting): false when a print failed,
// which the step has already told the operator.
using SettlementPrinting = std::function<bool(const SettlementResult&)>;

// True when the desk closes. A missing printing step or re-read hook is skipped.
bool finishSettlement(const SettlementResult& result, MessageService& messages, const SettlementPrinting& print,
                      const std::function<void()>& reReadBoard);

// What the printing step reads of a committed settlement: the desk's figures, and the kind
// of the check-out lines it wrote.
CheckoutPrintRequest checkoutPrintRequest(const SettlementResult& result);
