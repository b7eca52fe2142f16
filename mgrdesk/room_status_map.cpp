#include "mgrdesk/room_status_map.h"

#include "platform/text_format.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

#include <QSqlQuery>

namespace {

const QString kBreak = QStringLiteral("\n\r");
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);

void fillOccupied(RoomCell& cell, const QSqlQuery& row)
{
    cell.colour = kBlue;
    if (row.value(QStringLiteral("stayRid")).isNull())
        return;
    const QString kind = row.value(QStringLiteral("付款方式")).toString();
    const double deposit = row.value(QStringLiteral("预收款")).toDouble();
    if (kind == PaymentKind::storedValueCard || kind == PaymentKind::pointsCard)
        cell.font = RoomLabelFont::RedBold;
    if (deposit > 1000)
        cell.font = RoomLabelFont::AquaBold;
    cell.text = row.value(QStringLiteral("所开房间号")).toString() + kBreak +
                row.value(QStringLiteral("客人姓名")).toString() + kBreak + kind + kBreak + numberText(deposit) +
                kBreak;
}

}  // namespace

QRect roomCellRect(int k, int n)
{
    const int pitch = kRoomMapRowSpan / (n / 10 + 1);
    return QRect((k % 10) * kRoomCellWidth, (k / 10) * pitch, kRoomCellWidth, pitch);
}

Result<std::vector<RoomCell>> roomStatusMap(const QSqlDatabase& main)
{
    SqlResult rows = runSql(main, RoomStatusMapSql::kRooms);
    if (!rows.ok())
        return Result<std::vector<RoomCell>>::failure(rows.error);
    std::vector<RoomCell> cells;
    while (rows.query.next()) {
        RoomCell cell;
        cell.room = rows.query.value(0).toString();
        const QString state = rows.query.value(1).toString();
        if (state == RoomState::cleaning)
            cell.text = QStringLiteral("清扫");
        else if (state == RoomState::clean)
            cell.text = QStringLiteral("清洁");
        else if (state == RoomState::repair)
            cell.text = QStringLiteral("维修");
        if (!cell.text.isEmpty()) {
            cell.colour = kGrey;
            cell.text += kBreak + cell.room;
        } else if (state == RoomState::occupied) {
            fillOccupied(cell, rows.query);
        }
        cells.push_back(cell);
    }
    const int n = static_cast<int>(cells.size());
    for (int k = 0; k < n; ++k)
        cells[k].rect = roomCellRect(k, n);
    return {std::move(cells), {}};
}
