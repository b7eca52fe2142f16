// Slip print settings, the statistics scratch tables, mgrdesk's stock documents and the
// main-database tables that other systems fill.
#include "schema/catalogue.h"

void addStatisticsAndStockTables(std::vector<TableDef>& out)
{
    const DbFile M = DbFile::Main;
    const RowKey R = RowKey::HiddenRid;

    // One row; also the hotel name, address and phone printed on slips.
    out.push_back({M, "dysz", R, {},
        {txt("酒店宾馆名称"), txt("地址"), txt("前台电话"), integer("打印机类别"), integer("票据宽度"),
         integer("票据高度"), integer("现金入住打印份数"), integer("签单入住打印份数"),
         integer("现金结账打印份数"), integer("签单结账打印份数"), integer("消费清单打印份数")}});

    // Opened by the small programs' login windows; no column is used.
    out.push_back({M, "xtsj", R, {}, {}});

    // 日期 holds the month or year text the operator typed.
    out.push_back({M, "jjtj", R, {},
        {txt("日期"), txt("房型"), integer("日租房数量"), integer("钟点房数量"), integer("数量合计"),
         num("日租房总额"), num("日租房均价"), num("钟点房总额"), num("钟点房均价"), num("总额合计"),
         num("总均价")}});

    out.push_back({M, "jgtj", R, {},
        {txt("籍贯"), integer("历史入住人数"), integer("历史入住人次"), num("占总人数百分比"),
         num("占总人次百分比")}});

    // Exactly 31 and 12 rows, edited in place and found by 日 and 月.
    out.push_back({M, "yyytj", R, {"日"},
        {integer("日"), num("营业额"), num("日租房费用"), num("钟点房费用"), integer("总出租房间"),
         integer("日租房数量"), integer("钟点房数量")}});

    out.push_back({M, "ndyytj", R, {"月"},
        {integer("月"), num("营业额"), num("日租房费用"), num("钟点房费用"), integer("总出租房间"),
         integer("日租房数量"), integer("钟点房数量")}});

    // Stock documents: each kind writes only its own number and leaves the other four at 0;
    // headers and lines are joined on all five.
    out.push_back({M, "cgd", R, {"采购单号", "退货单号", "报损报溢单号", "调拨单号", "领料单号"},
        {integer("采购单号"), integer("退货单号"), integer("报损报溢单号"), integer("调拨单号"),
         integer("领料单号"), txt("供货商名称"), txt("操作员"), txt("经手人"), txt("所属仓库"),
         txt("原仓库"), txt("备注"), txt("报损报溢类型"), dt("时间"), num("应付账款"), num("已付账款"),
         num("应收账款"), num("已收账款"), num("报损报溢金额"), num("调拨金额"), num("领料金额")}});

    out.push_back({M, "cgdmx", R, {"采购单号", "退货单号", "报损报溢单号", "调拨单号", "领料单号"},
        {integer("采购单号"), integer("退货单号"), integer("报损报溢单号"), integer("调拨单号"),
         integer("领料单号"), txt("商品名称"), txt("类别"), txt("所属仓库"), txt("原仓库"), num("单价"),
         num("数量"), num("金额"), dt("时间"), integer("标识"), txt("报损报溢类型")}});

    out.push_back({M, "gyszl", R, {"名称"},
        {txt("名称"), num("供货商应收金额"), num("供货商实收金额"), num("欠款")}});

    out.push_back({M, "sppdk", R, {"盘点时间"},
        {txt("商品名称"), txt("代码"), txt("部门仓库"), txt("计价单位"), txt("操作员"), num("库存数量"),
         num("盘点数量"), num("误差"), dt("盘点时间")}});

    // Call records: the fee monitor matches the extension and the call's end every minute.
    out.push_back({M, "hfzk", R, {"分机号", "结束时间"},
        {txt("分机号"), dt("结束时间"), num("话费"), txt("话单编号"), num("通话时长"),
         integer("业务单编号")}});

    out.push_back({M, "cycp", R, {"名称"},
        {txt("编号"), txt("名称"), txt("类别"), num("日销售量"), num("月销售量"), num("年销售量")}});

    out.push_back({M, "cyddk", R, {"时间"}, {txt("消费项目"), num("数量"), dt("时间")}});

    out.push_back({M, "cyyyk", R, {"结账时间"},
        {num("营业收入"), num("实收金额"), num("客房客人记账金额"), num("挂账金额"), num("签单金额"),
         dt("结账时间"), num("消费金额")}});
}
