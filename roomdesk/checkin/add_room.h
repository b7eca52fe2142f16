#pragma once
// Adding rooms to a stay already in house: the picked rooms (kflsk) join the stay under its
// own StayNumber, one room row (krrzk) and one check-in record (rzjl) each, copied from the
// stay row. No number is taken, no deposit, no cash, no card, no guest row.
//
// confirmAddRooms shows every text through the message service it is given, so the window
// only acts on the outcome:
//   Refused   - a check failed (or a pick changed elsewhere, or the stay went meanwhile) and
//               its text was shown; nothing was written; the window stays open;
//   Declined  - the operator did not answer Yes; the window stays open;
//   Committed - the rooms are added; the key-card prompts and the reprint are done; close;
//   Failed    - the transaction was rolled back and the failure text shown; close.
// The board views are re-read at the end of every confirm.

#include "roomdesk/checkin/check_in_slip.h"
#include "roomdesk/checkin/room_picking.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class HotelDb;
class MessageService;
class SystemClock;

namespace AddRoomText {
inline const QString windowTitle = QStringLiteral("加房登记");
inline const QString stayPanelTitle = QStringLiteral("  在住客人列表    请选择加房客人");
inline const QString confirmButton = QStringLiteral("确定加房  &A");
inline const QString noStay = QStringLiteral("请在上方列表中选择需要加房的在住客人！\n\r\n\r");
inline const QString noRoomPicked = QStringLiteral("请在左边列表中选择清洁状态房间并点击移入！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，登记加房失败，请检查所录入的数据是否有误并重新登记入住！\n\r\n\r");
inline const QString offerReprint = QStringLiteral("加房登记成功，是否重新打印客人入住单？\n\r\n\r");
inline const QString collectOldSlip = QStringLiteral("请收回客人旧入住单,按OK按钮打印新入住单！\n\r\n\r");
inline const QString insertSignedForm =
    QStringLiteral("请放入原签单客户的三联入住单,按OK按钮将打印所加房间资料！\n\r\n\r");
// Moving out of an empty pick list: an ASCII "!" and no line breaks.
inline const QString emptyPickList = QStringLiteral("无可操作房间!               ");
inline const QString normalRemark = QStringLiteral("正常加房  ");
// "确定为客人  " + name + "  增加右下列表中 共  " + n + "  间房间登记？      \n\r\n\r".
QString question(const QString& guestName, int rooms);
// The full-list refusal: picks plus the stay's check-in records reach the limit. Empty when
// the room may go in.
QString limitRefusal(int picks, int stayRecords);
}  // namespace AddRoomText

// The picker's rules of this window. stayRecords gives the check-in records of the stay
// chosen at the moment of the move.
PickRules addRoomPickRules(std::function<int()> stayRecords);

// Stays below this number are no stays to add to.
inline constexpr qint64 kFirstStayNumber = 10000;

// The number of check-in records of a stay, checked-out and changed rooms included.
Result<int> stayRecordCount(const QSqlDatabase& main, qint64 stayNumber);

// A room added, as the prompts and the overprint need it.
struct AddedRoom {
    QString roomNumber;
    QString billingMode;
    double plannedStay = 0;
    QString checkInTime;
    int printPlace = 0;  // rzjl.打印位置
};

struct AddRoomsResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the refusal or failure text as shown
    QString driverError;  // for the log
    std::vector<AddedRoom> added;
};

struct AddRoomsContext {
    const SystemClock& systemClock;  // read once per confirm
    QString operatorTag;
    MessageService& messages;
    std::function<void()> reReadBoard;
    CheckInSlipContext slip;
    CheckInSlipPrinter printSlip;
};

// The refusals, the question and the one transaction; nothing after the commit.
AddRoomsResult addRooms(HotelDb& db, std::optional<qint64> stayNumber, const AddRoomsContext& context);

// After a commit: the key-card prompts room by room, then the reprint offer and its print.
void afterAddingRooms(HotelDb& db, qint64 stayNumber, const std::vector<AddedRoom>& added,
                      const AddRoomsContext& context);

// The whole confirm, as the window's confirm button runs it.
AddRoomsResult confirmAddRooms(HotelDb& db, std::optional<qint64> stayNumber, const AddRoomsContext& context);
