/*
 * Hands the host's module services to the registration of FineRightsEditorWindow.
 */
#include "staffdesk/staffdesk_windows.h"

#include "staffdesk/fine_rights_editor_window.h"

void registerStaffDeskWindows(ModuleServices& services)
{
    registerModuleWindow<FineRightsEditorWindow>(services);
}
