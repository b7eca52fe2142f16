/*
 * Stores the receiver's rights in the session, applies them to the commands, runs the optional
 * callback, and only then changes the session's operator and opens the reminder.
 */
#include "roomdesk/core/shift_operator_switch.h"

#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/window_ids.h"

void switchShiftOperator(const OperatorRow& receiver, DeskSession& session, const CommandSwitches& commands,
                         WindowHost& host, const std::function<void()>& afterRights)
{
    session.roomFineRights = receiver.roomFineRights;
    ApplyRoomFineRights(RoomFineRights(receiver.roomFineRights), commands);
    // Calling an empty std::function throws, so the default argument needs this test.
    if (afterRights)
        afterRights();
    session.setOperator(receiver.name, receiver.level, receiver.userName);
    // From the main window: the handover window closes right after, the reminder stays.
    if (host.isRegistered(WindowId::reservationReminder))
        host.open(WindowId::reservationReminder);
}
