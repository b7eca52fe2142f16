#pragma once
// The goods list (kfspk) kept at the desk: goods added or replaced by name, stock taken in
// with its log row (rkjl), goods deleted. A goods row is keyed by its store (所属部门) and
// name, as the orders and sales find it.

#include "platform/grid_sort.h"
#include "roomdesk/inhouse/list_result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;
class SystemClock;

namespace GoodsText {
inline const QString emptyName = QStringLiteral("商品名称不能为空！\n\r\n\r");
inline const QString replaceQuestion =
    QStringLiteral("商口库中已有相同商品，是否替换其名称、价格、代码以及预警值？    \n\r\n\r");
inline const QString zeroPrice = QStringLiteral("价格不能为0！\n\r\n\r");
inline const QString noQuantity = QStringLiteral("请输入入库商品数量！\n\r\n\r");
inline const QString failed = QStringLiteral("商品资料保存失败，数据已恢复！\n\r\n\r");
// The code of a new goods row typed without one.
inline const QString defaultCode = QStringLiteral("999");
// The "商品类别：" entries; the chosen one is the goods' 所属部门.
inline const QStringList categories{QStringLiteral("商品"), QStringLiteral("一次性用品"), QStringLiteral("洗涤用品")};
QString deleteQuestion(const QString& goodsName);
}  // namespace GoodsText

// The list: ID, 代码, 商品名称, 所属部门, 价格, 数量, 总成本, 总销售数量, 总销售额, 预警值, by sort.
SqlResult goodsList(const QSqlDatabase& main, const SortChoice& sort);
// The list's own order: by 代码.
SortChoice defaultGoodsSort();

struct GoodsEntry {
    QString name;
    QString code;
    double price = 0;
    double threshold = 0;  // 预警值
    QString category;      // stored as 所属部门
};

// A new name gets a new row (code "999" when none is typed, price 0 refused). A name already
// listed is replaced after the operator's Yes: the row of that name in the chosen store, else
// the first row of that name, takes the name, price, code (as typed), threshold and store.
struct GoodsAddResult : ListResult {
    bool replaced = false;  // Committed: an existing row was replaced, no row added
    qint64 goodsId = 0;     // Committed: the row added or replaced
};
GoodsAddResult addGoods(const QSqlDatabase& main, const GoodsEntry& entry, MessageService& messages);

struct GoodsStockIn {
    std::optional<qint64> goodsId;  // the selected row; none for an empty list
    double quantity = 0;            // may have decimals
    double unitCost = 0;            // "成本："
};

// The goods' counters and the log row (入库时间 the full date-time, no 入库日期) in one
// transaction.
ListResult stockInGoods(const QSqlDatabase& main, const GoodsStockIn& stockIn, const QString& operatorTag,
                        const SystemClock& systemClock, MessageService& messages);

// After the operator's Yes; nothing for an empty list. Lines, ledgers and stock-in rows that
// name the goods stay.
ListResult deleteGoods(const QSqlDatabase& main, std::optional<qint64> goodsId, MessageService& messages);
