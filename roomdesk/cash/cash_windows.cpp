#include "roomdesk/cash/cash_windows.h"

#include "roomdesk/cash/cash_hand_in_window.h"
#include "roomdesk/cash/small_cash_receipt_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCashWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<CashHandInWindow>(commands, services);
    registerWindow<SmallCashReceiptWindow>(commands, services);
}
