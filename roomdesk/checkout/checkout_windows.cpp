#include "roomdesk/checkout/checkout_windows.h"

#include "roomdesk/checkout/check_out_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCheckoutWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<CheckOutWindow>(commands, services);
}
