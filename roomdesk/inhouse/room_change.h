#pragma once
// A guest of an open stay moves from an occupied room (the old room) to a clean room (the
// target) of the same stay. The old room is settled like a one-room check-out, less the part
// of the day the target bills again; the target joins the stay as a new room; the old room's
// pending lines are moved to the settled tables; the stay's deposit is lowered by the old
// room's charges. Nothing reaches the cash book, and the room-state counts are not recounted.
//
// ChangeRoom shows every text through the message service it is given:
//   Refused   - no room to change, the old room not inspected, a room changed elsewhere or
//               figures gone stale; the text was shown, nothing written; the window stays open;
//   Declined  - the operator did not answer Yes; the window stays open;
//   Committed - the key-card prompt and the success message were shown; the window stays
//               open with its lists read again;
//   Failed    - rolled back and the failure text shown; the window closes.

#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/inhouse/room_change_fee.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class HotelDb;
class MessageService;
class SystemClock;

namespace RoomChangeText {
inline const QString windowTitle = QStringLiteral("换房登记");
inline const QString noRooms =
    QStringLiteral("当前无在住房间或清洁可开房间，不能使用换房功能！           \n\r\n\r");
inline const QString notInspected = QStringLiteral("该房间尚未进行查房登记，不能进行换房。    \n\r\n\r");
inline const QString question = QStringLiteral("确定要进行换房操作?\n\r\n\r");
inline const QString succeeded =
    QStringLiteral("换房登记成功，入住记录已改变，请使用【入住单补打印】功能重新打印入住单！\n\r\n\r");
inline const QString failed = QStringLiteral(
    "数据有错，换房失败，请检查所录入的数据是否有误并重新进行换房登记！             \n\r\n\r");
inline const QString staleFigures = QStringLiteral("房间消费数据已改变，请重新选择房间后再换房！\n\r\n\r");
inline const QString allTypes = QStringLiteral("所有可开房型房间");
inline const QString defaultInspector = QStringLiteral("服务员");
inline const QString dayUnit = QStringLiteral("天");
inline const QString hourUnit = QStringLiteral("小时");
}  // namespace RoomChangeText

// The old room's figures as the window shows them, computed at the system time t.
struct RoomChangeFigures {
    qint64 rowKey = 0;  // krrzk.rid
    qint64 stayNumber = 0;
    QString room;
    QString checkInTime;
    double openingPrice = 0;
    QString billingMode;
    double plannedStay = 0;
    double stayDays = 0;  // credited n; 0 for an hourly room
    QString stayUnit;     // "天" or "小时"
    double fee = 0;
    bool earlyMorningMoves = false;  // the target opens with its early-morning price
    double goods = 0;
    double services = 0;
    double damages = 0;
    double phone = 0;  // the operator may overwrite it

    double total() const;
};

// The figures of the occupied room with that krrzk rid; none when the row is gone.
Result<std::optional<RoomChangeFigures>> computeRoomChangeFigures(const HotelDb& db, qint64 rowKey,
                                                                  const QDateTime& systemNow);

// A clean room the guest may move to.
struct RoomChangeTarget {
    QString room;
    QString roomType;
    double earlyMorningPrice = 0;  // kfztk.凌晨房价
    TargetPriceSource price;
};
Result<std::optional<RoomChangeTarget>> readRoomChangeTarget(const QSqlDatabase& main, const QString& room);

// The type filter's entries: RoomChangeText::allTypes, then every 房型.
Result<QStringList> roomChangeTypeEntries(const QSqlDatabase& main);
// True when the inspection function is in use (使用查房功能 = 1).
Result<bool> inspectionInUse(const QSqlDatabase& main);

struct RoomChangeRequest {
    std::optional<RoomChangeFigures> figures;  // as shown, the phone as typed
    std::optional<QString> targetRoom;
    double targetPrice = 0;
    std::optional<double> earlyMorningPrice;  // the box, when shown
    QString inspector;                        // the box's text, even when hidden
    RoomAfterChange oldRoomBecomes = RoomAfterChange::Clean;
};

struct RoomChangeContext {
    const SystemClock& systemClock;
    QString operatorTag;
    MessageService& messages;
};

struct RoomChangeResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the refusal or failure text as shown
    QString driverError;  // for the log
};

RoomChangeResult ChangeRoom(HotelDb& db, const RoomChangeRequest& request, const RoomChangeContext& context);
