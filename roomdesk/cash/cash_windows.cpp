#include "roomdesk/cash/cash_windows.h"

#include "roomdesk/cash/bill_reprint_window.h"
#include "roomdesk/cash/check_in_slip_reprint_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCashWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<CheckInSlipReprintWindow>(commands, services);
    registerWindow<BillReprintWindow>(commands, services);
}
