#include "roomdesk/checkout/checkout_windows.h"

#include "roomdesk/checkout/check_out_window.h"
#include "roomdesk/checkout/damage_entry_window.h"
#include "roomdesk/checkout/damage_room_picker_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCheckoutWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<CheckOutWindow>(commands, services);
    registerWindow<DamageRoomPickerWindow>(commands, services);
    // Opened by id from the damage room picker and the check-out desk, with the room handed over.
    registerWindow<DamageEntryWindow>(commands, services);
}
