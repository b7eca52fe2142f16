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

QString countRooms(const QSqlDatabase& main, RoomStateCounts& counts)
{
    SqlResult rows = runSql(main, kCountByState,
                            {RoomState::cleaning, RoomState::clean, RoomState::repair, RoomState::occupied});
    if (!rows.ok())
        return rows.error;
    RowReader row(rows.query);
    while (row.next()) {
        const QString state = row.text("客房状态");
        const int n = int(row.integer("rooms"));
        if (state == RoomState::cleaning)
            counts.cleaning = n;
        else if (state == RoomState::clean)
            counts.clean = n;
        else if (state == RoomState::repair)
            counts.repair = n;
        else if (state == RoomState::occupied)
            counts.occupied = n;
    }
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
    if (rows.size() != 4)
        return QStringLiteral("kfztktj holds %1 rows instead of 4").arg(rows.size());
    return QString();
}

}  // namespace

RoomStateCountResult writeRoomStateCounts(const QSqlDatabase& main, CountWrite mode)
{
    RoomStateCountResult result;
    TransactionGuard tx(main);
    if (!tx.begun())
        return {{}, 0, tx.error()};
    std::vector<StoredRow> rows;
    if (QString error = countRooms(main, result.counts); !error.isEmpty())
        return {{}, 0, error};
    if (QString error = storedRows(main, rows); !error.isEmpty())
        return {{}, 0, error};
    const auto wanted = result.counts.inRowOrder();
    PreparedStatement writeCount(main, kWriteCount);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (mode == CountWrite::ChangedRows && rows[i].count == wanted[i])
            continue;
        if (const Result<int> w = writeCount.run({wanted[i], rows[i].rid}); !w.ok())
            return {{}, 0, w.error};
        ++result.rowsWritten;
    }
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
    result.counts = {rows[0].count, rows[1].count, rows[2].count, rows[3].count};
    return result;
}
