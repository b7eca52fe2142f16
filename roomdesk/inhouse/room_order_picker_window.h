#pragma once
// "房间商品服务消费点单": the occupied rooms, the picked room's details, and the openers of the
// goods and service order windows for its stay room.

#include "roomdesk/checkout/occupied_room_picker_window.h"

class RoomOrderPickerWindow : public OccupiedRoomPickerWindow {
    Q_OBJECT
public:
    explicit RoomOrderPickerWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void openGoods();
    void openServices();
};
