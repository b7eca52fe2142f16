// The tables of the smaller database files: workstation extras, the revenue report and the
// managers' targets. sj.db's workstation row and sfz.db are listed with the first tables.
#include "schema/catalogue.h"

void addOtherFileTables(std::vector<TableDef>& out)
{
    const RowKey R = RowKey::HiddenRid;

    // Opened by the programs, no column used.
    out.push_back({DbFile::Settings, "dh", R, {}, {}});
    out.push_back({DbFile::Aux, "kf", R, {}, {}});

    // One row per day; 日期 is the date text "yyyy-MM-dd".
    out.push_back({DbFile::Revenue, "rbb", R, {"日期"},
        {txt("日期"), num("客房"), num("客房吧"), num("洗衣费"), num("棋牌室"), num("会议室1"),
         num("中餐厅"), num("歌舞厅"), num("会议室2"), num("保龄球"), num("大堂吧"), num("台球室"),
         num("棋牌室2"), num("棋牌酒水吧"), num("商务中心"), num("票务中心"), num("电话费"),
         num("精品屋"), num("其它收入")}});

    // Not the workstation sjk of sj.db: the managers' targets, one row.
    out.push_back({DbFile::Targets, "sjk", R, {},
        {num("客房月度任务"), num("客房年度任务"), num("餐饮月度任务"), num("餐饮年度任务")}});
}
