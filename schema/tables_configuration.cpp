// The single-row configuration tables: base data (shared) and workstation settings.
#include "schema/catalogue.h"

void addConfigurationTables(std::vector<TableDef>& out)
{
    // An empty key list: a single row needs no lookup column. A fractional double that insertRow
    // binds to an integer column here is rounded half to even, 2.5 to 2, while num columns keep
    // it.
    out.push_back({DbFile::Main, "ywdbh", RowKey::HiddenRid, {},
        {integer("业务单编号"), txt("跳单"), integer("预订单号"), integer("时间一"),
         integer("时间二"), integer("时间三"), num("计费天数"), integer("凌晨房价"),
         num("最高时数"), num("取舍时数"), num("最低时数"), num("默认押金"), txt("酒店所在地"),
         integer("使用查房功能"), integer("票据打印预览"), num("现金入住单份数"),
         num("现金结账单份数"), num("签单票据打印份数"), integer("票据打印样式"),
         num("退房提醒分钟数"), dt("自动审核时间"), dt("交接班时间"), num("交接班金额"),
         txt("厂商授权编码"), integer("接口"), integer("卡型"), txt("话费IP"), txt("计费端口"),
         integer("采购单编号"), integer("退货单编号"), integer("报损报溢单编号"),
         integer("调拨单编号"), integer("领料单编号")}});

    // Catalogued under Settings, not Main: columnBindings looks a table up by file and name, so
    // writers must pass DbFile::Settings.
    out.push_back({DbFile::Settings, "sjk", RowKey::HiddenRid, {},
        {integer("是否有刷卡机"), integer("是否使用扫描仪识别"), integer("是否使用客显屏"),
         integer("是否调用计费系统"), txt("计费系统路径"), dt("系统时间"), integer("读卡器端口"),
         integer("导入数据库"), dt("自动备份时间"), txt("自动备份路径")}});
}
