#pragma once
// "房间物品损坏赔偿登记": the occupied rooms, the picked room's details, and the opener of the
// damage entry for its stay room. Picking a room moves the board's current occupied room.

#include "roomdesk/checkout/occupied_room_picker_window.h"

class DamageRoomPickerWindow : public OccupiedRoomPickerWindow {
    Q_OBJECT
public:
    explicit DamageRoomPickerWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void openDamages();

protected:
    void roomPicked(const PickedOrderRoom& room) override;
};
