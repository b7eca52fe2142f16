#pragma once
// The windows opened by id from another folder (an opener below the window's folder, or in
// another subsystem): the opener names the registered id, never includes the window. One
// constant per id; the registration test checks that each names a registered window or one
// not built yet.

#include <QString>
#include <QStringList>

// The order windows, given a room before they open (room_order_context.h).
namespace RoomOrderWindowId {
inline const QString goods = QStringLiteral("GoodsOrderWindow");
inline const QString services = QStringLiteral("ServiceOrderWindow");
inline const QString damages = QStringLiteral("DamageEntryWindow");
}  // namespace RoomOrderWindowId

// The housekeeping windows the board opens itself.
namespace BoardWindow {
inline const QString roomCleaning = QStringLiteral("RoomCleaningWindow");
inline const QString repairCompletion = QStringLiteral("RepairCompletionWindow");
inline const QString occupiedRoomCleaning = QStringLiteral("OccupiedRoomCleaningWindow");
}  // namespace BoardWindow

// The rest: the board's commands, the check-out's document button, the shift change's reminder.
namespace WindowId {
inline const QString checkIn = QStringLiteral("CheckInWindow");
inline const QString checkOut = QStringLiteral("CheckOutWindow");
inline const QString roomOrderPicker = QStringLiteral("RoomOrderPickerWindow");
inline const QString reservation = QStringLiteral("ReservationWindow");
inline const QString reservationReminder = QStringLiteral("ReservationReminderWindow");
inline const QString documentHistory = QStringLiteral("DocumentHistoryWindow");
inline const QString addRoom = QStringLiteral("AddRoomWindow");
inline const QString depositTopUp = QStringLiteral("DepositTopUpWindow");
inline const QString interimBill = QStringLiteral("InterimBillWindow");
inline const QString companionGuests = QStringLiteral("CompanionGuestsWindow");
inline const QString guestDataEdit = QStringLiteral("GuestDataEditWindow");
}  // namespace WindowId

// Every id above.
inline QStringList crossFolderWindowIds()
{
    return {RoomOrderWindowId::goods,     RoomOrderWindowId::services,     RoomOrderWindowId::damages,
            BoardWindow::roomCleaning,    BoardWindow::repairCompletion,   BoardWindow::occupiedRoomCleaning,
            WindowId::checkIn,            WindowId::checkOut,              WindowId::roomOrderPicker,
            WindowId::reservation,        WindowId::reservationReminder,   WindowId::documentHistory,
            WindowId::addRoom,            WindowId::depositTopUp,          WindowId::interimBill,
            WindowId::companionGuests,    WindowId::guestDataEdit};
}
