#include "roomdesk/core/stay_fee_loader.h"

#include "schema/sql_run.h"

#include <QSqlQuery>

namespace {

// The same columns in both tables; the loaders read them by position.
constexpr auto kStayRoom =
    R"(SELECT "计费方式", "开房时间", "开房价", "凌晨房价", "预住时间", "房间类型"
       FROM "krrzk" WHERE "业务单编号" = ? AND "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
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

StayFeeLoad<StayFeeInputs> loadRoom(const QSqlDatabase& main, const char* sql,
                                    const QVariantList& key)
{
    SqlResult read = runSql(main, QString::fromUtf8(sql), key);
    if (!read.ok())
        return {std::nullopt, read.error};
    if (!read.query.next())
        return {};
    const QSqlQuery& q = read.query;
    StayFeeInputs inputs;
    inputs.room.billingMode = q.value(0).toString();
    inputs.room.checkInTime = q.value(1).toString();
    inputs.room.openingPrice = q.value(2).toDouble();
    inputs.room.earlyMorningPrice = q.value(3).toDouble();
    inputs.room.plannedStay = q.value(4).toDouble();
    inputs.roomType = q.value(5).toString();
    read.query.finish();

    StayFeeLoad<StayFeeRoomType> type = loadStayFeeRoomType(main, inputs.roomType);
    if (!type.ok())
        return {std::nullopt, type.error};
    inputs.type = type.value;
    StayFeeLoad<StayFeeBase> base = loadStayFeeBase(main);
    if (!base.ok())
        return {std::nullopt, base.error};
    inputs.base = *base.value;
    return {inputs, QString()};
}

}  // namespace

StayFeeLoad<StayFeeInputs> loadStayFeeFromStay(const QSqlDatabase& main, qint64 stayNumber,
                                               const QString& room)
{
    return loadRoom(main, kStayRoom, {stayNumber, room});
}

StayFeeLoad<StayFeeInputs> loadStayFeeFromRecord(const QSqlDatabase& main, qint64 stayNumber,
                                                 const QString& room, const QString& checkInTime)
{
    return loadRoom(main, kRecordRoom, {stayNumber, room, checkInTime});
}

StayFeeLoad<StayFeeRoomType> loadStayFeeRoomType(const QSqlDatabase& main, const QString& roomType)
{
    SqlResult read = runSql(main, QString::fromUtf8(kRoomType), {roomType});
    if (!read.ok())
        return {std::nullopt, read.error};
    if (!read.query.next())
        return {};
    const QSqlQuery& q = read.query;
    StayFeeRoomType type;
    type.rule = q.value(0).toInt();
    type.rule1Rounding = q.value(1).toDouble();
    type.rule1MinimumHours = q.value(2).toDouble();
    type.rule1MinimumFee = q.value(3).toDouble();
    type.rule1BandEnd = q.value(4).toDouble();
    type.rule1BandFee = q.value(5).toDouble();
    type.rule2Rounding = q.value(6).toDouble();
    for (int i = 0; i < 5; ++i) {
        type.bandEnds[i] = q.value(7 + i).toDouble();
        type.bandCharges[i] = q.value(12 + i).toDouble();
    }
    return {type, QString()};
}

StayFeeLoad<StayFeeBase> loadStayFeeBase(const QSqlDatabase& main)
{
    SqlResult read = runSql(main, QString::fromUtf8(kBase));
    if (!read.ok())
        return {std::nullopt, read.error};
    if (!read.query.next())
        return {std::nullopt, QStringLiteral("no base-data row in ywdbh")};
    const QSqlQuery& q = read.query;
    StayFeeBase base;
    base.earlyMorningHour = q.value(0).toInt();
    base.noonHour = q.value(1).toInt();
    base.afternoonHour = q.value(2).toInt();
    base.partDay = q.value(3).toDouble();
    base.hourlyCeiling = q.value(4).toDouble();
    return {base, QString()};
}
