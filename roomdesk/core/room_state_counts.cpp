/*
 * Counts the rooms in four states and keeps the rows of kfztktj in step with them. One
 * writeRoomStateCounts counts the rooms itself inside its transaction; the other takes the
 * caller's counts and may find, before any transaction, that nothing has changed. Both then use
 * writeCounts, which reads the stored rows and updates them by rid. Counts and rows are matched by
 * place alone, so the rid order of the table and the order of inRowOrder must agree.
 */
#include "roomdesk/core/room_state_counts.h"

#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <vector>

namespace {

constexpr auto kCountByState =
    R"(SELECT "客房状态", COUNT(*) AS "rooms" FROM "kfztk" WHERE "客房状态" IN (?, ?, ?, ?) GROUP BY "客房状态")";
constexpr auto kStoredCounts = R"(SELECT "rid", "房间数" FROM "kfztktj" ORDER BY "rid" LIMIT 4)";
constexpr auto kWriteCount = R"(UPDATE "kfztktj" SET "房间数" = ? WHERE "rid" = ?)";

struct StoredRow {
    qint64 rid;
    int count;
};

// Maps a state to its field, for both the database count and countRoomState. The pointer leads
// into the caller's counts and is valid only as long as they are; null means the state is not
// counted.
int* countOf(RoomStateCounts& counts, const QString& state)
{
    if (state == RoomState::cleaning)
        return &counts.cleaning;
    if (state == RoomState::clean)
        return &counts.clean;
    if (state == RoomState::repair)
        return &counts.repair;
    if (state == RoomState::occupied)
        return &counts.occupied;
    return nullptr;
}

QString countRooms(const QSqlDatabase& main, RoomStateCounts& counts)
{
    SqlResult rows = runSql(main, kCountByState,
                            {RoomState::cleaning, RoomState::clean, RoomState::repair, RoomState::occupied});
    if (!rows.ok())
        return rows.error;
    RowReader row(rows.query);
    // GROUP BY gives no row for a state without rooms, so its count keeps the 0 it started with.
    while (row.next())
        if (int* count = countOf(counts, row.text("客房状态")))
            *count = int(row.integer("rooms"));
    return row.error();
}

QString storedRows(const QSqlDatabase& main, std::vector<StoredRow>& rows)
{
    auto read = readRows(runSql(main, kStoredCounts), [](RowReader& row) {
        return StoredRow{row.integer("rid"), int(row.integer("房间数"))};
    });
    if (!read.ok())
        return read.error;
    rows = std::move(read.value);
    // With LIMIT 4 the size can only fall short. Past this check the callers may index rows 0 to 3
    // freely.
    if (rows.size() != 4)
        return QStringLiteral("kfztktj holds %1 rows instead of 4").arg(rows.size());
    return QString();
}

// Inside the caller's transaction: the stored rows that differ from the counts (all four when
// asked) are written.
RoomStateCountResult writeCounts(const QSqlDatabase& main, const RoomStateCounts& counts, CountWrite mode)
{
    RoomStateCountResult result{counts, 0, QString()};
    std::vector<StoredRow> rows;
    if (QString error = storedRows(main, rows); !error.isEmpty())
        return {{}, 0, error};
    const auto wanted = counts.inRowOrder();
    PreparedStatement writeCount(main, kWriteCount);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Stored 2, 10, 1, 7 against wanted 3, 9, 1, 7 writes two rows with ChangedRows and four
        // with AllRows.
        if (mode == CountWrite::ChangedRows && rows[i].count == wanted[i])
            continue;
        if (const Result<int> w = writeCount.run({wanted[i], rows[i].rid}); !w.ok())
            return {{}, 0, w.error};
        ++result.rowsWritten;
    }
    return result;
}

}  // namespace

void countRoomState(RoomStateCounts& counts, const QString& state)
{
    if (int* count = countOf(counts, state))
        ++*count;
}

RoomStateCountResult writeRoomStateCounts(const QSqlDatabase& main, CountWrite mode)
{
    // The transaction begins before the rooms are counted; with a count made earlier, a state
    // changed at another desk in between could be overwritten by an outdated figure.
    TransactionGuard tx(main);
    if (!tx.begun())
        return {{}, 0, tx.error()};
    RoomStateCounts counts;
    if (QString error = countRooms(main, counts); !error.isEmpty())
        return {{}, 0, error};
    const RoomStateCountResult result = writeCounts(main, counts, mode);
    // Returning here skips the commit, so rows updated before the failing one are not committed,
    // and the result reports 0 rows written.
    if (!result.ok())
        return result;
    if (!tx.commit())
        return {{}, 0, tx.error()};
    return result;
}

RoomStateCountResult writeRoomStateCounts(const QSqlDatabase& main, const RoomStateCounts& counts, CountWrite mode)
{
    // Only ChangedRows can stop early, since AllRows writes even equal counts. A table with too
    // few rows also ends the call here, before a transaction is begun.
    if (mode == CountWrite::ChangedRows) {
        std::vector<StoredRow> rows;
        if (QString error = storedRows(main, rows); !error.isEmpty())
            return {{}, 0, error};
        if (rows[0].count == counts.cleaning && rows[1].count == counts.clean && rows[2].count == counts.repair &&
            rows[3].count == counts.occupied)
            return {counts, 0, QString()};
    }
    TransactionGuard tx(main);
    if (!tx.begun())
        return {{}, 0, tx.error()};
    // Read again under the lock: another desk may have written them meanwhile.
    const RoomStateCountResult result = writeCounts(main, counts, mode);
    if (!result.ok())
        return result;
    if (!tx.commit())
        return {{}, 0, tx.error()};
    return result;
}

RoomStateCountResult readRoomStateCounts(const QSqlDatabase& main)
{
    std::vector<StoredRow> rows;
    if (QString error = storedRows(main, rows); !error.isEmpty())
        return {{}, 0, error};
    RoomStateCountResult result;
    // Filled by place in the order cleaning, clean, repair, occupied: stored rows 2, 10, 1, 7 give
    // 10 clean rooms. Reordering the fields of RoomStateCounts would silently swap the counts.
    result.counts = {rows[0].count, rows[1].count, rows[2].count, rows[3].count};
    return result;
}
