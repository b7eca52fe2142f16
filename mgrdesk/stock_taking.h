#pragma once
// Stock-taking: a count of one goods row of one store is appended to sppdk with the booked
// stock and the difference; kfspk is never changed. The booked stock a window shows is the
// goods' 数量 rounded half to even, and the difference is taken against that shown figure.

#include "mgrdesk/criteria_filter.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;
class SystemClock;

namespace StockTakingText {
inline const QString recorded = QStringLiteral("盘点登记成功！  \n\r\n\r");
inline const QString changed = QStringLiteral("库存数量已变化，请重新盘点！\n\r\n\r");
inline const QString allStores = QStringLiteral("所有仓库");
QString unknownGoods(const QString& store, const QString& name);
}  // namespace StockTakingText

// The counts' grid: SELECT "rid", the shown columns FROM "sppdk", without WHERE.
extern const char kStockCountRows[];

struct StockGoods {
    qint64 id = 0;
    QString name, code, store;
    double quantity = 0;  // as stored
    qint64 shown() const;  // the booked stock as a window shows it
};

// The goods names of the store (every store when none), in table order.
Result<QStringList> stockGoodsNames(const QSqlDatabase& main, const std::optional<QString>& store);
// The first goods row of that name in the store (any store when none).
Result<std::optional<StockGoods>> stockGoods(const QSqlDatabase& main, const std::optional<QString>& store,
                                             const QString& name);

struct StockCountInput {
    std::optional<QString> store = {};  // the entry's chosen store; none before any choice
    QString name;                  // the entry's goods text, chosen or typed
    qint64 shown = 0;                   // the booked stock shown
    qint64 count = 0;
    QString operatorName;
};

struct StockCountResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    // The goods row the count concerns, as read now (Committed, or Refused because its stock
    // changed: the window shows its figure again); none for a store without goods or an
    // unknown name.
    std::optional<StockGoods> goods = {};
};

// A store without goods records nothing and shows nothing (Refused). An unknown name is
// refused with unknownGoods; a booked stock that no longer rounds to the shown figure with
// changed; a count beyond kMoneyLimit either way (a store's whole stock, so not held to one
// line's kQuantityLimit) with databaseFailureText(AmountText::invalid). Otherwise one sppdk row (盘点时间 the system's now) and recorded; a failure shows
// the driver's text.
StockCountResult recordStockCount(const QSqlDatabase& main, const StockCountInput& input, const SystemClock& clock,
                                  MessageService& messages);

struct StockCountCriteria {
    std::optional<QString> name = {};
    std::optional<QString> code = {};
    std::optional<QString> store = {};  // 部门仓库
    bool differing = false;             // 有盘点盈亏: 误差 <> 0
    std::optional<CriteriaPeriod> period = {};
};
CriteriaFilter stockCountFilter(const StockCountCriteria& criteria);
