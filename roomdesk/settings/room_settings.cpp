#include "roomdesk/settings/room_settings.h"

#include "platform/text_format.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/amounts.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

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
constexpr auto kRoomList =
    R"(SELECT "rid", "客房号", "房间类型", "房间单价", "凌晨房价", "钟点房价", "客房状态", "客房代码")"
    R"( FROM "kfztk" ORDER BY %1, "rid")";
constexpr auto kTypeNames = R"(SELECT "房型" FROM "fjlx" ORDER BY "rid")";
constexpr auto kTypePrices =
    R"(SELECT "房价", "计费规则", "钟点房价", "规则1钟点房价", "凌晨房价" FROM "fjlx" WHERE "房型" = ? ORDER BY "rid")";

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

std::optional<RoomResult> firstFailedCheck(const RoomEntry& e)
{
    // NaN and infinity first: the comparisons below let them through.
    const QString invalidAmount = databaseFailureText(AmountText::invalid);
    if (!finiteAmounts({e.dayPrice}))
        return refused(invalidAmount, RoomField::DayPrice);
    if (!finiteAmounts({e.hourlyPrice}))
        return refused(invalidAmount, RoomField::HourlyPrice);
    if (!finiteAmounts({e.earlyPrice, e.cleaningFee}))
        return refused(invalidAmount, RoomField::None);
    // The lengths come before the empty checks; texts are taken with their blanks.
    if (gbkByteLength(e.roomNumber) > kRoomNumberMaxBytes)
        return refused(RoomSettingsText::roomNumberTooLong, RoomField::RoomNumber);
    if (e.dayPrice < 0)
        return refused(RoomSettingsText::dayPriceNegative, RoomField::DayPrice);
    if (e.hourlyPrice < 0)
        return refused(RoomSettingsText::hourlyPriceNegative, RoomField::HourlyPrice);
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
        TransactionGuard tx(main);
        if (!tx.begun())
            return failed(tx.error());
        SqlResult found = runSql(main, kFindRoom, {entry.roomNumber});
        if (!found.ok())
            return failed(found.error);
        const qint64 rid = found.query.next() ? found.query.value(0).toLongLong() : 0;  // rids start at 1
        found.query.finish();
        SqlResult written;
        if (rid > 0) {
            written = runSql(main, kUpdateRoom,
                             {entry.roomType, entry.dayPrice, entry.hourlyPrice, entry.earlyPrice, entry.code,
                              entry.cardParameter, entry.cleaningFee, rid});
        } else {
            outcome = SettingsOutcome::Added;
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
    return {outcome, outcome == SettingsOutcome::Added ? RoomSettingsText::added : RoomSettingsText::updated,
            RoomField::None};
}

SettingsResult<NoField> deleteRoom(const QSqlDatabase& main, const QString& roomNumber)
{
    SqlResult deleted = runSql(main, kDeleteRoom, {roomNumber, RoomState::clean, RoomState::repair});
    if (!deleted.ok())
        return {SettingsOutcome::Failed, databaseFailureText(deleted.error)};
    if (deleted.query.numRowsAffected() < 1)
        return {SettingsOutcome::Refused, RoomSettingsText::deleteRefused};
    return {SettingsOutcome::Deleted, QString()};
}

RoomLoad loadRoom(const QSqlDatabase& main, qint64 rid)
{
    SqlResult read = runSql(main, kLoadRoom, {rid});
    if (!read.ok())
        return {std::nullopt, read.error};
    if (!read.query.next())
        return {};
    const QSqlQuery& q = read.query;
    return {RoomEntry{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                      q.value(4).toDouble(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                      q.value(8).toDouble()},
            QString()};
}

SqlResult roomList(const QSqlDatabase& main, const SortChoice& order)
{
    // Only the grid's own fields reach the ORDER BY.
    const SortChoice used = kGridFields.contains(order.field) ? order : SortChoice{QStringLiteral("客房号"), true};
    return runSql(main, QString::fromUtf8(kRoomList).arg(used.orderBy()));
}

RoomTypeNames roomTypeNames(const QSqlDatabase& main)
{
    SqlResult read = runSql(main, kTypeNames);
    if (!read.ok())
        return {{}, read.error};
    RoomTypeNames names;
    while (read.query.next())
        names.names << read.query.value(0).toString();
    return names;
}

RoomTypePriceLoad roomTypePrices(const QSqlDatabase& main, const QString& roomType)
{
    SqlResult read = runSql(main, kTypePrices, {roomType});
    if (!read.ok())
        return {std::nullopt, read.error};
    if (!read.query.next())
        return {};
    const QSqlQuery& q = read.query;
    RoomTypePrices prices;
    prices.dayPrice = q.value(0).toDouble();
    const int rule = q.value(1).toInt();
    if (rule == 2)
        prices.hourlyPrice = q.value(2).toDouble();
    else if (rule == 1)
        prices.hourlyPrice = q.value(3).toDouble();
    prices.earlyPrice = q.value(4).toDouble();
    return {prices, QString()};
}
