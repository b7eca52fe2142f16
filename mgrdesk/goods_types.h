#pragma once
// The goods types of splb, which feed the goods-type lists of the stock and record queries.
// Names are compared exactly: " 饮料" is another type than "饮料", and a single blank is a name.

#include "platform/keyed_query_model.h"
#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace GoodsTypeText {
inline const QString missing = QStringLiteral("请输入商品类型！   \n\r\n\r");
inline const QString taken = QStringLiteral("此商品类型已设置！请重新输入不同类型名称!   \n\r\n\r");
QString added(const QString& type);
}  // namespace GoodsTypeText

struct GoodsTypeResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // Refused: the refusal; Committed: the success text; Failed: the driver's text
    QString step;  // Failed: the step, for the log
};

// There is no unique index: the name is checked again inside the insert's transaction, so two
// programs adding it at once store it once. beforeWrite runs between the two checks (tests).
GoodsTypeResult addGoodsType(const QSqlDatabase& main, const QString& type,
                             const std::function<void()>& beforeWrite = {});
// Deletes the row without a question; an invalid rid (an empty list) does nothing.
GoodsTypeResult deleteGoodsType(const QSqlDatabase& main, const QVariant& rid);

// splb in table order, keyed by rid.
KeyedQuery goodsTypeList();
