/*
 * Seeds one stay in a fixed order: the stay row, then per room its state, room row and record,
 * then the guests, then the lines. Values are layered by withColumns, where the later layer wins.
 * Each insert goes through insertOrFail, and an empty result makes seedStay return at once with
 * the rids gathered so far. No transaction is opened here, so rows written before a failure stay
 * unless the caller rolls them back.
 */
#include "tests/support/stay_seed.h"

#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kOccupy = R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)";

std::optional<qint64> insertOrFail(const QSqlDatabase& main, const QString& table, const ColumnValues& values)
{
    const SqlResult r = insertRow(main, DbFile::Main, table, values);
    // EXPECT rather than ASSERT: a fatal assertion can only return from a void function, so the
    // failure is carried out by the empty optional.
    EXPECT_TRUE(r.ok()) << table.toStdString() << ": " << r.error.toStdString();
    if (!r.ok())
        return std::nullopt;
    return r.query.lastInsertId().toLongLong();
}

ColumnValues numbered(qint64 number, const ColumnValues& columns)
{
    // The number is the base, so a 业务单编号 among the columns replaces it.
    return withColumns({{QStringLiteral("业务单编号"), number}}, columns);
}

}  // namespace

ColumnValues withColumns(ColumnValues base, const ColumnValues& extra)
{
    // With base {a=1, b=2} and extra {b=3, c=4} the result is {a=1, b=3, c=4}.
    for (const auto& [column, value] : extra) {
        bool replaced = false;
        for (auto& [c, v] : base)
            if (c == column) {
                v = value;
                replaced = true;
            }
        if (!replaced)
            base.emplace_back(column, value);
    }
    return base;
}

SeededStay seedStay(const QSqlDatabase& main, const StaySeed& plan)
{
    SeededStay written;
    const ColumnValues shared = numbered(plan.number, plan.shared);
    if (plan.stay && !insertOrFail(main, QStringLiteral("zzkrk"), withColumns(shared, *plan.stay)))
        return written;
    for (const StaySeedRoom& room : plan.rooms) {
        if (room.occupied)
            execOrFail(main, QString::fromUtf8(kOccupy), {RoomState::occupied, room.room});
        // From weakest to strongest: number, shared, room number, room.columns, and last the row's
        // or the record's own columns.
        const ColumnValues both = withColumns(withColumns(shared, {{QStringLiteral("所开房间号"), room.room}}), room.columns);
        const std::optional<qint64> row = insertOrFail(main, QStringLiteral("krrzk"), withColumns(both, room.row));
        if (!row)
            return written;
        written.roomRows.push_back(*row);
        if (room.record && !insertOrFail(main, QStringLiteral("rzjl"), withColumns(both, *room.record)))
            return written;
    }
    for (const ColumnValues& guest : plan.guests)
        if (!insertOrFail(main, QStringLiteral("lsrzkr"), numbered(plan.number, guest)))
            return written;
    for (const StaySeedLine& line : plan.lines) {
        const std::optional<qint64> row = insertOrFail(main, line.table, line.columns);
        if (!row)
            return written;
        written.lines.push_back(*row);
    }
    return written;
}
