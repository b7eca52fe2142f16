/*
 * Builds the goods, service and phone lists of a settled stay and tells whether the stay has such
 * lines at all. Goods and services share one reader, as their queries return the same column
 * names. Phone lists come by two routes: from the stored hfzk rows, or from a caller-supplied
 * reader that is asked for the calls of each room line.
 */
#include "roomdesk/checkout/settled_lists.h"

#include "schema/date_time_text.h"
#include "schema/row_reader.h"

namespace {

// These checks look at no amount, unlike the goods and service lists below. A stay whose goods
// lines all stand at 0 therefore has goods lines but gets a list without rows.
constexpr auto kAnyGoodsLine = R"(SELECT "rid" FROM "spxfzk" WHERE "业务单编号" = ? LIMIT 1)";
constexpr auto kAnyServiceLine = R"(SELECT "rid" FROM "fwzk" WHERE "业务单编号" = ? LIMIT 1)";
constexpr auto kAnyPhoneLine = R"(SELECT "rid" FROM "hfzk" WHERE "业务单编号" = ? LIMIT 1)";
// The alias gives goods and services the same name column, which readConsumption() depends on. The
// amount test also drops rows where the amount is null.
constexpr auto kGoodsLines =
    R"(SELECT "商品名称" AS "名称", "消费房间号", "数量", "消费金额"
       FROM "spxfzk" WHERE "业务单编号" = ? AND "消费金额" > 0 ORDER BY "rid")";
constexpr auto kServiceLines =
    R"(SELECT "服务名称" AS "名称", "消费房间号", "数量", "消费金额"
       FROM "fwzk" WHERE "业务单编号" = ? AND "消费金额" > 0 ORDER BY "rid")";
// No amount test here, so calls that cost nothing are listed too.
constexpr auto kPhoneLines =
    R"(SELECT "分机号", "结束时间", "通话时长", "话费" FROM "hfzk" WHERE "业务单编号" = ? ORDER BY "rid")";

Result<bool> hasLine(const QSqlDatabase& main, const char* sql, qint64 stayNumber)
{
    // No matching row gives an invalid value and no error, which becomes a plain false; a failed
    // query gives false with the error text, so callers must check ok() first.
    const Result<QVariant> found = queryScalar(main, sql, "rid", {stayNumber});
    return {found.ok() && found.value.isValid(), found.error};
}

// List cannot be deduced from the arguments, so the caller names it. It needs a hotel field and
// rows that hold ConsumptionRow.
template <class List>
Result<List> readConsumption(const QSqlDatabase& main, const char* sql, qint64 stayNumber, const HotelHeader& hotel)
{
    auto rows = readRows(runSql(main, sql, {stayNumber}), [stayNumber](RowReader& row) {
        return ConsumptionRow{stayNumber, row.text("名称"), row.text("消费房间号"), row.number("数量"),
                              row.number("消费金额")};
    });
    if (!rows.ok())
        return Result<List>::failure(rows.error);
    List list;
    list.hotel = hotel;
    list.rows = std::move(rows.value);
    return {std::move(list), QString()};
}

// The duration is set when both times are valid: a call from 10:00:00 to 10:01:30 gives 90.
// Otherwise the row keeps its default.
PhoneListRow billedRow(qint64 stayNumber, const BilledCall& call)
{
    PhoneListRow row;
    row.stayNumber = stayNumber;
    row.extension = call.caller;
    if (call.start.isValid())
        row.endTime = DateTimeText::format(call.start);
    // Wall-clock seconds of the two texts, free of daylight-saving shifts.
    if (call.start.isValid() && call.end.isValid())
        row.duration = double(DateTimeText::secondsBetween(DateTimeText::wallClock(call.start),
                                                           DateTimeText::wallClock(call.end)));
    row.charge = call.charge;
    return row;
}

}  // namespace

Result<bool> hasGoodsLines(const QSqlDatabase& main, qint64 stayNumber)
{
    return hasLine(main, kAnyGoodsLine, stayNumber);
}

Result<bool> hasServiceLines(const QSqlDatabase& main, qint64 stayNumber)
{
    return hasLine(main, kAnyServiceLine, stayNumber);
}

Result<bool> hasPhoneLines(const QSqlDatabase& main, qint64 stayNumber)
{
    return hasLine(main, kAnyPhoneLine, stayNumber);
}

Result<GoodsList> readGoodsList(const QSqlDatabase& main, qint64 stayNumber, const HotelHeader& hotel)
{
    return readConsumption<GoodsList>(main, kGoodsLines, stayNumber, hotel);
}

Result<ServiceList> readServiceList(const QSqlDatabase& main, qint64 stayNumber, const HotelHeader& hotel)
{
    return readConsumption<ServiceList>(main, kServiceLines, stayNumber, hotel);
}

Result<PhoneList> readPhoneList(const QSqlDatabase& main, qint64 stayNumber, const HotelHeader& hotel)
{
    auto rows = readRows(runSql(main, kPhoneLines, {stayNumber}), [stayNumber](RowReader& row) {
        return PhoneListRow{stayNumber, row.text("分机号"), row.text("结束时间"), row.number("通话时长"),
                            row.number("话费")};
    });
    if (!rows.ok())
        return Result<PhoneList>::failure(rows.error);
    PhoneList list;
    list.hotel = hotel;
    list.rows = std::move(rows.value);
    return {std::move(list), QString()};
}

std::optional<PhoneList> billedPhoneList(const SettledStay& stay, const HotelHeader& hotel,
                                         const BilledCallsReader& readCalls)
{
    PhoneList list;
    list.hotel = hotel;
    for (const SettledRoom& room : stay.rooms) {
        const auto checkIn = DateTimeText::parse(room.checkInTime);
        const auto checkOut = DateTimeText::parse(room.checkOutTime);
        // A line without a room code or readable times has no calls to look for.
        if (room.roomCode.isEmpty() || !checkIn || !checkOut)
            continue;
        // The search covers this line's own stay in the room, so two lines with different times
        // are asked for separately. Rows follow the print order of the rooms, then the reader's
        // order.
        const std::optional<BilledCalls> calls = readCalls(room.roomCode, *checkIn, *checkOut);
        // One failed read gives up the whole list, including rows already gathered, so a partial
        // list is not mistaken for a full one. A stay without calls returns an empty list instead.
        if (!calls)
            return std::nullopt;
        for (const BilledCall& call : *calls)
            list.rows.push_back(billedRow(stay.stayNumber, call));
    }
    return list;
}
