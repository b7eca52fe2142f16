#pragma once
// Housekeeping: the cleaning of vacated rooms, the cleaning record of an occupied room, the
// end of a repair, and the inspection mark of an occupied room with its undo.
//
// Each registration is one transaction, conditional on what the board showed: a room another
// program changed meanwhile is left alone (ChangedElsewhere, RoomStateText::changed) and a
// failure rolls everything back (Failed, HousekeepingText::failed). None shows a message:
// the window shows the returned text after the transaction has ended.

#include "roomdesk/core/room_states.h"
#include "roomdesk/desk/board_commands.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace HousekeepingText {
// Thirteen blanks: the cleaning and query windows.
inline const QString noCleaner = QStringLiteral("请选择清洁该房间的保洁人员！             \n\r\n\r");
// Fourteen blanks: the occupied-room record.
inline const QString noCleanerOccupied = QStringLiteral("请选择清洁该房间的保洁人员！              \n\r\n\r");
inline const QString cleaned = QStringLiteral("房间清洁登记成功！     \n\r\n\r");
inline const QString noOpenRepair = QStringLiteral("在维修登记中查无此房间报修记录，请先报修！    \n\r\n\r");
inline const QString repairEnded = QStringLiteral("维修登记成功！   \n\r\n\r");
inline const QString inspected = QStringLiteral("查房登记成功！        \n\r\n\r");
inline const QString alreadyInspected = QStringLiteral("该房间已查房登记，不能再进行查房登记操作！        \n\r\n\r");
inline const QString inspectionUndone = QStringLiteral("撤消查房登记成功！        \n\r\n\r");
inline const QString notInspected = QStringLiteral("该房间尚未查房登记，不能进行撤消登记操作！        \n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
}  // namespace HousekeepingText

// The inspection mark of kfztk and krrzk.
namespace InspectionMark {
inline const QString inspected = QStringLiteral("查");
inline const QString notInspected = QStringLiteral(" ");
}  // namespace InspectionMark

enum class HousekeepingOutcome {
    Refused,           // a check failed before anything was written; the window stays open
    ChangedElsewhere,  // the room is no longer as shown: the window closes, the board reads again
    Committed,
    Failed,            // rolled back; the window stays open
};

struct HousekeepingResult {
    HousekeepingOutcome outcome = HousekeepingOutcome::Failed;
    QString text;   // as shown
    QString error;  // the driver's text when Failed, for the log
    // A transaction committed (a cleaning that skipped every room still released the picks):
    // the board recounts.
    bool committed = false;
};

struct CleaningRequest {
    CleaningMode mode = CleaningMode::CurrentRoom;
    QStringList rooms;  // mode CurrentRoom: the current room only
    QString cleaner;
    QString note;
    QString operatorCaption;  // DeskSession::operatorCaption()
};

// CleanRooms: a bj row and "清洁" for each room still "清扫中" (in 客房号 text order), then every
// "开房中" room of the house released, all in one transaction. Mode CurrentRoom refuses a
// room changed meanwhile and writes nothing; mode AllRooms skips it, and is ChangedElsewhere
// only when no room was left (the release is committed even then).
HousekeepingResult cleanRooms(const QSqlDatabase& main, const CleaningRequest& request, const QDateTime& systemNow);

// RecordOccupiedCleaning: a bj row for a room still "有客"; its state is not touched.
HousekeepingResult recordOccupiedCleaning(const QSqlDatabase& main, const QString& room, const QString& cleaner,
                                          const QString& operatorCaption, const QDateTime& systemNow);

// The open repair record of a room (修复时间 still the open end), first by rid.
struct OpenRepair {
    qint64 rid = 0;
    QString room;
    QString reportedAt;
    QString fault;
    QString note;
    QString repairer;
};
Result<std::optional<OpenRepair>> readOpenRepair(const QSqlDatabase& main, const QString& room);

struct RepairEndRequest {
    QString room;
    qint64 repairRid = 0;  // the open record shown
    QString fault;
    QString note;
    QString repairer;
    double cost = 0;
    RepairEnd end = RepairEnd::ToClean;
};

// EndRepair: closes the shown record and moves the room out of "维修中". ChangedElsewhere when
// the room is no longer "维修中" or its open record is no longer the one shown.
HousekeepingResult endRepair(const QSqlDatabase& main, const RepairEndRequest& request, const QDateTime& systemNow);

// Inspect / UndoInspection of a room still "有客", the mark tested as stored. Inspect writes
// the room's first krrzk row, when there is one.
HousekeepingResult inspect(const QSqlDatabase& main, const QString& room, const QString& operatorTag);
HousekeepingResult undoInspection(const QSqlDatabase& main, const QString& room);
