// Rooms, room types, stays, guests, reservations, check-out and operators.
#include "schema/catalogue.h"

namespace {
// Given to dt for 退房时间 in rzjl and 离店时间 in lsrzkr. A stay that has not ended then sorts after
// those that have: 2049-12-31 is later than 2024-05-01, as text as well as time.
constexpr const char* kOpenEnd = "2049-12-31 23:59:59";
// Must equal WriteOffFlag::open in vocabulary.h, both leading blanks included; otherwise rows that
// start with it would not match a search for open items.
constexpr const char* kWriteOffOpen = "  ?";
}  // namespace

void addRoomAndStayTables(std::vector<TableDef>& out)
{
    const DbFile M = DbFile::Main;
    const RowKey R = RowKey::HiddenRid;

    // 是否查房, 是否预订 and 查房人员 hold one blank when unset (Mark::none), so comparing them with an empty
    // text misses those rooms.
    out.push_back({M, "kfztk", R, {"客房号"},
        {txt("客房号"), txt("房间类型"), num("房间单价"), num("钟点房价"), num("凌晨房价"),
         txt("客房代码"), txt("刷卡参数"), num("保洁工费"), txt("客房状态"), txt("是否查房"),
         txt("查房人员"), txt("是否预订"), txt("长途开通"), txt("费用不足"), integer("开关1"),
         integer("开关2"), integer("开关3"), integer("开关4"), integer("开关"), pic("客房图1"),
         pic("客房图2"), pic("客房图3"), txt("电话权限"), txt("电话服务语言"), txt("免打扰"),
         txt("电话叫醒"), dt("叫醒时间"), txt("叫醒次数"), txt("叫醒间隔"), txt("叫醒语言")}});

    // Four rows; their meaning is the row order: 清扫中, 清洁, 维修中, 有客.
    out.push_back({M, "kfztktj", R, {}, {integer("房间数")}});

    // The two column sets differ in length: 规则1 has three times but two charges, the unprefixed
    // set five of each. Code that walks the steps cannot share one loop bound.
    out.push_back({M, "fjlx", R, {"房型"},
        {txt("房型"), num("房价"), num("钟点房价"), num("凌晨房价"), integer("计费规则"),
         num("规则1钟点房价"), num("规则1舍入标准"), num("规则1计时1"), num("规则1计费1"),
         num("规则1计时2"), num("规则1计费2"), num("规则1计时3"), num("计时舍入标准"),
         num("计时1"), num("计时2"), num("计时3"), num("计时4"), num("计时5"), num("收费1"),
         num("收费2"), num("收费3"), num("收费4"), num("收费5"), pic("房间图片"),
         pic("房间图片二")}});

    // The room is 房间号 here but 客房号 in kfztk, so a join has to name both.
    out.push_back({M, "bj", R, {"房间号"},
        {txt("房间号"), txt("保洁员"), dt("清洁时间"), num("保洁工费"), txt("备注")}});

    out.push_back({M, "wxjl", R, {"客房号"},
        {txt("客房号"), dt("报修时间"), txt("报修故障"), txt("维修人员"), txt("维修备注"),
         dt("修复时间"), num("维修费用")},
        {"报修时间", "修复时间"}});

    // Located by the document alone, while krrzk adds the room: document 10001 with rooms 101 and
    // 102 is one key here and two there.
    out.push_back({M, "zzkrk", R, {"业务单编号"},
        {integer("业务单编号"), txt("客人姓名"), txt("证件类型"), txt("证件号码"), txt("性别"),
         txt("国籍"), txt("地址"), txt("性质"), txt("团队名称"), txt("付款方式"), num("预收款"),
         txt("签单单位"), txt("开户银行"), txt("信用卡号"), txt("支票账号"), txt("会员卡号"),
         dt("开房日期"), dt("开房时间"), txt("费用不足"), num("当前房费"), num("剩余款"),
         integer("开关1"), integer("开关2"), integer("开关3"), pic("客人图1"), pic("客人图2"),
         num("合计预收款"), num("总预收款")}});

    // 所开房间号 stands again in the last list because a search that knows only the room cannot start
    // from a pair led by the document.
    out.push_back({M, "krrzk", R, {"业务单编号", "所开房间号"},
        {integer("业务单编号"), txt("所开房间号"), txt("房间类型"), num("开房价"), num("凌晨房价"),
         txt("计费方式"), txt("出租方式"), num("预住时间"), dt("开房时间"), txt("开房操作员"),
         txt("开房备注"), txt("客人姓名"), txt("证件类型"), txt("证件号码"), txt("性别"),
         txt("国籍"), txt("地址"), txt("性质"), txt("团队名称"), txt("付款方式"), txt("签单单位"),
         txt("开户银行"), txt("信用卡号"), txt("支票账号"), txt("会员卡号"), num("预收款"),
         num("合计预收款"), txt("是否查房"), txt("费用不足")},
        {"所开房间号"}});

    // Located by document, room and check-in time together; the audit selects a day by 退房时间,
    // the average rents a period by 开房时间.
    out.push_back({M, "rzjl", R, {"业务单编号", "所开房间号", "开房时间"},
        {integer("业务单编号"), txt("所开房间号"), txt("房间类型"), num("开房价"), num("凌晨房价"),
         txt("计费方式"), txt("出租方式"), num("预住时间"), dt("开房时间"), txt("开房操作员"),
         txt("开房备注"), txt("客人姓名"), txt("证件类型"), txt("证件号码"), txt("性别"),
         txt("国籍"), txt("地址"), txt("性质"), txt("团队名称"), txt("付款方式"), txt("签单单位"),
         txt("开户银行"), txt("信用卡号"), txt("支票账号"), txt("会员卡号"), num("预收款"),
         num("合计预收款"), dt("开房日期"), integer("打印位置"), dt("退房时间", kOpenEnd)},
        {"退房时间", "开房时间"}});

    // With the open end, "arrived before the period's end and left after its start" also finds
    // guests still in the house.
    out.push_back({M, "lsrzkr", R, {"业务单编号"},
        {integer("业务单编号"), txt("姓名"), txt("性别"), txt("籍贯"), txt("地址"), txt("证件类型"),
         txt("证件号码"), txt("性质"), txt("团队名称"), dt("入住时间"), dt("离店时间", kOpenEnd)},
        {"入住时间", "离店时间"}});

    // Guests of the same name are told apart by 证件号码 alone. Visits are counted in 入住次数, whereas
    // lsrzkr records their times.
    out.push_back({M, "lskr", R, {"姓名", "证件号码"},
        {txt("姓名"), txt("证件号码"), txt("性别"), txt("籍贯"), txt("地址"), txt("证件类型"),
         integer("入住次数"), txt("类别"), txt("习惯"), pic("身份证头像")}});

    out.push_back({M, "kflsk", R, {"客房号"},
        {txt("客房号"), txt("房间类型"), num("开房价"), num("凌晨房价"), txt("计费方式"),
         txt("出租方式"), num("预住时间"), num("单间预计费用")}});

    // The only table added here that is not in DbFile::Main.
    out.push_back({DbFile::Region, "sfz", R, {"BM"}, {txt("BM"), txt("DQ")}});

    // A deleted reservation can stay as a row with its deletion time and operator, so a list of
    // live ones has to test 预订有效否.
    out.push_back({M, "ydk", R, {"预订单号"},
        {integer("预订单号"), txt("预订人姓名"), txt("联系电话"), txt("地址"), txt("备注"),
         txt("单位"), dt("预订登记时间"), dt("预订修改时间"), txt("登记操作员"), txt("修改操作员"),
         dt("预订删除时间"), txt("删除操作员"), txt("预订有效否"), integer("标志")},
        {"预订登记时间"}});

    // 预住时间 needs 时间单位 beside it: 3 may be days or hours.
    out.push_back({M, "ydfxk", R, {"预订单号"},
        {integer("预订单号"), txt("房间号"), txt("房型"), dt("入住日期"), num("预住时间"),
         txt("时间单位"), num("单价")},
        {"房间号"}});

    // 预住时间 is the one column tfzk lacks. Copy rows between the two by column name, since by
    // position everything after 预收款 would shift.
    out.push_back({M, "tflsk", R, {"业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("客人姓名"), txt("开房操作员"), txt("房间类型"),
         txt("付款方式"), txt("计费方式"), txt("备注"), num("开房价"), num("在住时间"), num("房费"),
         num("房间消费商品价"), num("服务费"), num("电话费"), num("房间设施损坏赔偿"), num("应收款"),
         num("预收款"), num("预住时间"), dt("开房时间"), dt("退房时间")}});

    // 系统计时 and 系统房费 stand beside 在住时间 and 房费, so a changed charge need not overwrite the computed
    // one.
    out.push_back({M, "tfzk", R, {"业务单编号", "房间号"},
        {integer("业务单编号"), txt("房间号"), txt("客人姓名"), txt("开房操作员"), txt("房间类型"),
         txt("付款方式"), txt("计费方式"), txt("备注"), num("开房价"), num("在住时间"), num("房费"),
         num("房间消费商品价"), num("服务费"), num("电话费"), num("房间设施损坏赔偿"), num("应收款"),
         num("预收款"), dt("开房时间"), dt("退房时间"), txt("退房操作员"), txt("签单单位"),
         txt("信用卡号"), txt("支票账号"), txt("开户银行"), txt("会员卡号"), txt("查房人员"),
         num("系统计时"), num("系统房费"), txt("费用改动"), num("入住天数"), integer("打印位置"),
         integer("查询标志")},
        {"退房时间", "开房时间", "查询标志"}});

    // 小计 is stored, so changing one of the five fees before it means writing it again.
    out.push_back({M, "zdyjlsk", R, {"业务单编号"},
        {integer("业务单编号"), txt("房间号"), num("开房价"), dt("入住时间"), dt("退房时间"),
         num("房费"), num("商品费"), num("赔偿费"), num("电话费"), num("服务费"), num("小计")}});

    // 签单, 挂账 and 呆账 each have their own flag, time, operator and remark, so writing off one leaves
    // the other two open.
    out.push_back({M, "ywdzk", R, {"业务单编号"},
        {integer("业务单编号"), dt("结算时间"), txt("客人姓名"), txt("证件类型"), txt("证件号码"),
         txt("性别"), txt("国籍"), txt("团队名称"), txt("地址"), txt("结算操作员"), txt("付款方式"),
         txt("信用卡号"), txt("支票账号"), txt("开户银行"), txt("会员卡号"), num("应收金额"),
         num("实收金额"), num("呆账金额"), num("挂账金额"), txt("结算备注"), txt("签单单位"),
         txt("上一级单位"), num("合计预收款"), txt("签单核销", kWriteOffOpen),
         txt("挂账核销", kWriteOffOpen), txt("呆账核销", kWriteOffOpen), dt("签单核销时间"),
         dt("挂账核销时间"), dt("呆账核销时间"), txt("签单核销操作员"), txt("挂账核销操作员"),
         txt("呆账核销操作员"), txt("签单核销备注"), txt("挂账核销备注"), txt("呆账核销备注"),
         integer("查询标志")}});

    // 客房细化权限 is the text of 0s and 1s that staffdesk/fine_rights.cpp reads and writes by "rid", a
    // key that comes from RowKey::HiddenRid and not from this column list.
    out.push_back({M, "czyglk", R, {"用户名"},
        {txt("用户名"), txt("姓名"), txt("工号"), txt("密码"), txt("客房管理级别"),
         txt("餐饮管理级别"), txt("娱乐管理级别"), txt("洗浴管理级别"), txt("会员管理"),
         txt("库房管理"), txt("服务管理"), txt("单据管理"), txt("客房细化权限")}});

    // Two logins can fall in the same second, so the time alone cannot order them; hence AutoId.
    out.push_back({M, "dljl", RowKey::AutoId, {"登录时间"},
        {dt("登录时间"), txt("登录名"), txt("登录模块")}});
}
