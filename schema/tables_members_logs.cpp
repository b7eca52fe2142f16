// Member cards with their movement records, and the logs of the front desk.
#include "schema/catalogue.h"

void addMemberAndLogTables(std::vector<TableDef>& out)
{
    const DbFile M = DbFile::Main;
    const RowKey R = RowKey::HiddenRid;

    // One card number may exist once per card kind.
    out.push_back({M, "hyzl", R, {"会员卡号", "性质"},
        {txt("会员卡号"), txt("会员卡类型"), txt("性质"), txt("姓名"), txt("性别"), txt("电话"),
         txt("地址"), txt("工作单位"), txt("证件类型"), txt("证件号码"), txt("备注"), dt("办卡时间"),
         txt("密码"), num("客房折扣"), num("餐饮折扣"), num("洗浴折扣"), num("储值金额"), num("积分"),
         num("次数"), num("折扣")}});

    out.push_back({M, "hyklx", R, {"类型"}, {txt("类型")}});

    // 金额: the older top-up window writes its amount there instead of 充值金额.
    out.push_back({M, "czjl", R, {"会员卡号"},
        {txt("会员卡号"), num("充值金额"), txt("事项"), integer("业务单号"), dt("时间"), txt("操作员"),
         num("原有金额"), num("充后金额"), num("金额")}});

    out.push_back({M, "jfbdjl", R, {"会员卡号"},
        {txt("会员卡号"), num("积分"), txt("事项"), integer("业务单号"), dt("时间"), txt("操作员")}});

    out.push_back({M, "ccjl", R, {"会员卡号"},
        {txt("会员卡号"), num("金额"), txt("事项"), integer("业务单号"), dt("时间"), txt("操作员"),
         num("原有次数"), num("充后次数"), num("增减次数")}});

    out.push_back({M, "lyb", R, {"时间"}, {dt("时间"), txt("留言人"), txt("性质"), txt("内容")}});

    out.push_back({M, "hflsk", R, {"业务单编号"},
        {integer("业务单编号"), txt("客人姓名"), txt("原房间号"), txt("现房间号"), txt("计费方式"),
         txt("操作员"), num("原房间价"), num("现房间价"), dt("换房时间")},
        {"换房时间"}});

    out.push_back({M, "xfjlk", R, {"业务单编号"},
        {integer("业务单编号"), txt("客人姓名"), num("续费金额"), dt("续费时间"), txt("操作员"),
         txt("备注")},
        {"续费时间"}});

    out.push_back({M, "bkjl", R, {"业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("补刷卡原因"), txt("补刷卡操作员"), dt("补刷卡时间"),
         dt("卡起始时间"), dt("卡失效时间")},
        {"补刷卡时间"}});

    out.push_back({M, "fyzj", R, {"业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("追加类别"), txt("追加对象付款方式"), txt("操作员"),
         txt("备注"), num("追加金额"), dt("追加时间"), integer("标志")},
        {"追加时间"}});

    // The change log is listed and sorted by its own number.
    out.push_back({M, "bgjl", RowKey::AutoId, {"变更业务单"},
        {integer("变更业务单"), txt("变更内容"), txt("变更备注"), txt("操作员"), dt("变更时间")},
        {"变更时间"}});

    out.push_back({M, "sjtzjl", R, {"业务单编号"},
        {integer("业务单编号"), txt("房间号"), txt("调整项目"), txt("操作员"), txt("调整备注"),
         num("调整金额"), dt("调整时间")},
        {"调整时间"}});

    out.push_back({M, "sjgdjl", R, {"业务单编号"},
        {integer("业务单编号"), txt("客房号"), txt("客人姓名"), txt("修改类别"), txt("修改人员"),
         txt("修改备注"), dt("原入住时间"), dt("现入住时间"), dt("原退房时间"), dt("现退房时间"),
         dt("修改时间")},
        {"修改时间"}});

    // The reprinted document number is kept as text.
    out.push_back({M, "bdyjlk", R, {"补打印业务单号"},
        {txt("补打印业务单号"), txt("补打印类别"), txt("补打印原因"), txt("补打印操作员"),
         dt("补打印时间")},
        {"补打印时间"}});
}
