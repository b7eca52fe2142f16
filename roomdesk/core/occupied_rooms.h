#pragma once
// What the pickers of a room to charge show (the room-order picker, the damage room picker):
// the occupied rooms, the picked room's details with its stay room, and whether inspection
// keeps a room from new lines.

#include "schema/result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace RoomOrderText {
inline const QString inspected = QStringLiteral(
    "该房间已经登记查房，不能进行消费点单。若确需登记，请先进入查房登记功能撤消查房再进行点单！    \n\r\n\r");
}  // namespace RoomOrderText

// The occupied rooms (rid, 客房号, 是否查房) by room number.
SqlResult occupiedRoomList(const QSqlDatabase& main);

// A room of the picker with its stay room (the first krrzk row of the room number).
struct PickedOrderRoom {
    QString room;
    QString type;
    double price = 0;
    QString state;
    QString inspected;  // 是否查房
    bool hasStay = false;  // the room has a stay row
    QString guestName;
    QString checkInTime;
    double openingPrice = 0;
    qint64 stayNumber = 0;
};
Result<std::optional<PickedOrderRoom>> readPickedOrderRoom(const QSqlDatabase& main, qint64 roomKey);

// True when inspection is in use (使用查房功能 exactly 1) and the room is marked "查".
Result<bool> inspectionBlocksOrders(const QSqlDatabase& main, const QString& inspectedMark);
