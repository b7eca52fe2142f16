/*
 * Turns the rooms and their stay rows into coloured, placed cells. roomStatusMap reads each row
 * into a cell whose text and colour follow the room's state, then sets the rectangles in a second
 * pass, because they depend on the total count.
 */
#include "mgrdesk/room_status_map.h"

#include "platform/text_format.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

const QString kBreak = QStringLiteral("\n\r");
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);

void fillOccupied(RoomCell& cell, RowReader& row)
{
    cell.colour = kBlue;
    // An occupied room without a stay row keeps the blue colour and an empty text.
    if (row.value("stayRid").isNull())
        return;
    const QString kind = row.text("付款方式");
    const double deposit = row.number("预收款");
    if (kind == PaymentKind::storedValueCard || kind == PaymentKind::pointsCard)
        cell.font = RoomLabelFont::RedBold;
    // Tested after the payment kind, so it wins: a card payer with 1500 gets aqua, one with 1000
    // still red.
    if (deposit > 1000)
        cell.font = RoomLabelFont::AquaBold;
    cell.text = row.text("所开房间号") + kBreak + row.text("客人姓名") + kBreak + kind + kBreak + numberText(deposit) +
                kBreak;
}

}  // namespace

QRect roomCellRect(int k, int n)
{
    // 25 rooms give 25 / 10 + 1 = 3 rows of 586 / 3 = 195 pixels, so cell 12 lies at x 180, y 195.
    // The + 1 keeps the divisor above zero for fewer than ten rooms.
    const int pitch = kRoomMapRowSpan / (n / 10 + 1);
    return QRect((k % 10) * kRoomCellWidth, (k / 10) * pitch, kRoomCellWidth, pitch);
}

Result<std::vector<RoomCell>> roomStatusMap(const QSqlDatabase& main)
{
    auto read = readRows(runSql(main, RoomStatusMapSql::kRooms), [](RowReader& row) {
        RoomCell cell;
        cell.room = row.text("客房号");
        const QString state = row.text("客房状态");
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
            fillOccupied(cell, row);
        }
        return cell;
    });
    if (!read.ok())
        return read;
    std::vector<RoomCell>& cells = read.value;
    const int n = static_cast<int>(cells.size());
    for (int k = 0; k < n; ++k)
        cells[k].rect = roomCellRect(k, n);
    return read;
}
