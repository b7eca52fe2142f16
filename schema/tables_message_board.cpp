// The front-desk message board: one row per message, shown newest last.
#include "schema/catalogue.h"

void addMessageBoardTables(std::vector<TableDef>& out)
{
    out.push_back({DbFile::Main, "lyb", RowKey::HiddenRid, {},
        {dt("时间"), txt("留言人"), txt("性质"), txt("内容")}});
}
