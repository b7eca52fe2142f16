#include "roomdesk/inhouse/inhouse_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/inhouse/room_telephone_window.h"

void registerInhouseWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<RoomTelephoneWindow>(commands, services);
}
