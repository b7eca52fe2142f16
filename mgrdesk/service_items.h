#pragma once
// The service items of fwxm that the front desk posts or sells: added, replaced after a
// question, deleted after a question, and listed through a bound filter. The classes come
// from fwlb.

#include "platform/keyed_query_model.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;

namespace ServiceItemText {
inline const QString commission = QStringLiteral("服务提成金额必须在0--服务收费价之间！\n\r\n\r");
inline const QString nameMissing = QStringLiteral("服务名称不能为空！\n\r\n\r");
inline const QString codeTaken = QStringLiteral("服务代码与库中已存在的服务代码相同，请重新设置！\n\r\n\r");
inline const QString minutesMissing = QStringLiteral("计时最低时间必须大于零！\n\r\n\r");
inline const QString roundingMissing = QStringLiteral("剩余时间取舍值必须大于零！\n\r\n\r");
inline const QString replaceQuestion =
    QStringLiteral("数据库中已有相同服务设置，是否替换其名称、收费价格等相关设置？    \n\r\n\r");
inline const QString priceZero = QStringLiteral("收费价格不能为0！\n\r\n\r");
inline const QString perUse = QStringLiteral("按次数收费");
inline const QString byTime = QStringLiteral("按时间收费");
// The code stored for an empty code input.
inline const QString defaultCode = QStringLiteral("999");
QString deleteQuestion(const QString& name);
QString countText(int rows);
}  // namespace ServiceItemText

struct ServiceItemInput {
    QString name;
    QString code;
    QString serviceClass;
    bool timed = false;
    double price = 0;       // per use
    double minutes = 0;     // 时间: minutes per charging unit
    double timedPrice = 0;  // 计时价格
    double rounding = 0;    // 取舍时间
    double commission1 = 0;
    double commission2 = 0;
    double commission3 = 0;

    // The price the commissions are bounded by and 价格 is written from: a timed item's
    // per-use price is hidden at 0, so it takes its 计时价格 (else no timed item could be made).
    double chargedPrice() const { return timed ? timedPrice : price; }
};

enum class ServiceItemStep { Refused, AskReplace, Append, Failed };

struct ServiceItemPlan {
    ServiceItemStep step = ServiceItemStep::Refused;
    QString text;           // Refused: the refusal; Failed: the driver's text
    QVariant replacedId;    // AskReplace: the ID of the first row of that name
};

// A figure no box takes (no number, beyond kMoneyLimit), in any of the seven inputs (the
// hidden ones are written too), is refused first with databaseFailureText(AmountText::invalid);
// then checks 1-4 in order (the first refusal wins), then whether a row of that name exists.
ServiceItemPlan checkServiceItem(const QSqlDatabase& main, const ServiceItemInput& input);

struct ServiceItemResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // Refused: the refusal; Failed: the driver's text
    QString step;  // Failed: the step, for the log
    bool moveToLast = false;  // an append, or a new item refused for its price of 0
};

// The checks, the replace question (No: Declined), then the append or the replacement.
ServiceItemResult saveServiceItem(const QSqlDatabase& main, const ServiceItemInput& input, MessageService& messages);

// Asks the delete question for the row and deletes it on Yes (Declined on No).
ServiceItemResult deleteServiceItem(const QSqlDatabase& main, const QVariant& id, const QString& name,
                                    MessageService& messages);

// The list of fwxm, "代码" ascending, keyed by ID, filtered by serviceItemFilter().
KeyedQuery serviceItemList();

struct ServiceItemFilter {
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> serviceClass;
};

// The bound values of the list's WHERE: a criterion not ticked matches every row.
QVariantList serviceItemFilter(const ServiceItemFilter& filter = {});

// fwlb's 服务类别 in table order.
Result<QStringList> serviceClasses(const QSqlDatabase& main);
