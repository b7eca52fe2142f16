/*
 * Collects what a fee calculation needs in three dependent reads: the room's row, the fjlx row for
 * the room type found in it, and the single base-data row. Both public room loaders share loadRoom
 * and differ only in query and key. Gaps are treated differently: no room row gives an empty
 * result, no type row leaves just the type unset, and no base row is an error.
 */
#include "roomdesk/core/stay_fee_loader.h"

#include "schema/row_reader.h"

namespace {

// The same columns in both tables.
constexpr auto kStayRoom =
    R"(SELECT "计费方式", "开房时间", "开房价", "凌晨房价", "预住时间", "房间类型"
       FROM "krrzk" WHERE "业务单编号" = ? AND "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
// Must select the same column names as kStayRoom, because one row reader in loadRoom serves both.
// The check-in time in the key tells apart several records of one room under the same stay number.
constexpr auto kRecordRoom =
    R"(SELECT "计费方式", "开房时间", "开房价", "凌晨房价", "预住时间", "房间类型"
       FROM "rzjl" WHERE "业务单编号" = ? AND "所开房间号" = ? AND "开房时间" = ?
       ORDER BY "rid" LIMIT 1)";
constexpr auto kRoomType =
    R"(SELECT "计费规则", "规则1舍入标准", "规则1计时1", "规则1计费1", "规则1计时2", "规则1计费2",
              "计时舍入标准", "计时1", "计时2", "计时3", "计时4", "计时5",
              "收费1", "收费2", "收费3", "收费4", "收费5"
       FROM "fjlx" WHERE "房型" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kBase =
    R"(SELECT "时间一", "时间二", "时间三", "计费天数", "最高时数"
       FROM "ywdbh" ORDER BY "rid" LIMIT 1)";

// The same index pairs a band's end with its charge: index 0 reads 计时1 and 收费1. The loop in
// loadStayFeeRoomType runs to the size of bandEnds, so neither list may be shorter than that.
constexpr const char* kBandEnds[] = {"计时1", "计时2", "计时3", "计时4", "计时5"};
constexpr const char* kBandCharges[] = {"收费1", "收费2", "收费3", "收费4", "收费5"};

// The values in key are bound by position, so their order must follow the question marks in sql.
Result<std::optional<StayFeeInputs>> loadRoom(const QSqlDatabase& main, const char* sql, const QVariantList& key)
{
    using Load = Result<std::optional<StayFeeInputs>>;
    const auto read = readFirstRow(runSql(main, sql, key), [](RowReader& row) {
        StayFeeInputs inputs;
        inputs.room.billingMode = row.text("计费方式");
        inputs.room.checkInTime = row.text("开房时间");
        inputs.room.openingPrice = row.number("开房价");
        inputs.room.earlyMorningPrice = row.number("凌晨房价");
        inputs.room.plannedStay = row.number("预住时间");
        inputs.roomType = row.text("房间类型");
        return inputs;
    });
    // An error and a missing row both leave here unchanged, before the type and base queries are
    // spent on them.
    if (!read.ok() || !read.value)
        return read;
    StayFeeInputs inputs = *read.value;

    const Result<std::optional<StayFeeRoomType>> type = loadStayFeeRoomType(main, inputs.roomType);
    if (!type.ok())
        return Load::failure(type.error);
    // May be unset without failing the load, so callers must check it before using the type's
    // rules.
    inputs.type = type.value;
    const Result<StayFeeBase> base = loadStayFeeBase(main);
    if (!base.ok())
        return Load::failure(base.error);
    inputs.base = base.value;
    return {inputs, QString()};
}

}  // namespace

Result<std::optional<StayFeeInputs>> loadStayFeeFromStay(const QSqlDatabase& main, qint64 stayNumber,
                                                         const QString& room)
{
    return loadRoom(main, kStayRoom, {stayNumber, room});
}

Result<std::optional<StayFeeInputs>> loadStayFeeFromRecord(const QSqlDatabase& main, qint64 stayNumber,
                                                           const QString& room, const QString& checkInTime)
{
    return loadRoom(main, kRecordRoom, {stayNumber, room, checkInTime});
}

Result<std::optional<StayFeeRoomType>> loadStayFeeRoomType(const QSqlDatabase& main, const QString& roomType)
{
    return readFirstRow(runSql(main, kRoomType, {roomType}), [](RowReader& row) {
        StayFeeRoomType type;
        type.rule = int(row.integer("计费规则"));
        type.rule1Rounding = row.number("规则1舍入标准");
        type.rule1MinimumHours = row.number("规则1计时1");
        type.rule1MinimumFee = row.number("规则1计费1");
        type.rule1BandEnd = row.number("规则1计时2");
        type.rule1BandFee = row.number("规则1计费2");
        type.rule2Rounding = row.number("计时舍入标准");
        for (size_t i = 0; i < type.bandEnds.size(); ++i) {
            type.bandEnds[i] = row.number(kBandEnds[i]);
            type.bandCharges[i] = row.number(kBandCharges[i]);
        }
        return type;
    });
}

Result<StayFeeBase> loadStayFeeBase(const QSqlDatabase& main)
{
    const auto read = readFirstRow(runSql(main, kBase), [](RowReader& row) {
        StayFeeBase base;
        base.earlyMorningHour = int(row.integer("时间一"));
        base.noonHour = int(row.integer("时间二"));
        base.afternoonHour = int(row.integer("时间三"));
        base.partDay = row.number("计费天数");
        base.hourlyCeiling = row.number("最高时数");
        return base;
    });
    if (!read.ok())
        return Result<StayFeeBase>::failure(read.error);
    // Turning the missing row into an error keeps the dereference below valid and makes loadRoom
    // stop, rather than go on with a default base.
    if (!read.value)
        return Result<StayFeeBase>::failure(QStringLiteral("no base-data row in ywdbh"));
    return {*read.value, QString()};
}
