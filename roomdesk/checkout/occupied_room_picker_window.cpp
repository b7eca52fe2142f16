/*
 * Lists the occupied rooms in a grid beside the picked room's details, and opens an order window
 * for that room. Showing the window fills the grid, chooses a row and draws the details; later row
 * changes draw them again through the grid's selection signal. The details and the openers both
 * start from the current row's rid and read the room from the database again, so neither relies on
 * values loaded when the grid was filled.
 */
#include "roomdesk/checkout/occupied_room_picker_window.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/text_format.h"
#include "roomdesk/core/occupied_rooms.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

OccupiedRoomPickerWindow::OccupiedRoomPickerWindow(DeskServices& services, const QString& title, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(title);
    m_rooms = new QSqlQueryModel(this);
    m_roomGrid = queryGrid(this, "roomGrid", *m_rooms);
    m_roomGrid->setFixedWidth(220);
    m_details = named(new QLabel(this), "roomDetails");
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Kept as a member so that addButtons() can append its row later. The stretch of 1 gives the
    // label the spare height, which holds the buttons at the bottom.
    m_detailsColumn = new QVBoxLayout;
    m_detailsColumn->addWidget(m_details, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_roomGrid);
    layout->addLayout(m_detailsColumn, 1);
    setFixedSize(720, 420);

    // The signal belongs to the selection model the view has at this moment. Setting another model
    // on the view would replace that object, and the details would stop following the row.
    connect(m_roomGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &OccupiedRoomPickerWindow::showPickedRoom);
}

void OccupiedRoomPickerWindow::addButtons(std::initializer_list<RowButton> buttons)
{
    m_detailsColumn->addLayout(buttonRow(this, buttons, RowPlacement::Fill));
}

RowButton OccupiedRoomPickerWindow::confirmButton()
{
    return {"confirmButton", QStringLiteral("  确    定&Y"), [this] { close(); }};
}

// Does nothing by default, so a picker that needs no more than the shared details has nothing to
// override.
void OccupiedRoomPickerWindow::roomPicked(const PickedOrderRoom&) {}

void OccupiedRoomPickerWindow::showLogic()
{
    // Filling the grid and selecting a row can both move the current row. While the flag is set
    // showPickedRoom() returns at once, so roomPicked() is not run for rows merely passed through.
    m_showing = true;
    if (const QString error = showGridQuery(*m_rooms, occupiedRoomList(m_services.db.main())); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "occupied rooms", error);
    // Hidden, not left out of the query: the rid is the key that the details and openers read back
    // from the row.
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    // Starts on the board's current occupied room.
    const int boardRow =
        gridRowWith(*m_rooms, QStringLiteral("客房号"), m_services.board.currentRoom(BoardPage::Occupied));
    // A negative row means the board's room is not in the list, and the first row is taken
    // instead.
    selectGridRow(*m_roomGrid, boardRow >= 0 ? boardRow : 0);
    m_showing = false;
    // Called directly because the signal was ignored above; the flag must be cleared first or this
    // would do nothing.
    showPickedRoom();
    m_roomGrid->setFocus();
}

void OccupiedRoomPickerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

void OccupiedRoomPickerWindow::showPickedRoom()
{
    if (m_showing)
        return;
    const QVariant key = gridValue(*m_rooms, currentGridRow(*m_roomGrid), QStringLiteral("rid"));
    if (!key.isValid()) {
        m_details->clear();
        return;
    }
    const auto picked = readPickedOrderRoom(m_services.db.main(), key.toLongLong());
    if (!picked.ok()) {
        reportDatabaseFailure(m_services.messages, "picked room", picked.error);
        return;
    }
    // The read worked but found no room for this rid, so the old details must not stay on screen.
    if (!picked.value) {
        m_details->clear();
        return;
    }
    const PickedOrderRoom& room = *picked.value;
    roomPicked(room);
    const QStringList lines{
        QStringLiteral("客房号：") + room.room,
        QStringLiteral("房间类型：") + room.type,
        QStringLiteral("房间单价：") + numberText(room.price),
        QStringLiteral("客房状态：") + room.state,
        QStringLiteral("客人姓名：") + room.guestName,
        QStringLiteral("开房时间：") + room.checkInTime,
        QStringLiteral("开房价：") + numberText(room.openingPrice),
        QStringLiteral("业务单编号：") + (room.hasStay ? QString::number(room.stayNumber) : QString()),
    };
    m_details->setText(lines.join(QLatin1Char('\n')));
}

void OccupiedRoomPickerWindow::openForPickedRoom(const QString& windowId)
{
    const QVariant key = gridValue(*m_rooms, currentGridRow(*m_roomGrid), QStringLiteral("rid"));
    if (!key.isValid())
        return;
    // Read at the moment of opening, since the stay or the inspection mark may have changed after
    // the details were drawn.
    const auto picked = readPickedOrderRoom(m_services.db.main(), key.toLongLong());
    if (!picked.ok()) {
        reportDatabaseFailure(m_services.messages, "picked room", picked.error);
        return;
    }
    // A room without its stay row has nothing to charge.
    if (!picked.value || !picked.value->hasStay)
        return;
    const Result<bool> blocked = inspectionBlocksOrders(m_services.db.main(), picked.value->inspected);
    if (!blocked.ok()) {
        reportDatabaseFailure(m_services.messages, "inspection", blocked.error);
        return;
    }
    if (blocked.value) {
        m_services.messages.info(RoomOrderText::inspected);
        return;
    }
    // The picker takes no total back: the main window recomputes nothing on its close.
    openRoomOrderWindow(host(), windowId, RoomOrderContext{picked.value->stayNumber, picked.value->room, {}}, this);
}
