/*
 * Supplies the SELECTs over zzkrk that list in-house stays, each wrapped in a KeyedQuery; nothing
 * is run here. Every SELECT has to keep 业务单编号, because all the views name it as their key.
 */
#include "roomdesk/core/stay_views.h"

namespace {

// Serves both tile views, so a column changed here changes in both.
constexpr auto kStayTiles = R"(SELECT "rid", "业务单编号", "客人姓名", "客人图1", "客人图2", "开房时间" FROM "zzkrk")";
constexpr auto kStayFigures =
    R"(SELECT "rid", "业务单编号", "客人姓名", "证件类型", "证件号码", "地址", "付款方式", "当前房费", "预收款",
              "费用不足", "客人图1", "客人图2"
       FROM "zzkrk")";
constexpr auto kInHouseList =
    R"(SELECT "rid", "业务单编号", "客人姓名", "预收款", "当前房费", "剩余款", "费用不足", "证件类型", "证件号码",
              "国籍", "地址", "付款方式", "签单单位", "开户银行", "信用卡号", "支票账号", "开房日期", "开房时间"
       FROM "zzkrk")";

}  // namespace

KeyedQuery stayTilesView()
{
    return {kStayTiles, QString(), QStringLiteral("业务单编号"), {}};
}

KeyedQuery stayTilesByNumberView()
{
    return {kStayTiles, QStringLiteral(R"("业务单编号")"), QStringLiteral("业务单编号"), {}};
}

KeyedQuery stayFiguresView()
{
    return {kStayFigures, QString(), QStringLiteral("业务单编号"), {}};
}

KeyedQuery inHouseListView()
{
    return {kInHouseList, QString(), QStringLiteral("业务单编号"), {}};
}
