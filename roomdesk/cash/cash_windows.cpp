#include "roomdesk/cash/cash_windows.h"

#include "roomdesk/cash/reprint_windows.h"
#include "roomdesk/desk/window_registration.h"

void registerCashWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<CheckInSlipReprintWindow>(commands, services);
    registerWindow<BillReprintWindow>(commands, services);
}
