/*
 * Hands the room context to an order window before opening it, so the window can fix its room
 * while it opens.
 */
#include "roomdesk/core/room_order_context.h"

#include "platform/window_host.h"

bool openRoomOrderWindow(WindowHost& host, const QString& windowId, const RoomOrderContext& context,
                         HostedWindow* opener)
{
    auto* receiver = dynamic_cast<RoomOrderContextReceiver*>(host.window(windowId));
    if (!receiver)
        return false;
    receiver->setRoomOrderContext(context);
    return host.open(windowId, opener);
}
