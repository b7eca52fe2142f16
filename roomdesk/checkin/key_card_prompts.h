#pragma once
// The key-card step after a check-in: on a workstation with a card writer, asks whether to
// make the guests' cards, then shows one box per check-in record of the stay whose room
// exists, with the card's validity. No device is driven.

#include <QString>

class HotelDb;
class MessageService;

// Returns the driver's text when a read failed (nothing more is shown then), else empty.
QString promptKeyCards(const HotelDb& db, qint64 stayNumber, MessageService& messages);
