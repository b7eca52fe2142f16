#pragma once
// Moving one occupied room of a stay: into another open stay (MergeRoom) or into a new stay of
// its own (SplitRoom). Only the room's row, its current check-in record (the one still open)
// and the stay rows change, in one transaction; a stay that loses its last room goes, and its
// guest history follows the room. Earlier records, check-out lines and pending lines keep the
// old number.
//
// The moved room pays as its new stay: it takes the target's payment columns (a split keeps
// the source's). A merge is only between stays that pay the same way (kind and its account). A
// last room brings its stay's deposit along: into the target's rows (merge) or into the new
// stay row (split). A last
// room whose stay still has check-out lines or other records is not moved: they would stay
// under a number that is never settled.
//
// Each shows its own texts through the message service: refusals and the question before the
// transaction, the success or failure text after it. What the question said (last room, its
// deposit, the target's payment kind, the split number) is decided again under the write lock;
// a difference rolls back and fails.

#include "platform/keyed_query_model.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class MessageService;

namespace SplitMergeText {
inline const QString windowTitle = QStringLiteral("拆并业务单");
inline const QString sameStay = QStringLiteral("所选在住房间与目标单号已是同一业务单号！\n\r\n\r");
inline const QString targetMissing = QStringLiteral("查无此单号，合并失败！  \n\r\n\r");
inline const QString merged = QStringLiteral("并单成功！                     \n\r\n\r");
inline const QString mergedLast = QStringLiteral("并单成功！原单已无在住房间，原在住客人同时删除！   \n\r\n\r");
inline const QString split = QStringLiteral("拆 单 成 功 ！                     \n\r\n\r");
inline const QString splitLast = QStringLiteral("拆单成功！原单已无在住房间，原在住客人同时删除！         \n\r\n\r");
inline const QString failed = QStringLiteral("拆并业务单失败，数据已恢复！\n\r\n\r");
inline const QString rowsLeftBehind = QStringLiteral("原业务单尚有已退房记录，不能拆并最后一间在住房间！\n\r\n\r");
inline const QString signedTarget = QStringLiteral("目标业务单为签单客户，原单预收款无法并入，不能合并！\n\r\n\r");
inline const QString otherPaymentWay = QStringLiteral("两业务单付款方式不同，原单预收款无法并入，不能合并！\n\r\n\r");
// The two stays differ in their payment kind or its account: the clerk changes the kind first.
inline const QString differentPaymentWays = QStringLiteral("两个业务单的付款方式不同，不能合并！\n\r\n\r");
// lastRoomDeposit: the source stay's deposit when the room is its last one.
QString mergeQuestion(qint64 source, const QString& room, const QString& targetItem,
                      std::optional<double> lastRoomDeposit);
QString splitQuestion(qint64 source, const QString& room, qint64 newStay, std::optional<double> lastRoomDeposit);
// A target list item: StayNumber + three blanks + 客人姓名.
QString targetItem(qint64 stayNumber, const QString& guestName);
}  // namespace SplitMergeText

// Every room row of every open stay (rid hidden first).
KeyedQuery openRoomsView();

struct OpenStay {
    qint64 stayNumber = 0;
    QString guestName;
};
// The open stays in table order, for the target list.
Result<std::vector<OpenStay>> openStays(const QSqlDatabase& main);

// The room to move: the list's current room row.
struct RoomToMove {
    qint64 roomRowRid = 0;
    qint64 stayNumber = 0;
    QString roomNumber;
};

enum class MoveOutcome {
    Nothing,    // no room (or no target) chosen: nothing shown
    Refused,    // a refusal text was shown; nothing written
    Declined,   // not answered Yes
    Committed,  // the success text was shown
    Failed,     // rolled back; the failure text was shown
};

struct MoveResult {
    MoveOutcome outcome = MoveOutcome::Nothing;
    bool sourceDeleted = false;  // the source stay lost its last room
    QString error;               // for the log
};

// MergeRoom into the target stay; targetItemText is the list item as the question shows it.
MoveResult mergeRoom(const QSqlDatabase& main, const std::optional<RoomToMove>& room, std::optional<qint64> target,
                     const QString& targetItemText, MessageService& messages);

// SplitRoom into the number the window showed (peekStayNumber); the number is taken from the
// counter inside the transaction and must be that one.
MoveResult splitRoom(const QSqlDatabase& main, const std::optional<RoomToMove>& room, std::optional<qint64> newStay,
                     MessageService& messages);
