#pragma once
// The key-card step after a check-in: on a workstation with a card writer, asks whether to
// make the guests' cards, then shows one box per check-in record of the stay whose room
// exists, with the card's validity. No device is driven.

#include <QString>
#include <vector>

class HotelDb;
class MessageService;

// Returns the driver's text when a read failed (nothing more is shown then), else empty.
QString promptKeyCards(const HotelDb& db, qint64 stayNumber, MessageService& messages);

// A room just added to a stay, as its card needs it.
struct KeyCardRoom {
    QString roomNumber;
    QString checkInTime;  // the card's T0
    QString billingMode;
    double plannedStay = 0;
};

// Adding rooms: the question once per room, in order; No shows the no-card text, Yes the
// validity box when the room exists. Nothing on a workstation without a card writer. The
// driver's text when a read failed, else empty.
QString promptKeyCardsPerRoom(const HotelDb& db, const std::vector<KeyCardRoom>& rooms, MessageService& messages);
