#include "roomdesk/inhouse/inhouse_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/inhouse/goods_order_window.h"
#include "roomdesk/inhouse/room_order_picker_window.h"
#include "roomdesk/inhouse/room_telephone_window.h"
#include "roomdesk/inhouse/service_order_window.h"

void registerInhouseWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<RoomOrderPickerWindow>(commands, services);
    // Opened by id from the picker and the check-out desk, with the room handed over.
    registerWindow<GoodsOrderWindow>(commands, services);
    registerWindow<ServiceOrderWindow>(commands, services);
    registerWindow<RoomTelephoneWindow>(commands, services);
}
