/*
 * Checks, stores, deletes and reads the room types in fjlx with their prices and hourly billing
 * figures. One column list, kColumns, builds the select, the update and the insert, and
 * columnValues supplies the values in the same order, so the two must change together. A save runs
 * its checks first and then finds, writes and commits in one transaction. Rooms refer to a type by
 * its name, so a delete first counts the rooms in kfztk that carry it.
 */
#include "roomdesk/settings/room_type_settings.h"

#include "platform/text_format.h"
#include "schema/amounts.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The name is the key of a save: an entry whose name was changed finds no row and is added as a
// new type, while the old one remains.
constexpr auto kFindType = R"(SELECT "rid" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid")";
constexpr auto kTypeInUse = R"(SELECT COUNT(*) AS "rooms" FROM "kfztk" WHERE "房间类型" = ?)";
constexpr auto kDeleteType = R"(DELETE FROM "fjlx" WHERE "房型" = ?)";
constexpr auto kTypeList =
    R"(SELECT "rid", "房型", "房价", "钟点房价", "凌晨房价", "计费规则" FROM "fjlx" ORDER BY %1)";
// %1: the edited columns (kColumns), quoted; in the update each with " = ?".
constexpr auto kLoadType = R"(SELECT %1 FROM "fjlx" WHERE "rid" = ?)";
// The rid is the last placeholder, after one for each column of kColumns.
constexpr auto kUpdateType = R"(UPDATE "fjlx" SET %1 WHERE "rid" = ?)";

// Entry i of both lists belongs to band i, and loadRoomType indexes them with the positions of
// bandEnds, so their lengths must agree.
constexpr const char* kBandEnds[] = {"计时1", "计时2", "计时3", "计时4", "计时5"};
constexpr const char* kBandCharges[] = {"收费1", "收费2", "收费3", "收费4", "收费5"};

const QStringList kGridFields{QStringLiteral("房型"), QStringLiteral("房价"), QStringLiteral("钟点房价"),
                              QStringLiteral("凌晨房价"), QStringLiteral("计费规则")};

// Every column the window edits, in one order for the reads and the writes.
const QStringList kColumns{
    QStringLiteral("房型"), QStringLiteral("房价"), QStringLiteral("凌晨房价"), QStringLiteral("计费规则"),
    QStringLiteral("规则1钟点房价"), QStringLiteral("规则1舍入标准"), QStringLiteral("规则1计时1"),
    QStringLiteral("规则1计费1"), QStringLiteral("规则1计时2"), QStringLiteral("规则1计费2"),
    QStringLiteral("规则1计时3"), QStringLiteral("钟点房价"), QStringLiteral("计时舍入标准"),
    QStringLiteral("计时1"), QStringLiteral("计时2"), QStringLiteral("计时3"), QStringLiteral("计时4"),
    QStringLiteral("计时5"), QStringLiteral("收费1"), QStringLiteral("收费2"), QStringLiteral("收费3"),
    QStringLiteral("收费4"), QStringLiteral("收费5")};

// Gives the values in the order of kColumns: thirteen single figures, then the five ends, then the
// five charges. A value out of place would be stored in the wrong column without an error, since
// the pairing is by position only.
QVariantList columnValues(const RoomTypeEntry& e)
{
    QVariantList values{e.name, e.dayPrice, e.earlyPrice, e.rule, e.rule1HourlyPrice, e.rule1Rounding,
                        e.rule1MinimumHours, e.rule1MinimumFee, e.rule1BandEnd, e.rule1BandFee,
                        e.rule1DaySwitchHours, e.hourlyPrice, e.rounding};
    for (double end : e.bandEnds)
        values << end;
    for (double charge : e.bandCharges)
        values << charge;
    return values;
}

// Prices, hours and minutes alike: a type billed by no number bills every stay wrongly.
bool finiteFigures(const RoomTypeEntry& e)
{
    for (const QVariant& value : columnValues(e)) {
        // The name is no double and is passed over. A double added to columnValues is checked here
        // without further work.
        if (value.typeId() == QMetaType::Double && !validAmounts({value.toDouble()}))
            return false;
    }
    return true;
}

QString quotedColumns()
{
    QStringList quoted;
    for (const QString& column : kColumns)
        quoted << quoteIdentifier(column);
    return quoted.join(QStringLiteral(", "));
}

using TypeResult = SettingsResult<RoomTypeField>;

TypeResult failed(const QString& error)
{
    return {SettingsOutcome::Failed, databaseFailureText(error), RoomTypeField::None};
}

}  // namespace

// Tells whether the bands of rule 2 together cover the hours from 0 to 24. Each band runs from the
// end before it to its own end. Ends of 3, 6, 12, 18 and 24 cover the day; 6, 12, 0, 0 and 0 give
// (0, 6] and (6, 12], reach only 12 and fail.
bool rule2CoversDay(const std::array<double, 5>& bandEnds)
{
    std::vector<std::pair<double, double>> bands;  // (start, end]
    double start = 0;
    for (double end : bandEnds) {
        if (end > start)
            bands.emplace_back(start, end);
        // Moves on even when the end made no band. With ends 6, 0 and 24 the second band is empty
        // and the third starts at 0, giving (0, 24].
        start = end;
    }
    // Pairs sort by start first, which the single pass below needs to extend the covered stretch
    // from left to right.
    std::sort(bands.begin(), bands.end());
    double covered = 0;  // (0, covered] is covered
    for (const auto& [from, to] : bands) {
        // A start equal to covered leaves no gap, because a band excludes its start and the band
        // before it includes its end.
        if (from > covered)
            break;
        // The maximum keeps a short band that lies inside an earlier one from shrinking the
        // stretch.
        covered = std::max(covered, to);
    }
    return covered >= 24;
}

SettingsResult<RoomTypeField> saveRoomType(const QSqlDatabase& main, const RoomTypeEntry& entry)
{
    // Comes before the band check, whose comparisons mean nothing for a NaN.
    if (!finiteFigures(entry))
        return {SettingsOutcome::Refused, databaseFailureText(AmountText::invalid), RoomTypeField::None};
    if (entry.name.isEmpty())
        return {SettingsOutcome::Refused, RoomTypeSettingsText::nameEmpty, RoomTypeField::Name};
    if (gbkByteLength(entry.name) > kRoomTypeMaxBytes)
        return {SettingsOutcome::Refused, RoomTypeSettingsText::nameTooLong, RoomTypeField::Name};
    // Only rule 2 has to cover the day. Under another rule the bands are stored as entered,
    // without this check.
    if (entry.rule == 2 && !rule2CoversDay(entry.bandEnds))
        return {SettingsOutcome::Refused, RoomTypeSettingsText::rule2NotCovering, RoomTypeField::LastBandEnd};

    SettingsOutcome outcome = SettingsOutcome::Updated;
    {
        // Lookup and write form one transaction, and every failure inside returns before the
        // commit.
        TransactionGuard tx(main);
        if (!tx.begun())
            return failed(tx.error());
        const auto found = readFirstRow(runSql(main, kFindType, {entry.name}),
                                        [](RowReader& row) { return row.integer("rid"); });
        if (!found.ok())
            return failed(found.error);
        // 0 stands for a name not found and leads to the insert below.
        const qint64 rid = found.value.value_or(0);  // rids start at 1
        const QVariantList values = columnValues(entry);
        SqlResult written;
        if (rid > 0) {
            QStringList sets;
            for (const QString& column : kColumns)
                sets << quoteIdentifier(column) + QStringLiteral(" = ?");
            // The values fill the SET list in column order and the appended rid fills the WHERE.
            written = runSql(main, sqlText(kUpdateType, sets.join(QStringLiteral(", "))),
                             values + QVariantList{rid});
        } else {
            outcome = SettingsOutcome::Added;
            ColumnValues row;
            // Pairs column and value by index, so both lists need the same length and order.
            for (qsizetype i = 0; i < kColumns.size(); ++i)
                row.emplace_back(kColumns[i], values[i]);
            written = insertRow(main, DbFile::Main, QStringLiteral("fjlx"), row);
        }
        if (!written.ok())
            return failed(written.error);
        if (!tx.commit())
            return failed(tx.error());
    }
    return {outcome, outcome == SettingsOutcome::Added ? RoomTypeSettingsText::added : RoomTypeSettingsText::updated,
            RoomTypeField::None};
}

SettingsResult<NoField> deleteRoomType(const QSqlDatabase& main, const QString& name)
{
    // The check and the delete under one write lock, so no room can take the type between them.
    TransactionGuard tx(main);
    if (!tx.begun())
        return {SettingsOutcome::Failed, databaseFailureText(tx.error())};
    Result<QVariant> used = queryScalar(main, kTypeInUse, "rooms", {name});
    if (!used.ok())
        return {SettingsOutcome::Failed, databaseFailureText(used.error)};
    // One room of this type is enough to refuse. The return comes before any write.
    if (used.value.toLongLong() > 0)
        return {SettingsOutcome::Refused, RoomTypeSettingsText::deleteRefused};
    // The number of deleted rows is not looked at, so a name that no longer exists also ends as
    // Deleted.
    if (SqlResult deleted = runSql(main, kDeleteType, {name}); !deleted.ok())
        return {SettingsOutcome::Failed, databaseFailureText(deleted.error)};
    if (!tx.commit())
        return {SettingsOutcome::Failed, databaseFailureText(tx.error())};
    return {SettingsOutcome::Deleted, QString()};
}

Result<std::optional<RoomTypeEntry>> loadRoomType(const QSqlDatabase& main, qint64 rid)
{
    // The columns are read by name below, so their order in the select does not matter here,
    // unlike in the writes.
    return readFirstRow(runSql(main, sqlText(kLoadType, quotedColumns()), {rid}), [](RowReader& row) {
        RoomTypeEntry e;
        e.name = row.text("房型");
        e.dayPrice = row.number("房价");
        e.earlyPrice = row.number("凌晨房价");
        e.rule = int(row.integer("计费规则"));
        e.rule1HourlyPrice = row.number("规则1钟点房价");
        e.rule1Rounding = row.number("规则1舍入标准");
        e.rule1MinimumHours = row.number("规则1计时1");
        e.rule1MinimumFee = row.number("规则1计费1");
        e.rule1BandEnd = row.number("规则1计时2");
        e.rule1BandFee = row.number("规则1计费2");
        e.rule1DaySwitchHours = row.number("规则1计时3");
        e.hourlyPrice = row.number("钟点房价");
        e.rounding = row.number("计时舍入标准");
        for (size_t i = 0; i < e.bandEnds.size(); ++i) {
            e.bandEnds[i] = row.number(kBandEnds[i]);
            e.bandCharges[i] = row.number(kBandCharges[i]);
        }
        return e;
    });
}

SqlResult roomTypeList(const QSqlDatabase& main, const std::optional<SortChoice>& order)
{
    // Only the grid's own fields reach the ORDER BY.
    QString orderBy = QStringLiteral("\"rid\"");
    // Without a choice, or with a field outside the grid, the list stays in rid order. With a
    // valid one the rid is added to settle ties, such as two types with the same 房价.
    if (order && kGridFields.contains(order->field))
        orderBy = order->orderBy() + QStringLiteral(", \"rid\"");
    return runSql(main, sqlText(kTypeList, orderBy));
}
