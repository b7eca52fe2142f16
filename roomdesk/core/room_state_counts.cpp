#include "roomdesk/core/room_state_counts.h"

#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <vector>

namespace {

constexpr auto kCountByState =
    R"(SELECT "客房状态", COUNT(*) FROM "kfztk" WHERE "客房状态" IN (?, ?, ?, ?) GROUP BY "客房状态")";
constexpr auto kStoredCounts = R"(SELECT "rid", "房间数" FROM "kfztktj" ORDER BY "rid" LIMIT 4)";
constexpr auto kWriteCount = R"(UPDATE "kfztktj" SET "房间数" = ? WHERE "rid" = ?)";

struct StoredRow {
    qint64 rid;
    int count;
};

QString countRooms(const QSqlDatabase& main, RoomStateCounts& counts)
{
    SqlResult rows = runSql(main, QString::fromUtf8(kCountByState),
                            {RoomState::cleaning, RoomState::clean, RoomState::repair, RoomState::occupied});
    if (!rows.ok())
        return rows.error;
    while (rows.query.next()) {
        const QString state = rows.query.value(0).toString();
        const int n = rows.query.value(1).toInt();
        if (state == RoomState::cleaning)
            counts.cleaning = n;
        else if (state == RoomState::clean)
            counts.clean = n;
        else if (state == RoomState::repair)
            counts.repair = n;
        else if (state == RoomState::occupied)
            counts.occupied = n;
    }
    return QString();
}

QString storedRows(const QSqlDatabase& main, std::vector<StoredRow>& rows)
{
    SqlResult read = runSql(main, QString::fromUtf8(kStoredCounts));
    if (!read.ok())
        return read.error;
    while (read.query.next())
        rows.push_back({read.query.value(0).toLongLong(), read.query.value(1).toInt()});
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
    for (size_t i = 0; i < rows.size(); ++i) {
        if (mode == CountWrite::ChangedRows && rows[i].count == wanted[i])
            continue;
        if (SqlResult w = runSql(main, QString::fromUtf8(kWriteCount), {wanted[i], rows[i].rid}); !w.ok())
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
