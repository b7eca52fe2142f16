#pragma once
// "房间服务消费点单": the services ordered to the room the opener handed over.

#include "roomdesk/inhouse/room_order_window.h"

class ServiceOrderWindow : public RoomOrderWindow {
    Q_OBJECT
public:
    explicit ServiceOrderWindow(DeskServices& services, QWidget* parent = nullptr);
};
