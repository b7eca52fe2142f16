#pragma once
// The board's four room-state counts in kfztktj. The table has no state column: its rows,
// in table order, hold the counts of 清扫中, 清洁, 维修中 and 有客. Rooms in any other state
// ("开房中") are not counted, so the counts may sum to less than the rooms.

#include <QSqlDatabase>
#include <QString>
#include <array>

struct RoomStateCounts {
    int cleaning = 0;  // 清扫中
    int clean = 0;     // 清洁
    int repair = 0;    // 维修中
    int occupied = 0;  // 有客

    // In the row order of kfztktj.
    std::array<int, 4> inRowOrder() const { return {cleaning, clean, repair, occupied}; }
    int total() const { return cleaning + clean + repair + occupied; }
    bool operator==(const RoomStateCounts&) const = default;
};

struct RoomStateCountResult {
    RoomStateCounts counts;
    int rowsWritten = 0;
    QString error;  // the driver's text; nothing was written
    bool ok() const { return error.isEmpty(); }
};

enum class CountWrite {
    ChangedRows,  // the recount: a row already right is not written
    AllRows,      // the room map writes all four
};

// Adds a room of this state to its count; other states count nowhere.
void countRoomState(RoomStateCounts& counts, const QString& state);

// Counts the rooms by exact state and writes the counts, in one transaction.
RoomStateCountResult writeRoomStateCounts(const QSqlDatabase& main, CountWrite mode = CountWrite::ChangedRows);
// Writes counts the caller made (from its own read of the rooms). The changed rows only are
// looked for before the write lock is taken, so counts already stored take no lock.
RoomStateCountResult writeRoomStateCounts(const QSqlDatabase& main, const RoomStateCounts& counts, CountWrite mode);

// The stored counts, as the room map and its print read them.
RoomStateCountResult readRoomStateCounts(const QSqlDatabase& main);
