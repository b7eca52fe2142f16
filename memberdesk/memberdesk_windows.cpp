/*
 * Makes the windows known to the host, so that the main window's openers can reach them by id.
 */
#include "memberdesk/memberdesk_windows.h"

#include "memberdesk/card_types_window.h"
#include "memberdesk/card_window.h"
#include "memberdesk/movement_list_window.h"

// The reader port dialog is not registered, since the main window creates and opens it itself.
void registerMemberDeskWindows(ModuleServices& services)
{
    registerModuleWindow<CardTopUpDialog>(services);
    registerModuleWindow<CardPasswordDialog>(services);
    registerModuleWindow<StoredValueRecordsWindow>(services);
    registerModuleWindow<CardPointsDialog>(services);
    registerModuleWindow<PointsRecordsWindow>(services);
    registerModuleWindow<CardUseCountDialog>(services);
    registerModuleWindow<UseCountRecordsWindow>(services);
    registerModuleWindow<CardTypesWindow>(services);
}
