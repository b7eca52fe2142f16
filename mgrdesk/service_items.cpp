/*
 * Checks, stores, deletes and lists service items. saveServiceItem asks checkServiceItem for a
 * plan, which only reads, and then refuses, replaces the row of the same name after a question, or
 * appends a new one. Outcomes go back to the caller as values, and the only dialogs opened here
 * are the yes/no questions. The list and its filter are handed out separately, and their
 * placeholders and values must stay in step.
 */
#include "mgrdesk/service_items.h"

#include "mgrdesk/criteria_filter.h"
#include "platform/message_service.h"
#include "schema/amounts.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kCodeCount = R"(SELECT COUNT(*) AS "n" FROM "fwxm" WHERE "代码" = ?)";
// The lowest ID wins when several rows share a name, so a replacement touches that one row only.
constexpr auto kFirstOfName = R"(SELECT "ID" FROM "fwxm" WHERE "服务名称" = ? ORDER BY "ID" LIMIT 1)";
constexpr auto kAppend = R"(INSERT INTO "fwxm" ("代码", "服务名称", "价格", "服务类别", "提成金额1", "提成金额2",
 "提成金额3", "收费类别", "时间", "计时价格", "取舍时间") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";
// The eleven columns stand in the same order as in kAppend, so rowValues() serves both; the ID
// follows as the twelfth value.
constexpr auto kReplace = R"(UPDATE "fwxm" SET "代码" = ?, "服务名称" = ?, "价格" = ?, "服务类别" = ?,
 "提成金额1" = ?, "提成金额2" = ?, "提成金额3" = ?, "收费类别" = ?, "时间" = ?, "计时价格" = ?, "取舍时间" = ?
 WHERE "ID" = ?)";
constexpr auto kDelete = R"(DELETE FROM "fwxm" WHERE "ID" = ?)";
// A criterion bound as NULL is not ticked and matches every row (a text for the server, which
// cannot tell the type of a value only tested for NULL).
constexpr auto kList = R"(SELECT "ID" AS "rid", "代码", "服务名称", "服务类别", "价格", "收费类别", "时间", "计时价格",
 "取舍时间", "提成金额1", "提成金额2", "提成金额3" FROM "fwxm"
 WHERE (CAST(? AS TEXT) IS NULL OR "服务名称" = ?) AND (CAST(? AS TEXT) IS NULL OR "代码" = ?)
       AND (CAST(? AS TEXT) IS NULL OR "服务类别" = ?))";
constexpr auto kClasses = R"(SELECT "服务类别" FROM "fwlb" ORDER BY "rid")";

// An empty text binds as '' (a null one would bind NULL and match nothing).
QString bound(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool commissionOutside(double commission, double price)
{
    // Both ends are allowed: at a price of 50, commissions of 0 and 50 pass, while 60 and -1 are
    // refused.
    return belowZero(commission) || aboveAmount(commission, price);
}

// The order must match the columns of kAppend and kReplace. Both kinds of item write all the
// figures, and 价格 takes chargedPrice(), so a timed item at 80 stores 80 there as well as in 计时价格.
QVariantList rowValues(const ServiceItemInput& input)
{
    return {input.code.isEmpty() ? ServiceItemText::defaultCode : input.code,
            input.name,
            input.chargedPrice(),
            bound(input.serviceClass),
            input.commission1,
            input.commission2,
            input.commission3,
            input.timed ? ServiceCharging::byTime : ServiceCharging::perUse,
            input.minutes,
            input.timedPrice,
            input.rounding};
}

ServiceItemResult failed(const char* step, const QString& driverText)
{
    return {OperationOutcome::Failed, driverText, QString::fromLatin1(step)};
}

}  // namespace

QString ServiceItemText::deleteQuestion(const QString& name)
{
    return QStringLiteral("确定删除服务项目: ") + name + QStringLiteral(" ？ \n\r\n\r")
        + QStringLiteral(" 警告：删除后该服务项目的设置将不可恢复！  \n\r\n\r");
}

QString ServiceItemText::countText(int rows)
{
    return queryCountText(rows);
}

ServiceItemPlan checkServiceItem(const QSqlDatabase& main, const ServiceItemInput& input)
{
    // Comes first so that the comparisons below work on valid figures.
    if (!validAmounts({input.price, input.minutes, input.timedPrice, input.rounding, input.commission1,
                       input.commission2, input.commission3}))
        return {ServiceItemStep::Refused, databaseFailureText(AmountText::invalid), {}};
    const double price = input.chargedPrice();
    for (const double commission : {input.commission1, input.commission2, input.commission3})
        if (commissionOutside(commission, price))
            return {ServiceItemStep::Refused, ServiceItemText::commission, {}};
    if (input.name.isEmpty())
        return {ServiceItemStep::Refused, ServiceItemText::nameMissing, {}};
    // Counts the code as typed: an empty one is looked up as '', not as the default that
    // rowValues() stores.
    const Result<QVariant> codes = queryScalar(main, kCodeCount, "n", {bound(input.code)});
    if (!codes.ok())
        return {ServiceItemStep::Failed, codes.error, {}};
    if (codes.value.toInt() > 0)
        return {ServiceItemStep::Refused, ServiceItemText::codeTaken, {}};
    // Only a timed item needs these two; for a per-use item they may stay 0.
    if (input.timed) {
        if (!(input.minutes > 0))
            return {ServiceItemStep::Refused, ServiceItemText::minutesMissing, {}};
        if (!(input.rounding > 0))
            return {ServiceItemStep::Refused, ServiceItemText::roundingMissing, {}};
    }
    const Result<QVariant> named = queryScalar(main, kFirstOfName, "ID", {input.name});
    if (!named.ok())
        return {ServiceItemStep::Failed, named.error, {}};
    // A valid value means a row was found, and its ID travels in the plan so that the replacement
    // hits exactly that row.
    if (named.value.isValid())
        return {ServiceItemStep::AskReplace, QString(), named.value};
    return {ServiceItemStep::Append, QString(), {}};
}

// The plan is made and carried out in one call, so the caller needs no check of its own. Only the
// Append step leaves the switch; the others return inside it.
ServiceItemResult saveServiceItem(const QSqlDatabase& main, const ServiceItemInput& input, MessageService& messages)
{
    const ServiceItemPlan plan = checkServiceItem(main, input);
    switch (plan.step) {
    case ServiceItemStep::Refused:
        return {OperationOutcome::Refused, plan.text, QString()};
    case ServiceItemStep::Failed:
        return failed("service item check", plan.text);
    case ServiceItemStep::AskReplace: {
        if (messages.question(ServiceItemText::replaceQuestion) != MessageService::Yes)
            return {OperationOutcome::Declined, QString(), QString()};
        QVariantList values = rowValues(input);
        // Appended last, for the WHERE of kReplace.
        values << plan.replacedId;
        if (const SqlResult written = runSql(main, kReplace, values); !written.ok())
            return failed("service item replace", written.error);
        return {OperationOutcome::Committed, QString(), QString()};
    }
    case ServiceItemStep::Append:
        break;
    }
    // Reached only for a new item, as the replacement has returned above. The true in this result
    // and in the one for a successful append asks the caller to move to the last row.
    if (sameAmount(input.chargedPrice(), 0))
        return {OperationOutcome::Refused, ServiceItemText::priceZero, QString(), true};
    if (const SqlResult written = runSql(main, kAppend, rowValues(input)); !written.ok())
        return failed("service item append", written.error);
    return {OperationOutcome::Committed, QString(), QString(), true};
}

ServiceItemResult deleteServiceItem(const QSqlDatabase& main, const QVariant& id, const QString& name,
                                    MessageService& messages)
{
    if (!id.isValid())
        return {OperationOutcome::Refused, QString(), QString()};  // an empty table: nothing to ask
    if (messages.question(ServiceItemText::deleteQuestion(name)) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};
    if (const SqlResult deleted = runSql(main, kDelete, {id}); !deleted.ok())
        return failed("service item delete", deleted.error);
    return {OperationOutcome::Committed, QString(), QString()};
}

KeyedQuery serviceItemList()
{
    return {kList, QStringLiteral("\"代码\" ASC"), QStringLiteral("rid"), {}};
}

// Gives six values, two per criterion in the order name, code, class, because kList tests each for
// NULL and then compares it. With only the code "12" ticked they are NULL, NULL, "12", "12", NULL,
// NULL.
QVariantList serviceItemFilter(const ServiceItemFilter& filter)
{
    const auto value = [](const std::optional<QString>& text) {
        // An unticked criterion becomes NULL and drops out, while a ticked but empty one becomes
        // '' and matches only rows with an empty text.
        return text ? QVariant(bound(*text)) : QVariant();
    };
    QVariantList values;
    for (const auto* text : {&filter.name, &filter.code, &filter.serviceClass})
        values << value(*text) << value(*text);
    return values;
}

Result<QStringList> serviceClasses(const QSqlDatabase& main)
{
    return readTexts(runSql(main, kClasses), "服务类别");
}
