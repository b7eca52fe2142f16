#include "roomdesk/checkout/checkout_windows.h"

#include "roomdesk/desk/window_registration.h"

void registerCheckoutWindows(DeskCommands& commands, DeskServices& services)
{
    (void)commands;
    (void)services;
}
