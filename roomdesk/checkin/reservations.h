#pragma once
// The reservation window's operations, without a screen: saving a reservation new or edited,
// its soft delete, adding and removing its rooms, and whether the window may close.
//
// Each write is one BEGIN IMMEDIATE transaction. A refusal is found inside it, before the
// first write, and rolls it back; the caller shows the returned text after it has ended. The
// room mark 是否预订 is "订" while any reservation's room row holds the room, and goes back
// to " " when the last one goes.

#include "roomdesk/checkin/reservation_rules.h"
#include "platform/keyed_query_model.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace ReservationText {
inline const QString nameMissing = QStringLiteral("请输入预订人姓名！       \n\r\n\r");
inline const QString edited = QStringLiteral("修改预订资料成功！    \n\r\n\r");
inline const QString created = QStringLiteral("新增预订资料成功！  请进行增加预订房间类型操作！  \n\r\n\r");
inline const QString deleteQuestion = QStringLiteral("确定要删除此预订？        \n\r\n\r");
inline const QString noReservation = QStringLiteral("请先增加预订客人，再增加房间！   \n\r\n\r");
inline const QString overlap =
    QStringLiteral("该房间预订与预定库中生效的已有预定有时间冲突，请调整预订房间！      \n\r\n\r");
inline const QString occupied = QStringLiteral(
    "该房间按现在住客人的预住天数至预订日期现客人仍将在住，与本次预定冲突，请预订其他房间！                \n\r\n\r");
inline const QString tooShort = QStringLiteral("预住时间不能小于 1  ！      \n\r\n\r");
inline const QString negativePrice = QStringLiteral("预订房间单价不能为负数！      \n\r\n\r");
inline const QString roomsMissing = QStringLiteral(
    "该预订客人没有指定预定房间类型，请指定房间类型(或删除该预订客人资料)后再退出预订管理功能！          \n\r\n\r");
inline const QString deletedElsewhere = QStringLiteral("该预订已被删除，请重新选择！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
// The company box's first entry and the type of a room the house does not have.
inline const QString unknown = QStringLiteral("未知");
}  // namespace ReservationText

// A reservation's header as the window lists it.
struct ReservationRow {
    qint64 number = 0;  // 预订单号
    QString name;       // 预订人姓名
    QString phone;
    QString address;
    QString remark;
    QString company;          // 单位
    QString registeredBy;     // 登记操作员
    QString registeredAt;     // 预订登记时间
};

class RowReader;
// A row of a SELECT of the ydk columns above, by name.
ReservationRow reservationRowFrom(RowReader& row);

// The valid reservations (预订有效否 "是") in table order.
Result<std::vector<ReservationRow>> readValidReservations(const QSqlDatabase& main);

// The entries of a reservation.
struct ReservationEntry {
    QString name;
    QString phone;
    QString address;
    QString remark;
    QString company;
};

enum class ReservationOutcome {
    Done,
    Refused,  // text: the refusal; nothing written
    Gone,     // the reservation was deleted meanwhile: text deletedElsewhere, nothing written;
              // the caller reads its list again
    Failed,   // text: ReservationText::failed, error: the driver's; rolled back
};

struct ReservationResult {
    ReservationOutcome outcome = ReservationOutcome::Failed;
    QString text;
    QString error;
    qint64 number = 0;  // the number a new reservation got
};

// Stamps: the computer's clock and the operator's OperatorTag.
struct ReservationStamp {
    QDateTime now;
    QString operatorTag;
};

// A new reservation under the next reservation number, taken in the same transaction.
ReservationResult saveNewReservation(const QSqlDatabase& main, const ReservationEntry& entry,
                                     const ReservationStamp& stamp);
// The valid reservation of this number takes the entries.
ReservationResult saveReservationEdit(const QSqlDatabase& main, qint64 number, const ReservationEntry& entry,
                                      const ReservationStamp& stamp);
// Soft delete: valid := "否", its rooms removed, their marks cleared where no other
// reservation holds them. The caller asks ReservationText::deleteQuestion first.
ReservationResult deleteReservation(const QSqlDatabase& main, qint64 number);

struct ReservedRoomRequest {
    QString room;
    QString arrival;  // date-time text
    double plannedStay = 1;
    QString unit;     // BillingMode
    double price = 0;
};

// To the reservation (none: no reservation listed, or a new one still being entered). Refused,
// in this order: no reservation, overlap with any reservation's room row of the room, the room
// still occupied at the arrival, a length below 1, a negative price.
ReservationResult addReservedRoom(const QSqlDatabase& main, std::optional<qint64> number,
                                  const ReservedRoomRequest& request);
// The room row of this rid (ydfxk); a row removed meanwhile is Done with nothing written.
ReservationResult removeReservedRoom(const QSqlDatabase& main, qint64 roomRowRid);

// The window may close unless a reservation is current and holds no room.
Result<bool> mayCloseReservations(const QSqlDatabase& main, std::optional<qint64> currentNumber);

// The room box: every room in table order with its price (房间单价).
struct RoomPrice {
    QString room;
    double price = 0;
};
Result<std::vector<RoomPrice>> readRoomPrices(const QSqlDatabase& main);

// The rooms of one reservation for a grid (filter value: 预订单号), rid first and hidden; its
// key is rid.
KeyedQuery reservedRoomsDefinition();
