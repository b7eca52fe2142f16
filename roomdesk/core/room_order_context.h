#pragma once
// The room a goods or service order window charges, handed over by its opener before it opens
// the window by id: the room-order picker, later the check-out desk. The stay room is fixed
// when the window opens, by its krrzk key (业务单编号, 所开房间号): a stay number is never
// given twice, so a new guest of the room is never taken for the old one. On close the window
// hands the room's total text to the opener, which alone decides where it goes (the check-out
// desk's goods or service figure).

#include "roomdesk/core/window_ids.h"

#include <QString>
#include <functional>

class HostedWindow;
class WindowHost;

namespace RoomOrderText {
// The context's stay room is gone (checked out or moved at another desk) when a line is taken.
inline const QString stayGone = QStringLiteral("该房间客人已退房或换房，不能继续点单！\n\r\n\r");
}  // namespace RoomOrderText

struct RoomOrderContext {
    qint64 stayNumber = 0;  // krrzk.业务单编号
    QString room;           // krrzk.所开房间号
    // Gets the room total text when the window closes; empty: nothing is handed back.
    std::function<void(const QString& roomTotal)> receiveTotal;
};

// Implemented by the order windows.
class RoomOrderContextReceiver {
public:
    virtual ~RoomOrderContextReceiver() = default;
    virtual void setRoomOrderContext(const RoomOrderContext& context) = 0;
};

// Hands the context to the window and opens it from opener. False when the window is not
// registered or takes no context.
bool openRoomOrderWindow(WindowHost& host, const QString& windowId, const RoomOrderContext& context,
                         HostedWindow* opener);
