#pragma once
// The desk goods list (qtspk), a list of its own apart from the goods list: goods added, stock
// taken in with its log row (rkjl: 入库日期 the day, 入库时间 the time of day), goods deleted.
// Every desk goods row belongs to the desk ("前台").

#include "platform/grid_sort.h"
#include "roomdesk/inhouse/list_result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;
class SystemClock;

namespace DeskGoodsText {
inline const QString emptyName = QStringLiteral("商品名称不能为空！\n\r\n\r");
inline const QString duplicate = QStringLiteral("数据库中已有相同的商品名称，请更换商品名称后重新添加！\n\r\n\r");
inline const QString zeroPrice = QStringLiteral("价格不能为0！\n\r\n\r");
inline const QString noDepartment = QStringLiteral("请选择商品所属部门！\n\r\n\r");
inline const QString noQuantity = QStringLiteral("请输入入库商品数量！    \n\r\n\r");
inline const QString failed = QStringLiteral("商品资料保存失败，数据已恢复！\n\r\n\r");
inline const QString desk = QStringLiteral("前台");
// The "商品所属部门：" entries; the list stays on the desk's.
inline const QStringList departments{desk, QStringLiteral("客房部"), QStringLiteral("娱乐部"), QStringLiteral("餐饮部"),
                                     QStringLiteral("水吧")};
}  // namespace DeskGoodsText

// The list: rid, 商品名称, 价格, 数量, 所属部门, by sort (table order when not a column).
SqlResult deskGoodsList(const QSqlDatabase& main, const SortChoice& sort);

struct DeskGoodsEntry {
    QString name;
    double price = 0;
    QString department;
};

ListResult addDeskGoods(const QSqlDatabase& main, const DeskGoodsEntry& entry, MessageService& messages);

// The row's stock and the log row in one transaction; quantity 0 is refused.
ListResult stockInDeskGoods(const QSqlDatabase& main, std::optional<qint64> rid, qint64 quantity,
                            const QString& operatorTag, const SystemClock& systemClock, MessageService& messages);

// At once, without a question; nothing for an empty list.
ListResult deleteDeskGoods(const QSqlDatabase& main, std::optional<qint64> rid, MessageService& messages);
