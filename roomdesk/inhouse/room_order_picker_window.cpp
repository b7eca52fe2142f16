/*
 * Sets up the shared room picker for orders: two openers that differ only in the window id they
 * pass to openForPickedRoom, plus the base class's confirm button.
 */
#include "roomdesk/inhouse/room_order_picker_window.h"

#include "roomdesk/core/room_order_context.h"

#include <QTableView>

RoomOrderPickerWindow::RoomOrderPickerWindow(DeskServices& services, QWidget* parent)
    : OccupiedRoomPickerWindow(services, QStringLiteral("房间商品服务消费点单"), parent)
{
    addButtons({{"goodsButton", QStringLiteral("  消费商品登记查看  &X"), [this] { openGoods(); }},
                {"servicesButton", QStringLiteral("  服务消费登记查看  &F"), [this] { openServices(); }},
                confirmButton()});
    // A double click on a room takes the same path as the goods button.
    connect(roomGrid(), &QTableView::doubleClicked, this, &RoomOrderPickerWindow::openGoods);
}

void RoomOrderPickerWindow::openGoods()
{
    openForPickedRoom(RoomOrderWindowId::goods);
}

void RoomOrderPickerWindow::openServices()
{
    openForPickedRoom(RoomOrderWindowId::services);
}
