#pragma once
// What the main window does the first time it is shown (inside the first login), in a
// fixed order. The values this routine reads from the databases (the slip copy counts, the
// hotel header, the door-lock values, the customer-display setting) are handed to the hooks
// at their step; the board, the month view, the room map and the fee monitor are other
// windows' work and run as hooks at their place. A hook left empty is skipped.
//
// PrintCopies, the hotel header and the day counts are set here only: a later login does
// not repeat any of it.

#include "platform/system_clock.h"
#include "roomdesk/core/cash_display.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace FirstShowingText {
inline const QString& cashTitle = CashDisplayText::firstShowingTitle;
inline const QString& loggedIn = CashDisplayText::firstShowingValue;
}  // namespace FirstShowingText

struct FirstShowingHooks {
    using Step = std::function<void()>;

    Step resetHandOverFlags;  // CheckoutFromList := 0, ReservationToCheckIn := 0
    // The fine rights of the operator logging in, held but not applied: the login applies them.
    std::function<void(const QString& roomFineRights)> holdRoomFineRights;
    Step reopenBoardViews;  // the main window's views, the board grids' column titles, the reservation view
    Step startDeskClock;    // DeskClock from the system clock, then the 1-second timer
    std::function<void(int cashCheckInSlips, int cashBills, int signedBillSlips)> holdPrintCopies;
    Step sortAndFilterBoardViews;
    std::function<void(const QString& name, const QString& address, const QString& phone)> holdHotelHeader;
    std::function<void(const QString& vendorCode, int lockInterface, int cardKind)> holdDoorLockValues;
    std::function<void(const QString& first, const QString& second)> showCashLabels;
    Step showOccupiedRoomsPage;  // the board page " 有客房 "
    Step showOccupiedRoomsGroup;  // shown or hidden by whether any room is occupied
    Step resetCashDisplayPhase;
    std::function<void(const QDate& today)> showMonth;  // the month key and the month-use view
    Step hideLoginWindow;
    Step enableMainWindow;
    Step filterReservations;
    Step focusCleanRoomSearch;
    Step createRoomMapTiles;
    Step showCustomerDisplay;  // only when the workstation uses one
    Step runPrepaidFeeAudit;   // only when the operator holds position 7
    Step sortBoardViews;
};

// Returns the failure text of the step that failed, which ends the routine there; "" when
// every step ran. The day counts of this month from today on are zeroed (today included).
QString runFirstShowing(const QSqlDatabase& main, const QSqlDatabase& settings,
                        const QString& roomFineRights, const SystemClock& clock,
                        const FirstShowingHooks& hooks);
