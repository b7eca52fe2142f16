#pragma once
// A board whose pages are set by hand: how many rows each page holds and the current row's
// key. Pages left unset are empty.

#include "roomdesk/desk/board_selection.h"

#include <map>

class FakeBoardSelection : public BoardSelection {
public:
    QString currentRoom(BoardPage page) const override
    {
        const auto found = rooms.find(page);
        return found == rooms.end() ? QString() : found->second;
    }
    QStringList pageRooms(BoardPage page) const override
    {
        const auto found = pageRoomLists.find(page);
        return found == pageRoomLists.end() ? QStringList() : found->second;
    }
    std::optional<qint64> currentOccupiedRoomStay() const override { return occupiedRoomStay; }
    std::optional<qint64> currentReservation() const override { return reservation; }
    std::optional<qint64> currentStay() const override { return stay; }
    QString currentStayRoom() const override { return stayRoom; }
    int rowCount(BoardPage page) const override
    {
        const auto found = rows.find(page);
        return found == rows.end() ? 0 : found->second;
    }
    int reservationRoomCount() const override { return reservationRooms; }
    int stayRoomCount() const override { return stayRooms; }

    std::map<BoardPage, int> rows;
    std::map<BoardPage, QString> rooms;  // the current room of a room page
    std::map<BoardPage, QStringList> pageRoomLists;
    std::optional<qint64> occupiedRoomStay;
    std::optional<qint64> reservation;
    std::optional<qint64> stay;
    QString stayRoom;
    int reservationRooms = 0;
    int stayRooms = 0;
};
