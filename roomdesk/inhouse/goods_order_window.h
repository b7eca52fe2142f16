#pragma once
// "房间消费商品登记查看": the goods ordered to the room the opener handed over.

#include "roomdesk/inhouse/room_order_window.h"

class GoodsOrderWindow : public RoomOrderWindow {
    Q_OBJECT
public:
    explicit GoodsOrderWindow(DeskServices& services, QWidget* parent = nullptr);
};
