/*
 * Registers the settings windows with the desk's commands, one registerWindow call for each window
 * class, so a new settings window needs both its include and its call here.
 */
#include "roomdesk/settings/settings_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/settings/base_data_settings_window.h"
#include "roomdesk/settings/door_lock_settings_window.h"
#include "roomdesk/settings/legacy_member_list_window.h"
#include "roomdesk/settings/phone_billing_settings_window.h"
#include "roomdesk/settings/room_settings_window.h"
#include "roomdesk/settings/room_type_settings_window.h"
#include "roomdesk/settings/slip_print_settings_window.h"

// The base data is read afresh by every fee pass, so closing its window needs no further
// re-read.
void registerSettingsWindows(DeskCommands& commands, DeskServices& services)
{
    // The window class is given only as the template argument; the same commands and services go
    // to every call, so the lines differ in nothing else.
    registerWindow<RoomSettingsWindow>(commands, services);
    registerWindow<RoomTypeSettingsWindow>(commands, services);
    registerWindow<BaseDataSettingsWindow>(commands, services);
    registerWindow<DoorLockSettingsWindow>(commands, services);
    registerWindow<PhoneBillingSettingsWindow>(commands, services);
    registerWindow<SlipPrintSettingsWindow>(commands, services);
    registerWindow<LegacyMemberListWindow>(commands, services);
}
