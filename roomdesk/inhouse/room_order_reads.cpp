#include "roomdesk/inhouse/room_order_reads.h"

#include "schema/row_reader.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kOccupiedRooms =
    R"(SELECT "rid", "客房号", "是否查房" FROM "kfztk" WHERE "客房状态" = ? ORDER BY "客房号", "rid")";
constexpr auto kPickedRoom =
    R"(SELECT "客房号", "房间类型", "房间单价", "客房状态", "是否查房" FROM "kfztk" WHERE "rid" = ?)";
constexpr auto kStayRoomOf =
    R"(SELECT "客人姓名", "开房时间", "开房价", "业务单编号" FROM "krrzk"
       WHERE "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kInspectionInUse = R"(SELECT "使用查房功能" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kStores = R"(SELECT "部门名称" AS "entry" FROM "bmmc" ORDER BY "rid")";
constexpr auto kClasses = R"(SELECT "服务类别" AS "entry" FROM "fwlb" ORDER BY "rid")";
// %1: the ORDER BY of one of the list's own fields.
constexpr auto kGoodsItems =
    R"(SELECT "ID", "商品名称", "所属部门", "价格", "数量", "代码" FROM "kfspk"
       WHERE ? = 1 OR "所属部门" = ? ORDER BY %1, "ID")";
constexpr auto kServiceItems =
    R"(SELECT "ID", "服务名称", "代码", "服务类别", "收费类别", "价格" FROM "fwxm"
       WHERE ? = 1 OR "服务类别" = ? ORDER BY %1, "ID")";
constexpr auto kGoodsCommissions = R"(SELECT "提成金额1", "提成金额2", "提成金额3" FROM "kfspk" WHERE "ID" = ?)";
constexpr auto kServiceCommissions = R"(SELECT "提成金额1", "提成金额2", "提成金额3" FROM "fwxm" WHERE "ID" = ?)";
constexpr auto kGoodsLines =
    R"(SELECT "rid", "房间号", "消费商品名称", "所属部门", "单价", "数量", "合计", "提成1工号", "提成1姓名",
              "提成1金额", "提成2工号", "提成2姓名", "提成2金额", "提成3工号", "提成3姓名", "提成3金额",
              "单据编号", "点单员", "点单时间"
       FROM "splsk" WHERE "房间号" = ? ORDER BY %1, "rid")";
constexpr auto kServiceLines =
    R"(SELECT "rid", "房间号", "服务消费名称", "服务类别", "单价", "数量", "合计", "提成1工号", "提成1姓名",
              "提成1金额", "提成2工号", "提成2姓名", "提成2金额", "提成3工号", "提成3姓名", "提成3金额",
              "单据编号", "点单员", "点单时间"
       FROM "fwlsk" WHERE "房间号" = ? ORDER BY %1, "rid")";

const QStringList kGoodsItemFields{"商品名称", "所属部门", "价格", "数量", "代码"};
const QStringList kServiceItemFields{"服务名称", "代码", "服务类别", "收费类别", "价格"};
const QStringList kLineFields{"房间号", "消费商品名称", "服务消费名称", "所属部门", "服务类别", "单价", "数量",
                              "合计", "提成1工号", "提成1姓名", "提成1金额", "提成2工号", "提成2姓名",
                              "提成2金额", "提成3工号", "提成3姓名", "提成3金额", "单据编号", "点单员", "点单时间"};

QString orderOf(const SortChoice& sort, const QStringList& fields, const SortChoice& otherwise)
{
    return (fields.contains(sort.field) ? sort : otherwise).orderBy();
}

}  // namespace

SqlResult occupiedRoomList(const QSqlDatabase& main)
{
    return runSql(main, kOccupiedRooms, {RoomState::occupied});
}

Result<std::optional<PickedOrderRoom>> readPickedOrderRoom(const QSqlDatabase& main, qint64 roomKey)
{
    using Picked = Result<std::optional<PickedOrderRoom>>;
    auto room = readFirstRow(runSql(main, kPickedRoom, {roomKey}), [](RowReader& row) {
        PickedOrderRoom picked;
        picked.room = row.text("客房号");
        picked.type = row.text("房间类型");
        picked.price = row.number("房间单价");
        picked.state = row.text("客房状态");
        picked.inspected = row.text("是否查房");
        return picked;
    });
    if (!room.ok() || !room.value)
        return room;
    PickedOrderRoom& picked = *room.value;
    const auto stay = readFirstRow(runSql(main, kStayRoomOf, {picked.room}), [&picked](RowReader& row) {
        picked.hasStay = true;
        picked.guestName = row.text("客人姓名");
        picked.checkInTime = row.text("开房时间");
        picked.openingPrice = row.number("开房价");
        picked.stayNumber = row.integer("业务单编号");
        return true;
    });
    if (!stay.ok())
        return Picked::failure(stay.error);
    return room;
}

Result<bool> inspectionBlocksOrders(const QSqlDatabase& main, const QString& inspectedMark)
{
    if (inspectedMark != Mark::inspected)
        return {false, QString()};
    const Result<QVariant> inUse = queryScalar(main, kInspectionInUse, "使用查房功能");
    if (!inUse.ok())
        return Result<bool>::failure(inUse.error);
    return {inUse.value.toLongLong() == 1, QString()};
}

Result<QStringList> itemFilterEntries(const QSqlDatabase& main, OrderKind kind)
{
    const auto entries = readRows(runSql(main, kind == OrderKind::Goods ? kStores : kClasses),
                                  [](RowReader& row) { return row.text("entry"); });
    if (!entries.ok())
        return Result<QStringList>::failure(entries.error);
    return {QStringList(entries.value.begin(), entries.value.end()), QString()};
}

SortChoice defaultItemSort()
{
    return {QStringLiteral("代码"), true};
}

SqlResult itemList(const QSqlDatabase& main, OrderKind kind, const QString& filterEntry, const SortChoice& sort)
{
    const bool goods = kind == OrderKind::Goods;
    const bool all = filterEntry == (goods ? RoomOrderText::allStores : RoomOrderText::allClasses);
    const QString order = orderOf(sort, goods ? kGoodsItemFields : kServiceItemFields, defaultItemSort());
    return runSql(main, QString::fromUtf8(goods ? kGoodsItems : kServiceItems).arg(order), {all ? 1 : 0, filterEntry});
}

Result<std::array<double, 3>> itemCommissions(const QSqlDatabase& main, OrderKind kind, qint64 itemId)
{
    using Amounts = std::array<double, 3>;
    const auto amounts =
        readFirstRow(runSql(main, kind == OrderKind::Goods ? kGoodsCommissions : kServiceCommissions, {itemId}),
                     [](RowReader& row) {
                         return Amounts{row.number("提成金额1"), row.number("提成金额2"), row.number("提成金额3")};
                     });
    if (!amounts.ok())
        return Result<Amounts>::failure(amounts.error);
    return {amounts.value.value_or(Amounts{}), QString()};
}

SqlResult pendingLineList(const QSqlDatabase& main, OrderKind kind, const QString& room, const SortChoice& sort)
{
    const QString order = orderOf(sort, kLineFields, SortChoice{QStringLiteral("rid"), true});
    return runSql(main, QString::fromUtf8(kind == OrderKind::Goods ? kGoodsLines : kServiceLines).arg(order), {room});
}
