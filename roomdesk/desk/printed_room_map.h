#pragma once
// The printed room map "实  时  房  态  图": A4, a title band with the print time, the total
// and the four state counts with their shares, then rows of eight cells, one per room in
// 客房号 order, each a shape by state and the room number. Its counts are the stored ones
// and its rooms those last read: printing counts nothing again.

#include "platform/page_model.h"
#include "roomdesk/core/room_state_counts.h"
#include "roomdesk/desk/room_map.h"

#include <QString>
#include <vector>

struct BandedReport;

namespace PrintedRoomMapText {
inline const QString title = QStringLiteral("实  时  房  态  图");
inline const QString printTimePrefix = QStringLiteral("打印时间：  ");
inline const QString clean = QStringLiteral("清洁房");
inline const QString occupied = QStringLiteral("有客房");
inline const QString cleaning = QStringLiteral("清扫房");
inline const QString repair = QStringLiteral("维修房");
}  // namespace PrintedRoomMapText

struct PrintedRoomMap {
    QString printTime;  // the system clock as date-time text
    RoomStateCounts counts;
    std::vector<RoomMapRoom> rooms;
};

inline constexpr int kPrintedRoomMapCellsPerRow = 8;

// count / total x 10000 rounded half to even, / 100, as the shortest decimal text (33.33, 50,
// 12.5); 0 when the total is 0.
QString roomShareText(int count, int total);
// count + "  间  占: " + share + " ％　"
QString roomCountLabel(int count, int total);
// "  总:  " + total + "  间  "
QString roomTotalLabel(int total);

BandedReport printedRoomMapReport(const PrintedRoomMap& map);
PrintJob printedRoomMapJob(const PrintedRoomMap& map);
