#pragma once
// Every change of a room's 客房状态 (kfztk), so that the board, the room picker and the
// check-in move a room through its states one way:
//
//   清洁 ─pick─▶ 开房中 ─occupy─▶ 有客          开房中 ─unpick / release─▶ 清洁
//   清洁 ─▶ 清扫中          清洁, 清扫中 ─▶ 维修中 (with an open repair record)
//   清扫中 ─clean─▶ 清洁     维修中 ─repair end─▶ 清洁 or 清扫中
//
// A change made from what a view showed updates the room only while it still has that
// state: another program may have changed it meanwhile. Then nothing is written, the
// outcome is ChangedElsewhere, and the caller shows RoomStateText::changed where it refuses.
// Only sendRoomToRepair opens a transaction of its own (joining the caller's, if any);
// the others run inside the caller's. None shows a message.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace RoomStateText {
inline const QString changed = QStringLiteral("此房间状态已改变，请重新选择房间！\n\r\n\r");
}

enum class StateChangeOutcome {
    Changed,
    ChangedElsewhere,  // the room no longer had the shown state; nothing written
    Failed,            // nothing written
};

struct StateChangeResult {
    StateChangeOutcome outcome = StateChangeOutcome::Failed;
    QString error;  // the driver's text when Failed
};

// "转清扫房": the room to "清扫中", only while it is "清洁".
StateChangeResult sendRoomToCleaning(const QSqlDatabase& main, const QString& room);

// "转维修房": the room to "维修中" with an open repair record (reported at systemNow), in one
// transaction, only while it is in shownState ("清洁" or "清扫中", as the board's page showed).
StateChangeResult sendRoomToRepair(const QSqlDatabase& main, const QString& room, const QString& shownState,
                                   const QDateTime& systemNow);

// Into the pick list of a stay being entered: the room to "开房中" with the pictures of its
// billing mode (BillingMode), only while it is "清洁" and its number names one row (else
// ChangedElsewhere, and the caller rolls back).
StateChangeResult pickRoom(const QSqlDatabase& main, const QString& room, const QString& billingMode);

// Out of the pick list: the room back to "清洁", only while it is "开房中". A room another
// program occupied meanwhile keeps its state (ChangedElsewhere).
StateChangeResult unpickRoom(const QSqlDatabase& main, const QString& room);

// Every "开房中" room of the house back to "清洁", other desks' picks too. Never ChangedElsewhere.
StateChangeResult releasePickedRooms(const QSqlDatabase& main);

// The check-in's confirm (and adding rooms to a stay): the room to "有客", its switches off
// and long distance closed, only while it is "开房中" and its number names one row. Else
// ChangedElsewhere (another desk released or took the pick meanwhile), and the caller rolls
// the whole stay back.
StateChangeResult occupyPickedRoom(const QSqlDatabase& main, const QString& room);

// The cleaning of a vacated room: to "清洁" and not inspected, only while it is "清扫中".
StateChangeResult finishCleaning(const QSqlDatabase& main, const QString& room);

// Where a room goes at the end of its repair.
enum class RepairEnd { ToClean, ToCleaning };

// The end of a repair, only while the room is "维修中": to "清洁" and not inspected, or to
// "清扫中" with its inspection mark left as it was. The caller closes the repair record in
// the same transaction.
StateChangeResult finishRepair(const QSqlDatabase& main, const QString& room, RepairEnd end);

// A room change: the target goes 清洁 ─▶ 有客 with the pictures of its stay (billing mode,
// deposit short or not) and its switches off; the old room 有客 ─▶ 清洁 (not inspected) or
// 清扫中 (as a settled room goes too). Each only while the room has the state the change
// window showed.
enum class RoomAfterChange { Clean, Cleaning };
StateChangeResult occupyCleanRoom(const QSqlDatabase& main, const QString& room, const QString& billingMode,
                                  bool depositShort);
StateChangeResult leaveChangedRoom(const QSqlDatabase& main, const QString& room, RoomAfterChange after);

// The statements that change one room, public so that the tests ask SQLite for their plans:
// each finds its row by the index on 客房号.
namespace RoomStateSql {
inline constexpr const char* kSetShownState =
    R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ? AND "客房状态" = ?)";
inline constexpr const char* kPick =
    R"(UPDATE "kfztk" SET "客房状态" = ?, "客房图1" = ?, "客房图2" = ?, "客房图3" = ?
    WHERE "客房号" = ? AND "客房状态" = ?)";
inline constexpr const char* kSetShownStateUninspected =
    R"(UPDATE "kfztk" SET "客房状态" = ?, "是否查房" = ' ' WHERE "客房号" = ? AND "客房状态" = ?)";
inline constexpr const char* kOccupy =
    R"(UPDATE "kfztk" SET "客房状态" = ?, "开关1" = 0, "开关2" = 0, "开关3" = 0, "开关4" = 0, "长途开通" = ?
       WHERE "客房号" = ? AND "客房状态" = ?)";
}  // namespace RoomStateSql
