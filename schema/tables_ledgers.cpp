// Ledgers and small cash logs, pending and settled consumption, goods and service lists,
// paper vouchers. The cash book itself is in tables_cash_book.cpp.
#include "schema/catalogue.h"

namespace {

// The three commission persons of a pending goods or service line.
void addCommissionColumns(std::vector<ColumnDef>& columns)
{
    for (const ColumnDef& column :
         {txt("提成1工号"), txt("提成1姓名"), num("提成1金额"), txt("提成2工号"), txt("提成2姓名"),
          num("提成2金额"), txt("提成3工号"), txt("提成3姓名"), num("提成3金额")})
        columns.push_back(column);
}

// The room-use calendar has one column per day of the month, named "1" to "31".
const char* const kDayColumns[31] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};

}  // namespace

void addLedgerTables(std::vector<TableDef>& out)
{
    const DbFile M = DbFile::Main;
    const RowKey R = RowKey::HiddenRid;

    // 审核日期 is the audited day as "yyyy-MM-dd": the audit and its filters compare date texts.
    out.push_back({M, "ywk", R, {"审核日期"},
        {integer("业务单编号"), txt("房间号"), txt("房间类型"), txt("计费方式"), txt("客人姓名"),
         txt("付款方式"), dt("入住时间"), dt("退房时间"), num("房费"), num("商品费"), num("电话费"),
         num("赔偿费"), num("服务费"), num("合计金额"), txt("审核日期")},
        {"业务单编号"}});

    // A row per room per month, kept for ever: the board's month view finds a month by 年月 alone.
    TableDef roomUse{M, "fjsyb", R, {"房间号", "年月"}, {txt("房间号"), txt("年月")}, {"年月"}};
    for (const char* day : kDayColumns)
        roomUse.columns.push_back(integer(day));
    out.push_back(roomUse);

    // Exactly 31 rows, edited in place and found by 日.
    out.push_back({M, "yzytj", R, {"日"}, {integer("日"), integer("占用房间数")}});

    out.push_back({M, "jkjl", R, {"缴款时间"},
        {dt("缴款时间"), txt("交款人员"), txt("收款人员"), num("缴款金额"), txt("备注")}});

    out.push_back({M, "jjb", R, {"交接班时间"},
        {dt("交接班时间"), txt("交班人员"), txt("接班人员"), num("应交现金数"), num("实交现金数"),
         txt("交接班备注"), num("应交卡数"), num("实交卡数")}});

    // Date and time are kept as the texts the desk showed; no reader.
    out.push_back({M, "lssx", R, {},
        {txt("收现日期"), txt("收现时间"), txt("收现操作员"), num("收现金额"), txt("收现事由")}});

    out.push_back({M, "qddw", R, {"签单单位名称"},
        {txt("签单单位名称"), txt("代码"), num("折扣率"), txt("上级单位")}});

    out.push_back({M, "dsk", R, {"记账客房业务单号"},
        {integer("代收业务单号"), txt("代收类别"), num("消费金额"), integer("记账客房业务单号"),
         txt("记账操作员"), dt("记账时间")},
        {"记账时间"}});

    // Pending consumption of the rooms in the house. Keyed by room first: the fee monitor, the
    // check-out and the room change sum and move a room's lines whatever their stay.
    TableDef pendingGoods{M, "splsk", R, {"房间号", "业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("客人姓名"), dt("开房时间"), dt("退房时间"),
         txt("消费商品名称"), txt("所属部门"), txt("商品类别"), integer("编号"), num("单价"),
         integer("数量"), num("合计"), txt("单据编号"), txt("点单员"), dt("点单时间")}};
    addCommissionColumns(pendingGoods.columns);
    out.push_back(pendingGoods);

    TableDef pendingServices{M, "fwlsk", R, {"房间号", "业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("客人姓名"), dt("开房时间"), dt("退房时间"),
         txt("服务消费名称"), txt("服务类别"), integer("编号"), num("单价"), integer("数量"),
         num("合计"), txt("单据编号"), txt("点单员"), dt("点单时间")}};
    addCommissionColumns(pendingServices.columns);
    out.push_back(pendingServices);

    // Damage amounts here are whole yuan.
    out.push_back({M, "shlsk", R, {"房间号", "业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("客人姓名"), dt("开房时间"), txt("房间设施损坏现象"),
         integer("损坏数量"), integer("赔偿金额"), integer("合计"), txt("单据编号"), txt("点单员"),
         dt("点单时间")}});

    // Settled consumption. The desk's retail (one fixed number) is read by its dates.
    out.push_back({M, "spxfzk", R, {"业务单编号"},
        {integer("业务单编号"), txt("消费房间号"), txt("商品名称"), txt("所属部门"), txt("商品类别"),
         num("消费价格"), integer("数量"), num("消费金额"), dt("消费日期"), txt("单据编号"),
         integer("标志")},
        {"消费日期"}, {{"业务单编号", "消费日期"}}});

    out.push_back({M, "fwzk", R, {"业务单编号"},
        {integer("业务单编号"), txt("消费房间号"), txt("服务名称"), txt("服务类别"), num("消费价格"),
         integer("数量"), num("消费金额"), dt("消费日期"), txt("单据编号")},
        {"消费日期"}});

    out.push_back({M, "pczk", R, {"业务单编号"},
        {integer("业务单编号"), txt("赔偿房间号"), txt("赔偿事项"), num("赔偿金额"), dt("赔偿日期"),
         txt("单据编号"), integer("标志"), txt("备注"), txt("操作员")},
        {"赔偿日期"}});

    // Commission rows: written, never read.
    out.push_back({M, "sptc", R, {},
        {integer("消费业务单号"), txt("商品名称"), txt("商品类别"), txt("部门仓库"), integer("数量"),
         num("单价"), num("金额"), txt("提成者工号"), txt("提成者姓名"), num("提成金额"),
         dt("登记时间"), txt("操作员")}});

    out.push_back({M, "fwtc", R, {},
        {integer("消费业务单号"), txt("服务名称"), txt("服务类别"), integer("数量"), num("单价"),
         num("金额"), txt("提成者工号"), txt("提成者姓名"), num("提成金额"), dt("登记时间"),
         txt("操作员")}});

    // Goods and service lists. The stock 数量 is real: purchases may be fractional.
    out.push_back({M, "kfspk", RowKey::AutoId, {"所属部门", "商品名称"},
        {txt("代码"), txt("商品名称"), txt("所属部门"), txt("商品类别"), num("价格"), num("数量"),
         num("预警值"), num("总成本"), num("总销售数量"), num("总销售额"), num("接班库存"),
         num("本班库存增加"), num("本班消费数"), num("平均售价"), num("平均成本"), num("毛利"),
         num("提成金额1"), num("提成金额2"), num("提成金额3")}});

    out.push_back({M, "qtspk", R, {"商品名称", "所属部门"},
        {txt("商品名称"), txt("所属部门"), num("价格"), integer("数量")}});

    out.push_back({M, "kfyswpk", R, {"损坏现象"}, {txt("损坏现象"), integer("参考赔偿金额")}});

    out.push_back({M, "splb", R, {"商品类别"}, {txt("商品类别")}});

    out.push_back({M, "bmmc", R, {}, {txt("部门名称")}});

    // The stock windows read a 商品类别 from the service classes too.
    out.push_back({M, "fwlb", R, {}, {txt("服务类别"), txt("商品类别")}});

    out.push_back({M, "rkjl", R, {"入库时间"},
        {dt("入库时间"), dt("入库日期"), txt("商品名称"), txt("所属部门"), num("入库数量"),
         txt("操作员")}});

    out.push_back({M, "fwxm", RowKey::AutoId, {"代码"},
        {txt("代码"), txt("服务名称"), txt("服务类别"), num("价格"), txt("收费类别"), num("次数"),
         num("时间"), num("计时价格"), num("取舍时间"), num("提成金额1"), num("提成金额2"),
         num("提成金额3")}});

    // Paper vouchers: a voucher number is 单据简称 followed by 单据编号.
    out.push_back({M, "djlb", R, {"单据简称"}, {txt("单据简称"), txt("单据类别")}});

    out.push_back({M, "djbhk", R, {"单据简称", "单据编号"},
        {txt("单据编号"), txt("单据简称"), txt("单据状态"), dt("使用时间"), txt("使用人")}});

    out.push_back({M, "djzk", R, {},
        {txt("单据类别"), txt("单据编号"), num("消费价格"), dt("消费日期"), integer("数量"),
         num("消费金额"), txt("消费房间号"), integer("业务单编号"), txt("操作员")}});
}
