#include "roomdesk/inhouse/inhouse_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/inhouse/cleaning_records_query_window.h"
#include "roomdesk/inhouse/occupied_room_cleaning_window.h"
#include "roomdesk/inhouse/repair_completion_window.h"
#include "roomdesk/inhouse/room_cleaning_window.h"
#include "roomdesk/inhouse/room_inspection_window.h"
#include "roomdesk/inhouse/room_telephone_window.h"

void registerInhouseWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<RoomTelephoneWindow>(commands, services);
    registerWindow<RoomCleaningWindow>(commands, services);
    registerWindow<OccupiedRoomCleaningWindow>(commands, services);
    registerWindow<RepairCompletionWindow>(commands, services);
    registerWindow<RoomInspectionWindow>(commands, services);
    registerWindow<CleaningRecordsQueryWindow>(commands, services);
}
