#pragma once
// The fixed pictures of the board, drawn by the program: the room picture of each room
// page, the reservation and guest pictures, and the mark of the month table.

#include <QPixmap>

enum class BoardPicture { CleanRoom, OccupiedRoom, RepairRoom, CleaningRoom, Reservation, Guest, MonthMark };

// The picture at its board size (rooms, reservations and guests 40 x 40, the mark 14 x 14).
const QPixmap& boardPicture(BoardPicture picture);
