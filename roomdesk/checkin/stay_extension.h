#pragma once
// "续住＆补刷客人卡": two services for an occupied room, acting on the room's stay row (krrzk,
// the row whose 所开房间号 is the room).
//
// extendStay lengthens the planned stay 预住时间 by n days ("天") or hours ("小时"): the room
// row and its check-in record get Round(预住时间) + n (half to even), and the room loses its
// due-to-leave mark until the fee monitor finds it due again. One transaction; no question.
// reissueKeyCard works the card's validity out from the room's check-in time and current
// planned stay, shows it, and logs the re-issue in bkjl; only on a workstation with a card
// writer. No device is driven.

#include "platform/keyed_query_model.h"

#include <QString>
#include <QStringList>

class HotelDb;
class MessageService;
class SystemClock;

namespace StayExtensionText {
inline const QString windowTitle = QStringLiteral("续住＆补刷客人卡");
inline const QString tooShort = QStringLiteral("续住时间不能小于1，请更正后重新续住！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
inline const QStringList reasons{QStringLiteral("开房时误操作未能刷卡"), QStringLiteral("客人房卡遗失需要补刷"),
                                 QStringLiteral("客人续住房间补刷卡")};
}  // namespace StayExtensionText

enum class RoomServiceOutcome {
    Done,
    Skipped,  // no room, no stay row for it, or (re-issue) no card writer: nothing written or shown
    Refused,  // its text was shown; nothing written
    Failed,   // rolled back; the failure text was shown
};

struct RoomServiceResult {
    RoomServiceOutcome outcome = RoomServiceOutcome::Skipped;
    QString driverError;  // for the log
};

// room: the current room of the grid, empty when the grid has none. Shows a text only when it
// refuses (n < 1) or fails.
RoomServiceResult extendStay(HotelDb& db, const QString& room, int extension, MessageService& messages);

struct KeyCardReissue {
    QString room;
    QString reason;  // as typed
    QString operatorTag;
};

// One information box with the validity, then one bkjl row stamped with the computer's clock.
RoomServiceResult reissueKeyCard(HotelDb& db, const KeyCardReissue& reissue, const SystemClock& clock,
                                 MessageService& messages);

// The window's lists: the occupied rooms as tiles (the value is the occupied state), and the
// stay row of the current room (the value is the room).
KeyedQuery stayExtensionRoomsView();
KeyedQuery stayExtensionStayRoomView();
