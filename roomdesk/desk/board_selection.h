#pragma once
// What the desk's commands and the windows opened from the board read of it: each page's
// current row, by key, and how many rows each page's view held when it was last read.
// Read-only: the commands check it before they act and hand its current stay to the window
// they open; only the board moves its rows.

#include <QString>
#include <QStringList>
#include <optional>

// The board's pages, in page order.
enum class BoardPage { Clean, Occupied, Repair, Cleaning, Reservations, Stays, RoomMap, MonthTable };

class BoardSelection {
public:
    virtual ~BoardSelection() = default;

    // 客房号 of the current room of a room page (clean, occupied, repair, cleaning); empty
    // when its view has no row, or for another page.
    virtual QString currentRoom(BoardPage page) const = 0;
    // 客房号 of every room of a room page's view, in the view's row order; empty for another page.
    virtual QStringList pageRooms(BoardPage page) const = 0;
    // 业务单编号 of the stay of the current occupied room (its krrzk row).
    virtual std::optional<qint64> currentOccupiedRoomStay() const = 0;
    // 预订单号 of the current valid reservation.
    virtual std::optional<qint64> currentReservation() const = 0;
    // 业务单编号 of the current stay of the stay page.
    virtual std::optional<qint64> currentStay() const = 0;
    // 所开房间号 of the current room of the current stay.
    virtual QString currentStayRoom() const = 0;
    // Rows of the page's view: the room pages, reservations and stays; 0 for the others.
    virtual int rowCount(BoardPage page) const = 0;
    // Rooms of the current reservation and of the current stay.
    virtual int reservationRoomCount() const = 0;
    virtual int stayRoomCount() const = 0;
};
