#pragma once
// The room map: every room as a coloured tile, twelve to a row in 客房号 order. A build
// makes the tiles of the rooms as they are now; a refresh recolours the tiles of the last
// build and gives them the rooms' numbers, creating none.
//
// Tiles are 62 wide and trunc(440 / (trunc(n / 12) + 1)) high (one row more than used when n
// is a multiple of 12), but never lower than 16: past 323 rooms the map grows and scrolls.

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class BoardView;

inline constexpr int kRoomMapColumns = 12;
inline constexpr int kRoomMapTileWidth = 62;
inline constexpr int kRoomMapHeight = 440;
inline constexpr int kRoomMapMinTileHeight = 16;

int roomMapTileHeight(int rooms);
// Tile k (0-based) of a map of this tile height.
QRect roomMapTileRect(int index, int tileHeight);
// What the tiles of n rooms cover: at least the map's own height.
int roomMapContentHeight(int rooms);

// The tile colour of the four states; none for any other ("开房中"): the tile's default.
std::optional<QColor> roomMapTileColour(const QString& state);

struct RoomMapRoom {
    QString room;   // 客房号
    QString state;  // 客房状态
};

// The rooms of the all-rooms view, in its order.
std::vector<RoomMapRoom> roomMapRooms(const BoardView& allRooms);

struct RoomMapTile {
    QString caption;
    QRect rect;
    std::optional<QColor> colour;  // none: the default tile colour
    bool blackText = false;        // white otherwise
};

class RoomMapTiles {
public:
    // The first showing's tiles: "button" + index, default colour, at their places.
    void placeholders(int rooms);
    // One tile per room, coloured by state ("维修中" with black text).
    void build(const std::vector<RoomMapRoom>& rooms);
    // Recolours the tiles of the last build for the four states (other states keep their
    // colour; "维修中" sets black text, nothing sets it back to white), sets their captions,
    // and removes the tiles of rooms deleted since. Added rooms wait for the next build.
    void refresh(const std::vector<RoomMapRoom>& rooms);

    const std::vector<RoomMapTile>& tiles() const { return m_tiles; }
    // Height of the area the tiles stand in.
    int contentHeight() const { return m_contentHeight; }

private:
    std::vector<RoomMapTile> m_tiles;
    int m_contentHeight = kRoomMapHeight;
};
