#include "roomdesk/checkin/checkin_windows.h"

#include "roomdesk/checkin/add_room_window.h"
#include "roomdesk/checkin/availability_search_window.h"
#include "roomdesk/checkin/check_in_window.h"
#include "roomdesk/checkin/companion_guests_window.h"
#include "roomdesk/checkin/deposit_top_up_window.h"
#include "roomdesk/checkin/in_house_list_window.h"
#include "roomdesk/checkin/reservation_reminder_window.h"
#include "roomdesk/checkin/reservation_window.h"
#include "roomdesk/checkin/stay_extension_key_card_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCheckinWindows(DeskCommands& commands, DeskServices& services)
{
    // Opened by "  入  住    " and by "预订转入住登记": one window for both.
    registerWindow<CheckInWindow>(commands, services);
    registerWindow<AddRoomWindow>(commands, services);
    registerWindow<CompanionGuestsWindow>(commands, services);
    registerWindow<InHouseListWindow>(commands, services);
    registerWindow<ReservationWindow>(commands, services);
    // Also shown by the shift handover.
    registerWindow<ReservationReminderWindow>(commands, services);
    // Opened only from the reservation window.
    registerWindow<AvailabilitySearchWindow>(commands, services);
    // Opens on the stay the command handed over.
    registerWindow<DepositTopUpWindow>(commands, [&commands, &services] {
        return std::make_unique<DepositTopUpWindow>(services, [&commands] { return commands.handedStay(); });
    });
    registerWindow<StayExtensionKeyCardWindow>(commands, services);
}
