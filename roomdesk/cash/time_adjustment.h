#pragma once
// Corrections of check-in and check-out times after the fact (for instance after the desk was
// out of use): a settled room's check-in or check-out time with its charged count worked out
// again, or the check-in time of a room still in house. Each change is one transaction and
// leaves one row in the time-change log (sjgdjl); no money is recomputed, the audit is run
// again for the days concerned. A room in house reaches its running fee at the monitor's next
// pass.
//
// Outcomes as data_adjustment.h: Refused (nothing written; no text when there is no room),
// Committed, Failed (rolled back, the wrong-time text shown).

#include "roomdesk/cash/data_adjustment.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace TimeAdjustmentText {
inline const QString settledNotFound =
    QStringLiteral("在已退房间中查无此业务单号，请查证后重新输入！          \n\r\n\r");
inline const QString inHouseNotFound = QStringLiteral("在住房间中查无此业务单号，请查证后重新输入！       \n\r\n\r");
inline const QString checkInChanged = QStringLiteral("入住时间调整成功并已记入时间调整历史记录库！       \n\r\n\r");
inline const QString checkOutChanged = QStringLiteral("退房时间调整成功并已记入时间调整历史记录库！       \n\r\n\r");
inline const QString wrongTime = QStringLiteral("请输入正确的时间数据！       \n\r\n\r");
// The label naming the current room of either grid.
QString roomLabel(qint64 document, const QString& room);
}  // namespace TimeAdjustmentText

enum class TimeButton { CheckIn, CheckOut };

// The settled room's tfzk row (lineKey; none: nothing happens). Only the button's own time
// is written, on the row and on its check-in record; the charged count and the log's new times
// are those of the written time and the other end as stored on the row (the other picker is
// not read). A written time that would put the check-out before the check-in as stored is
// refused. A stored other end that can't be read fails as a wrong time.
AdjustmentResult AdjustSettledRoomTime(const QSqlDatabase& main, std::optional<qint64> lineKey, TimeButton button,
                                       const QDateTime& checkIn, const QDateTime& checkOut, const QString& remark,
                                       const AdjustmentContext& context);

// The room row (krrzk rid; none: nothing happens) and its check-in record take the new time;
// the stay row is left as it is.
AdjustmentResult AdjustInHouseCheckIn(const QSqlDatabase& main, std::optional<qint64> roomRowKey,
                                      const QDateTime& checkIn, const QString& remark,
                                      const AdjustmentContext& context);

struct KeyedQuery;
// Every room in house, in table order, keyed by rid.
KeyedQuery inHouseRoomsView();

// The check-in record of a room, as the audit binds it: stay and room, then the same place in
// the stay's room list (a settled room's 打印位置; a room moved away and back keeps its check-in
// time), then the same check-in time, then the open one; failing all, the first.
namespace TimeAdjustmentSql {
inline constexpr const char* kRoomRecord =
    R"(SELECT "rid", "退房时间" FROM "rzjl" WHERE "业务单编号" = ? AND "所开房间号" = ?
       ORDER BY "打印位置" = ? DESC, "开房时间" = ? DESC, "退房时间" = ? DESC, "rid" LIMIT 1)";
}  // namespace TimeAdjustmentSql
