// The front-desk cash book: append-only, each row carrying the running balance.
#include "schema/catalogue.h"

void addCashBookTables(std::vector<TableDef>& out)
{
    out.push_back({DbFile::Main, "dqxjk", RowKey::AutoId, {"业务单编号"},
        {dt("时间"), txt("类别"), num("收支现金数"), num("原现金数"), num("当前现金"), txt("操作员"),
         integer("业务单编号"), integer("查询标志")},
        {"时间", "查询标志"}});
}
