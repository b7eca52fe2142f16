#include "mgrdesk/dish_sales.h"

#include "platform/message_service.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QHash>
#include <QSqlQuery>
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
    SqlResult sums = runSql(main, DishSalesSql::kSums,
                            {today.toString(QStringLiteral("yyyy-MM-dd")), today.toString(QStringLiteral("yyyy-MM")),
                             today.toString(QStringLiteral("yyyy"))});
    if (!sums.ok())
        return false;
    QHash<QString, Sums> byItem;
    while (sums.query.next())
        byItem.insert(sums.query.value(0).toString(),
                      {sums.query.value(1).toDouble(), sums.query.value(2).toDouble(), sums.query.value(3).toDouble()});

    SqlResult dishes = runSql(main, DishSalesSql::kDishes);
    if (!dishes.ok())
        return false;
    std::vector<std::pair<qint64, QString>> list;
    while (dishes.query.next())
        list.emplace_back(dishes.query.value(0).toLongLong(), dishes.query.value(1).toString());
    if (progress.started)
        progress.started(static_cast<int>(list.size()));

    for (const auto& [rid, name] : list) {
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
    if (count(main, today, progress))
        return true;
    messages.info(kDishSalesFailedText);
    return false;
}
