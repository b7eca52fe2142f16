/*
 * Recounts the sales of the dishes and stores them in the menu table. An inner function does the
 * reads and writes under one transaction and reports only success or failure; the public function
 * turns a failure into the user's message.
 */
#include "mgrdesk/dish_sales.h"

#include "platform/message_service.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QHash>
#include <array>
#include <utility>
#include <vector>

namespace {

using Sums = std::array<double, 3>;  // day, month, year

bool count(const QSqlDatabase& main, const QDate& today, const DishSalesProgress& progress)
{
    TransactionGuard guard(main);
    if (!guard.begun())
        return false;
    // The three texts are bound in the order of the ? marks: 5 March 2024 gives "2024-03-05",
    // "2024-03" and "2024", matching prefixes of 10, 7 and 4 characters.
    const auto sums = readRows(runSql(main, DishSalesSql::kSums,
                                      {today.toString(QStringLiteral("yyyy-MM-dd")),
                                       today.toString(QStringLiteral("yyyy-MM")), today.toString(QStringLiteral("yyyy"))}),
                               [](RowReader& row) {
                                   return std::pair{row.text("消费项目"),
                                                    Sums{row.number("day"), row.number("month"), row.number("year")}};
                               });
    if (!sums.ok())
        return false;
    QHash<QString, Sums> byItem;
    for (const auto& [item, itemSums] : sums.value)
        byItem.insert(item, itemSums);

    const auto dishes = readRows(runSql(main, DishSalesSql::kDishes),
                                 [](RowReader& row) { return std::pair{row.integer("rid"), row.text("名称")}; });
    if (!dishes.ok())
        return false;
    if (progress.started)
        progress.started(static_cast<int>(dishes.value.size()));

    for (const auto& [rid, name] : dishes.value) {
        // A dish without orders this year is absent from the map and gets zeros, which overwrite
        // the counts of an earlier run.
        const Sums s = byItem.value(name, Sums{0, 0, 0});
        if (!runSql(main, DishSalesSql::kWrite, {s[0], s[1], s[2], rid}).ok())
            return false;
        if (progress.step)
            progress.step();
    }
    return guard.commit();
}

}  // namespace

bool countDishSales(const QSqlDatabase& main, const QDate& today, MessageService& messages,
                    const DishSalesProgress& progress)
{
    // count has returned before the message appears, so its guard is already gone and no
    // transaction stays open while the user reads.
    if (count(main, today, progress))
        return true;
    messages.info(kDishSalesFailedText);
    return false;
}
