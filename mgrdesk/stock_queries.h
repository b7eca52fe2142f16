#pragma once
// The stock queries of mgrdesk: the goods of every store (库存查询, 成本分析), the goods sold
// (商品销售查询) and the non-sales movements (库存非销售变动查询), each a grid select and its
// criteria; the cost computation that fills kfspk's averages and gross profit; the lists the
// criteria choose from.

#include "mgrdesk/criteria_filter.h"
#include "platform/grid_sort.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class MessageService;

namespace StockQueryText {
inline const QString costDone = QStringLiteral("成 本 核 算 完 成 ！   \n\r\n\r");
inline const QString costFailed = QStringLiteral("成本核算失败，数据已恢复！\n\r\n\r");
// The document kinds of the movement query, in list order.
inline const QStringList documentKinds{QStringLiteral("采购单"), QStringLiteral("退货单"), QStringLiteral("领料单"),
                                       QStringLiteral("调拨单"), QStringLiteral("报损报溢单")};
}  // namespace StockQueryText

// The grids' selects: SELECT the row key as "rid", the shown columns FROM the table, without WHERE.
extern const char kStockQueryRows[];      // kfspk
extern const char kCostAnalysisRows[];    // kfspk
extern const char kGoodsSalesRows[];      // spxfzk, keyed by rid
extern const char kStockMovementRows[];   // cgdmx, keyed by rid
// The order the goods grids open in.
inline const SortChoice kGoodsOrder{QStringLiteral("代码"), true};

struct GoodsCriteria {
    std::optional<QString> name = {};
    std::optional<QString> code = {};
    std::optional<qint64> above = {};   // 数量 strictly above (库存查询 only)
    std::optional<qint64> below = {};   // 数量 strictly below (库存查询 only)
    std::optional<QString> store = {};
    std::optional<QString> type = {};
};
CriteriaFilter goodsFilter(const GoodsCriteria& criteria);

struct GoodsSalesCriteria {
    std::optional<CriteriaPeriod> period = {};
    std::optional<QString> store = {};
    std::optional<QString> type = {};
    std::optional<QString> name = {};
};
CriteriaFilter goodsSalesFilter(const GoodsSalesCriteria& criteria);

struct StockMovementCriteria {
    std::optional<CriteriaPeriod> period = {};
    std::optional<QString> store = {};  // 所属仓库
    std::optional<QString> type = {};   // 类别
    std::optional<QString> name = {};
    int kind = 0;                       // index in StockQueryText::documentKinds
    bool kindOn = false;                // 货单性质: X > 0, only while number is unset
    std::optional<qint64> number = {};  // 货单编号: X = n
};
CriteriaFilter stockMovementFilter(const StockMovementCriteria& criteria);

// The header of a movement line, found by all five numbers; empty fields for a line whose
// document is not registered (a line being assembled).
struct MovementHeader {
    QString handler, operatorName, remark, supplier;
};
Result<MovementHeader> movementHeader(const QSqlDatabase& main, qint64 lineRid);

// CostComputation: for every kfspk row, 平均售价 = round(总销售额 / 总销售数量), 平均成本 = round(总成本 / (数量 +
// 总销售数量)), each 0 when its divisor is 0 (a residue within 1e-9 counts as 0), and 毛利 =
// 总销售额 − 总销售数量 × the rounded 平均成本; halves to the even neighbour. One transaction;
// shows costDone, or costFailed with its cause after the rollback. reread runs before either
// text, so that the grid under the box shows the table as it now stands.
OperationOutcome costComputation(const QSqlDatabase& main, MessageService& messages,
                                 const std::function<void()>& reread = {});

// The criteria's lists, in table order: splb's goods types, and 商品名称 of every kfspk row
// (a name once per store that carries it).
Result<QStringList> goodsTypeNames(const QSqlDatabase& main);
Result<QStringList> goodsNames(const QSqlDatabase& main);
