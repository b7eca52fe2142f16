#pragma once
// What the desk's commands read of the room board: whether its views hold rows, and their
// current rows by key, as the board last re-read them. Read only: the commands check before
// they act and hand the current stay to the window they open; they never move the board.

#include <QString>

class BoardState {
public:
    virtual ~BoardState() = default;

    // Rooms in state 清洁 / 有客.
    virtual bool hasCleanRooms() const = 0;
    virtual bool hasOccupiedRooms() const = 0;
    // Open stays (zzkrk).
    virtual bool hasStays() const = 0;
    // Reservations still valid (预订有效否 = 是).
    virtual bool hasValidReservations() const = 0;

    // The current row of each view by key; empty when the view has no row.
    virtual QString currentCleanRoom() const = 0;     // 客房号
    virtual QString currentOccupiedRoom() const = 0;  // 客房号
    virtual QString currentStay() const = 0;          // 业务单编号
    virtual QString currentReservation() const = 0;   // 预订单号
};
