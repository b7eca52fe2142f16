/*
 * Shows the occupied rooms as tiles beside three grids of the picked room's pending lines, and
 * sets or undoes the room's inspection mark. The current row of m_rooms is the shared state: tile
 * clicks and the board's current room both go into it, and its change signal brings the tiles, the
 * grids and the board into step. Both buttons act on that row and end in finish, which turns the
 * outcome into a message and then closes the window, reads the rooms again or leaves things as
 * they are.
 */
#include "roomdesk/inhouse/room_inspection_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/housekeeping.h"
#include "roomdesk/inhouse/inspection_views.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shared by the tile view and its delegate, so that the grid cell and the painted tile have the
// same size.
const QSize kItemSize(75, 94);

// Builds one titled box around a grid. The hiding of rid hangs on the model's reset signal, so it
// is applied again after each reset; the grid is the connection's context object, which ends the
// connection when the grid is destroyed.
QGroupBox* linesGroup(QWidget* parent, const QString& title, const char* name, BoardView& lines)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    QTableView* grid = queryGrid(group, name, lines);
    // rid stands for the row only.
    QObject::connect(&lines, &QAbstractItemModel::modelReset, grid, [grid] { hideGridField(*grid, QStringLiteral("rid")); });
    layout->addWidget(grid);
    return group;
}

}  // namespace

RoomInspectionWindow::RoomInspectionWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(QStringLiteral("查房登记"));
    const QSqlDatabase main = services.db.main();
    // Only the room view is bound to its final value here. The three line views get their room
    // number later, through rereadOn in readPendingLines.
    m_rooms = new BoardView(main, occupiedRoomsView(), {RoomState::occupied}, this);
    m_goods = new BoardView(main, pendingGoodsView(), {QString()}, this);
    m_serviceLines = new BoardView(main, pendingServicesView(), {QString()}, this);
    m_damages = new BoardView(main, pendingDamagesView(), {QString()}, this);
    // Everything that follows a change of room hangs on this signal, so code that wants another
    // room only has to set the current row.
    connect(m_rooms, &BoardView::currentRowChanged, this, [this](int row) { roomPicked(row); });

    auto* lines = new QVBoxLayout;
    lines->addWidget(linesGroup(this, QStringLiteral("商品消费"), "goodsGrid", *m_goods));
    lines->addWidget(linesGroup(this, QStringLiteral("服务消费"), "servicesGrid", *m_serviceLines));
    lines->addWidget(linesGroup(this, QStringLiteral("损坏赔偿"), "damagesGrid", *m_damages));
    auto* body = new QHBoxLayout;
    body->addWidget(buildRoomList());
    body->addLayout(lines, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttonRow(this, {{"inspectButton", QStringLiteral("  确定查房"), [this] { inspectRoom(); }},
                                       {"undoButton", QStringLiteral("  撤消查房"), [this] { undoInspectionOfRoom(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    setFixedSize(900, 560);
}

QListView* RoomInspectionWindow::buildRoomList()
{
    m_roomList = tileView(this, "roomList", kItemSize);
    m_roomList->setItemDelegate(new BoardItemDelegate(
        {kItemSize, boardPicture(BoardPicture::OccupiedRoom), QStringLiteral("客房号"), QStringLiteral("房间类型"),
         QStringLiteral("是否查房"), {QStringLiteral("客房图1"), QStringLiteral("客房图2"), QStringLiteral("客房图3")}},
        m_roomList));
    m_roomList->setModel(m_rooms);
    // Room for four tiles in a row plus 30 pixels: 4 * 75 + 30 = 330.
    m_roomList->setFixedWidth(4 * kItemSize.width() + 30);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one. This is the way from tile to model, and roomPicked is
    // the way back.
    connect(m_roomList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { m_rooms->setCurrentRow(index.row()); });
    return m_roomList;
}

QString RoomInspectionWindow::currentRoom() const
{
    return m_rooms->currentValue(QStringLiteral("客房号")).toString();
}

void RoomInspectionWindow::roomPicked(int row)
{
    // The comparison ends the circle between tiles and model: after a click the tile is already
    // current and is not set again, while a row set by code still moves the tile. A negative row
    // means no room and moves nothing.
    if (row >= 0 && m_roomList->currentIndex().row() != row)
        m_roomList->setCurrentIndex(m_rooms->index(row, 0));
    // Runs for a negative row too, so the grids are read again when no room is current, whereas
    // the board is moved only for a real row.
    readPendingLines();
    if (row >= 0 && m_services.moveBoard)
        m_services.moveBoard(BoardPage::Occupied, currentRoom());
}

void RoomInspectionWindow::showLogic()
{
    // The rooms are read before the search, since locate can only find a room among the rows
    // already read. If the board's room is not among them, the current row stays as the read left
    // it.
    readRooms();
    const int row = m_rooms->locate(QStringLiteral("客房号"), m_services.board.currentRoom(BoardPage::Occupied));
    if (row >= 0)
        m_rooms->setCurrentRow(row);
    m_roomList->setFocus();
}

void RoomInspectionWindow::readRooms()
{
    if (const QString error = m_rooms->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "occupied rooms", error);
}

void RoomInspectionWindow::readPendingLines()
{
    const QVariantList room{currentRoom()};
    for (BoardView* lines : {m_goods, m_serviceLines, m_damages}) {
        // The first failure ends the loop, so a lost connection brings one message and not three.
        if (const QString error = lines->rereadOn(room); !error.isEmpty()) {
            reportDatabaseFailure(m_services.messages, "pending lines", error);
            return;
        }
    }
}

void RoomInspectionWindow::inspectRoom()
{
    // With no occupied room there is nothing to mark, and the button does nothing, without a
    // message.
    if (m_rooms->rowCount() == 0)
        return;
    finish(inspect(m_services.db.main(), currentRoom(), m_services.session.operatorTag()));
}

void RoomInspectionWindow::undoInspectionOfRoom()
{
    if (m_rooms->rowCount() == 0)
        return;
    finish(undoInspection(m_services.db.main(), currentRoom()));
}

// Common end of inspect and undo. A failure is reported with its driver error, and any other
// outcome shows its text. After that a change elsewhere closes the window, a commit reads the
// rooms again to show the new mark, and the remaining outcomes leave window and lists untouched.
void RoomInspectionWindow::finish(const HousekeepingResult& result)
{
    if (result.outcome == HousekeepingOutcome::Failed)
        reportDatabaseFailure(m_services.messages, "inspection", result.error, result.text);
    else
        m_services.messages.info(result.text);
    if (result.outcome == HousekeepingOutcome::ChangedElsewhere) {
        // The message has been shown by now; the return below skips the reading of rooms for a
        // window that is closing.
        host().close(*this);
        return;
    }
    if (result.outcome == HousekeepingOutcome::Committed)
        readRooms();  // the same room stays current, by its number
}

void RoomInspectionWindow::closeLogic()
{
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void RoomInspectionWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through the host like the return button and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
