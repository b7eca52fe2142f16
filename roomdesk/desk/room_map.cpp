/*
 * Computes the room map as plain data, without drawing anything. Rooms are read from the board
 * view in row order, and a room's position in that list decides its tile's place. Height,
 * rectangle and content height share one row count, so they must change together. A refresh needs
 * tiles from an earlier build or placeholder call, since it adds none.
 */
#include "roomdesk/desk/room_map.h"

#include "platform/text_format.h"
#include "roomdesk/desk/board_view.h"
#include "schema/vocabulary.h"

#include <algorithm>

namespace {

// Integer division, so 11 rooms give 1 row, 12 give 2 and 30 give 3. The result is at least 1 for
// the clamped counts passed in, which keeps the division by it valid.
int rowsCounted(int rooms)
{
    return rooms / kRoomMapColumns + 1;
}

}  // namespace

int roomMapTileHeight(int rooms)
{
    return std::max(kRoomMapHeight / rowsCounted(std::max(rooms, 0)), kRoomMapMinTileHeight);
}

// Index 14 at height 146 is column 2, row 1: x 124, y 146.
QRect roomMapTileRect(int index, int tileHeight)
{
    return QRect((index % kRoomMapColumns) * kRoomMapTileWidth, tileHeight * (index / kRoomMapColumns),
                 kRoomMapTileWidth, tileHeight);
}

// 30 rooms need 3 * 146 = 438, so the map's 440 stands; 324 rooms need 28 * 16 = 448 and the area
// grows.
int roomMapContentHeight(int rooms)
{
    return std::max(kRoomMapHeight, rowsCounted(std::max(rooms, 0)) * roomMapTileHeight(rooms));
}

std::optional<QColor> roomMapTileColour(const QString& state)
{
    // Stored the old way, blue-green-red.
    if (state == RoomState::cleaning)
        return colorFromBgr(0x0000FF);  // red
    if (state == RoomState::clean)
        return colorFromBgr(0x008000);  // green
    if (state == RoomState::repair)
        return colorFromBgr(0x00FFFF);  // yellow
    if (state == RoomState::occupied)
        return colorFromBgr(0xFF0000);  // blue
    return std::nullopt;
}

std::vector<RoomMapRoom> roomMapRooms(const BoardView& allRooms)
{
    const int roomColumn = allRooms.fieldIndex(QStringLiteral("客房号"));
    const int stateColumn = allRooms.fieldIndex(QStringLiteral("客房状态"));
    std::vector<RoomMapRoom> rooms;
    // A missing column yields an empty list, the same as no rooms.
    if (roomColumn < 0 || stateColumn < 0)
        return rooms;
    const int count = allRooms.rowCount();
    rooms.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        rooms.push_back({allRooms.index(row, roomColumn).data(Qt::EditRole).toString(),
                         allRooms.index(row, stateColumn).data(Qt::EditRole).toString()});
    return rooms;
}

void RoomMapTiles::placeholders(int rooms)
{
    const int height = roomMapTileHeight(rooms);
    m_tiles.clear();
    for (int k = 0; k < rooms; ++k)
        m_tiles.push_back({QStringLiteral("button") + QString::number(k), roomMapTileRect(k, height), std::nullopt, false});
    m_contentHeight = roomMapContentHeight(rooms);
}

void RoomMapTiles::build(const std::vector<RoomMapRoom>& rooms)
{
    const int n = int(rooms.size());
    const int height = roomMapTileHeight(n);
    m_tiles.clear();
    m_tiles.reserve(rooms.size());
    for (int k = 0; k < n; ++k) {
        const RoomMapRoom& room = rooms[size_t(k)];
        m_tiles.push_back({room.room, roomMapTileRect(k, height), roomMapTileColour(room.state),
                           room.state == RoomState::repair});
    }
    m_contentHeight = roomMapContentHeight(n);
}

// Tiles and rooms are matched by position, not by number. Rectangles and content height stay as
// last built, even when tiles are dropped.
void RoomMapTiles::refresh(const std::vector<RoomMapRoom>& rooms)
{
    // Also keeps rooms[i] below within range.
    if (m_tiles.size() > rooms.size())
        m_tiles.resize(rooms.size());
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        RoomMapTile& tile = m_tiles[i];
        if (const auto colour = roomMapTileColour(rooms[i].state))
            tile.colour = colour;
        if (rooms[i].state == RoomState::repair)
            tile.blackText = true;
        tile.caption = rooms[i].room;
    }
}
