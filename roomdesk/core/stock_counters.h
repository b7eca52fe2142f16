#pragma once
// The sales counters of one goods row (kfspk, found by its ID): the stock 数量, 总销售额,
// 总销售数量 and the shift's 本班消费数. Each movement is one UPDATE that adds to the stored
// values, inside the caller's transaction, so two desks selling the same goods never lose a
// sale; a stock-in adds the same way. There is no stock check: the stock may go negative. Room orders, desk sales and fee
// additions move the counters only through these.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>

namespace StockText {
// The warning after a sale left the stock at or below the goods' 预警值.
QString lowStock(const QString& goodsName);
}  // namespace StockText

namespace StockCounters {

// A sale of quantity for amount. The value is the low-stock warning read from the stored
// stock (empty when none), to be shown after the commit. A goods row that no longer exists
// is a failure: the sale cannot be booked.
Result<QString> sell(const QSqlDatabase& main, qint64 goodsId, double quantity, double amount);

// A stock-in of quantity at a unit cost: the stock, 总成本 (+ cost x quantity) and the shift's
// 本班库存增加 in one UPDATE. False when the goods row no longer exists (nothing moved).
Result<bool> stockIn(const QSqlDatabase& main, qint64 goodsId, double quantity, double unitCost);

// A sale taken back: found is false when the goods row no longer exists (nothing moved); the
// stock may still be low after it, so the warning comes back as sell's does.
struct GivenBack {
    bool found = false;
    QString lowStock;  // empty when none
};
Result<GivenBack> giveBack(const QSqlDatabase& main, qint64 goodsId, double quantity, double amount);

}  // namespace StockCounters
