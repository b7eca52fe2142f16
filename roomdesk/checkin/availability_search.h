#pragma once
// The availability search: which rooms can be reserved for one arrival moment Q, of one type
// or of all. A room is hidden when its first stay row is billed by the day and planned to end
// at or after Q, or when a reserved room row of it (any reservation) holds Q in its period.
// The room state is not looked at: a room under repair is listed.
//
// The result is marked in kfztk.开关 (0 listed, 1 hidden), a column shared by the house: the
// marking and the read of what it marked are one transaction, so the window lists its own
// result until its next marking.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace AvailabilityText {
inline const QString allTypes = QStringLiteral("所有房型");
// "查询完毕！共有：     " + n + "   间房符合预定条件！         \n\r\n\r"
QString resultText(int rooms);
}  // namespace AvailabilityText

struct AvailableRoom {
    QString room;   // 客房号
    QString type;   // 房间类型
    double price = 0;  // 房间单价
};

// Every room marked listed (开关 := 0), as the window's showing does; the rooms in table order.
Result<std::vector<AvailableRoom>> clearAvailabilityMarks(const QSqlDatabase& main);

// type: a 房型, or AvailabilityText::allTypes; moment: a date-time text.
Result<std::vector<AvailableRoom>> searchAvailableRooms(const QSqlDatabase& main, const QString& type,
                                                        const QString& moment);
