/*
 * Opens the damage entry for the occupied room picked in the list, and moves the board along with
 * each pick so that both stand on the same room.
 */
#include "roomdesk/checkout/damage_room_picker_window.h"

#include "roomdesk/core/occupied_rooms.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/desk/desk_services.h"

DamageRoomPickerWindow::DamageRoomPickerWindow(DeskServices& services, QWidget* parent)
    : OccupiedRoomPickerWindow(services, QStringLiteral("房间物品损坏赔偿登记"), parent)
{
    addButtons({{"damagesButton", QStringLiteral("房间物品损坏赔偿登记查看  &X"), [this] { openDamages(); }},
                confirmButton()});
}

void DamageRoomPickerWindow::openDamages()
{
    openForPickedRoom(RoomOrderWindowId::damages);
}

// The comparison spares the board a move when it already shows this room.
void DamageRoomPickerWindow::roomPicked(const PickedOrderRoom& room)
{
    // The damage entry works on the board's current room: the two stay one.
    if (m_services.board.currentRoom(BoardPage::Occupied) != room.room)
        m_services.moveBoard(BoardPage::Occupied, room.room);
}
