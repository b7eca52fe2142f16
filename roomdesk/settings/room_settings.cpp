/*
 * Checks, stores, deletes and reads the rows of kfztk, and reads type names and prices from fjlx
 * for the same form. A save passes firstFailedCheck before any transaction opens, then finds the
 * room by number and updates or inserts it within one transaction. Outcomes travel back as a text
 * plus the field at fault, so the caller can show the one and focus the other. Nothing is kept
 * between calls: each function works on the connection it is given.
 */
#include "roomdesk/settings/room_settings.h"

#include "platform/text_format.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/amounts.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

// Should a number occur twice, the order makes the row with the lowest rid the one that is
// updated.
constexpr auto kFindRoom = R"(SELECT "rid" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid")";
// The state and the marks stay as the desk's work left them.
constexpr auto kUpdateRoom =
    R"(UPDATE "kfztk" SET "房间类型" = ?, "房间单价" = ?, "钟点房价" = ?, "凌晨房价" = ?, "客房代码" = ?,)"
    R"( "刷卡参数" = ?, "保洁工费" = ? WHERE "rid" = ?)";
// Checked in the statement itself: another program may have taken the room meanwhile.
constexpr auto kDeleteRoom = R"(DELETE FROM "kfztk" WHERE "客房号" = ? AND "客房状态" IN (?, ?))";
constexpr auto kLoadRoom =
    R"(SELECT "客房号", "房间类型", "房间单价", "钟点房价", "凌晨房价", "客房代码", "客房状态", "刷卡参数",)"
    R"( "保洁工费" FROM "kfztk" WHERE "rid" = ?)";
// %1 takes the sort column. The rid after it settles ties, so rooms of equal price or type keep
// their order from one reload to the next.
constexpr auto kRoomList =
    R"(SELECT "rid", "客房号", "房间类型", "房间单价", "凌晨房价", "钟点房价", "客房状态", "客房代码")"
    R"( FROM "kfztk" ORDER BY %1, "rid")";
constexpr auto kTypeNames = R"(SELECT "房型" FROM "fjlx" ORDER BY "rid")";
// Both hourly prices are fetched because the rule in the same row decides which one counts.
constexpr auto kTypePrices =
    R"(SELECT "房价", "计费规则", "钟点房价", "规则1钟点房价", "凌晨房价" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid")";

// A column name cannot be bound as a parameter, so roomList compares the wanted field with this
// list before it enters the SQL text.
const QStringList kGridFields{QStringLiteral("客房号"), QStringLiteral("房间类型"), QStringLiteral("房间单价"),
                              QStringLiteral("凌晨房价"), QStringLiteral("钟点房价"), QStringLiteral("客房状态"),
                              QStringLiteral("客房代码")};

using RoomResult = SettingsResult<RoomField>;

RoomResult refused(const QString& text, RoomField field)
{
    return {SettingsOutcome::Refused, text, field};
}

RoomResult failed(const QString& error)
{
    return {SettingsOutcome::Failed, databaseFailureText(error), RoomField::None};
}

// Returns the first refusal, or nothing when the entry may be stored. The order decides which
// message appears when several checks fail: an empty room number with a day price of -1 is refused
// for the price, since the negative check comes before the empty one.
std::optional<RoomResult> firstFailedCheck(const RoomEntry& e)
{
    // NaN and infinity first: the comparisons below let them through.
    const QString invalidAmount = databaseFailureText(AmountText::invalid);
    if (!validAmounts({e.dayPrice}))
        return refused(invalidAmount, RoomField::DayPrice);
    if (!validAmounts({e.hourlyPrice}))
        return refused(invalidAmount, RoomField::HourlyPrice);
    // Neither has a text of its own for a negative figure, and neither is ever negative.
    if (!validAmounts({e.earlyPrice, e.cleaningFee}) || e.earlyPrice < 0 || e.cleaningFee < 0)
        return refused(invalidAmount, RoomField::None);
    // The lengths come before the empty checks; texts are taken with their blanks.
    if (gbkByteLength(e.roomNumber) > kRoomNumberMaxBytes)
        return refused(RoomSettingsText::roomNumberTooLong, RoomField::RoomNumber);
    if (e.dayPrice < 0)
        return refused(RoomSettingsText::dayPriceNegative, RoomField::DayPrice);
    if (e.hourlyPrice < 0)
        return refused(RoomSettingsText::hourlyPriceNegative, RoomField::HourlyPrice);
    // Counted in code points, not UTF-16 units, so a character stored as a surrogate pair counts
    // once. Five characters pass, six are refused.
    if (e.code.toUcs4().size() > kRoomCodeMaxCharacters)
        return refused(RoomSettingsText::codeTooLong, RoomField::Code);
    if (e.roomNumber.isEmpty())
        return refused(RoomSettingsText::roomNumberEmpty, RoomField::RoomNumber);
    if (e.roomType.isEmpty())
        return refused(RoomSettingsText::typeEmpty, RoomField::RoomType);
    if (e.code.isEmpty())
        return refused(RoomSettingsText::codeEmpty, RoomField::Code);
    return std::nullopt;
}

}  // namespace

SettingsResult<RoomField> saveRoom(const QSqlDatabase& main, const RoomEntry& entry)
{
    if (auto refusal = firstFailedCheck(entry))
        return *refusal;
    SettingsOutcome outcome = SettingsOutcome::Updated;
    {
        // The lookup and the write share one transaction. Every failure below returns before the
        // commit.
        TransactionGuard tx(main);
        if (!tx.begun())
            return failed(tx.error());
        const auto found = readFirstRow(runSql(main, kFindRoom, {entry.roomNumber}),
                                        [](RowReader& row) { return row.integer("rid"); });
        if (!found.ok())
            return failed(found.error);
        // No room found becomes 0, which no row has, so the test below chooses the insert; a found
        // rid of 12 chooses the update.
        const qint64 rid = found.value.value_or(0);  // rids start at 1
        SqlResult written;
        if (rid > 0) {
            // The values follow the placeholders of kUpdateRoom by position: seven columns, then
            // the rid. The state is left out on purpose of the statement, so entry.state has no
            // effect here.
            written = runSql(main, kUpdateRoom,
                             {entry.roomType, entry.dayPrice, entry.hourlyPrice, entry.earlyPrice, entry.code,
                              entry.cardParameter, entry.cleaningFee, rid});
        } else {
            outcome = SettingsOutcome::Added;
            // Only a new room gets its state, marks and picture here, because the update does not
            // touch these columns.
            written = insertRow(main, DbFile::Main, QStringLiteral("kfztk"),
                {{QStringLiteral("客房号"), entry.roomNumber},
                 {QStringLiteral("房间类型"), entry.roomType},
                 {QStringLiteral("房间单价"), entry.dayPrice},
                 {QStringLiteral("钟点房价"), entry.hourlyPrice},
                 {QStringLiteral("凌晨房价"), entry.earlyPrice},
                 {QStringLiteral("客房代码"), entry.code},
                 {QStringLiteral("客房状态"), entry.state},
                 {QStringLiteral("刷卡参数"), entry.cardParameter},
                 {QStringLiteral("保洁工费"), entry.cleaningFee},
                 {QStringLiteral("长途开通"), Mark::no},
                 {QStringLiteral("费用不足"), Mark::no},
                 {QStringLiteral("是否查房"), Mark::none},
                 {QStringLiteral("是否预订"), Mark::none},
                 {QStringLiteral("客房图1"), statePictureBytes(StatePicture::DailyRoom)}});
        }
        if (!written.ok())
            return failed(written.error);
        if (!tx.commit())
            return failed(tx.error());
    }
    // Reached only after the commit, so a success text is not returned for a write that was lost.
    return {outcome, outcome == SettingsOutcome::Added ? RoomSettingsText::added : RoomSettingsText::updated,
            RoomField::None};
}

SettingsResult<NoField> deleteRoom(const QSqlDatabase& main, const QString& roomNumber)
{
    SqlResult deleted = runSql(main, kDeleteRoom, {roomNumber, RoomState::clean, RoomState::repair});
    if (!deleted.ok())
        return {SettingsOutcome::Failed, databaseFailureText(deleted.error)};
    // The statement succeeds even when it matches nothing, so the row count tells the outcome.
    // Zero means that no room has this number or that its state is neither of the two allowed;
    // both get the same text.
    if (deleted.query.numRowsAffected() < 1)
        return {SettingsOutcome::Refused, RoomSettingsText::deleteRefused};
    return {SettingsOutcome::Deleted, QString()};
}

Result<std::optional<RoomEntry>> loadRoom(const QSqlDatabase& main, qint64 rid)
{
    return readFirstRow(runSql(main, kLoadRoom, {rid}), [](RowReader& row) {
        // Filled by position, so the order must be that of the fields in RoomEntry. Two prices
        // swapped here would still compile.
        return RoomEntry{row.text("客房号"),   row.text("房间类型"), row.number("房间单价"),
                         row.number("钟点房价"), row.number("凌晨房价"), row.text("客房代码"),
                         row.text("客房状态"), row.text("刷卡参数"), row.number("保洁工费")};
    });
}

SqlResult roomList(const QSqlDatabase& main, const SortChoice& order)
{
    // Only the grid's own fields reach the ORDER BY.
    const SortChoice used = kGridFields.contains(order.field) ? order : SortChoice{QStringLiteral("客房号"), true};
    return runSql(main, sqlText(kRoomList, used.orderBy()));
}

Result<QStringList> roomTypeNames(const QSqlDatabase& main)
{
    return readTexts(runSql(main, kTypeNames), "房型");
}

Result<std::optional<RoomTypePrices>> roomTypePrices(const QSqlDatabase& main, const QString& roomType)
{
    return readFirstRow(runSql(main, kTypePrices, {roomType}), [](RowReader& row) {
        RoomTypePrices prices;
        prices.dayPrice = row.number("房价");
        // The rule picks the hourly price. With 钟点房价 30 and 规则1钟点房价 25, rule 2 gives 30 and rule 1
        // gives 25; another rule leaves it empty, which tells the window to keep the figure in its
        // box.
        const qint64 rule = row.integer("计费规则");
        if (rule == 2)
            prices.hourlyPrice = row.number("钟点房价");
        else if (rule == 1)
            prices.hourlyPrice = row.number("规则1钟点房价");
        prices.earlyPrice = row.number("凌晨房价");
        return prices;
    });
}
