#pragma once
// The day's, month's and year's sales of each dish of the menu (cycp), summed from the
// catering orders (cyddk) whose 消费项目 is exactly the dish's 名称. All counts are written
// in one transaction: a failure leaves every dish as it was.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class MessageService;

namespace DishSalesSql {
// The year's orders by item, with the month's and the day's parts: the date prefixes nest,
// so a day in another month of the year counts for the year only.
inline constexpr auto kSums = R"(SELECT "消费项目",
       SUM(CASE WHEN substr("时间", 1, 10) = ? THEN "数量" ELSE 0 END) AS "day",
       SUM(CASE WHEN substr("时间", 1, 7) = ? THEN "数量" ELSE 0 END) AS "month",
       SUM("数量") AS "year"
FROM "cyddk" WHERE substr("时间", 1, 4) = ? GROUP BY "消费项目")";
inline constexpr auto kDishes = R"(SELECT "rid", "名称" FROM "cycp" ORDER BY "rid")";
inline constexpr auto kWrite = R"(UPDATE "cycp" SET "日销售量" = ?, "月销售量" = ?, "年销售量" = ? WHERE "rid" = ?)";
}  // namespace DishSalesSql

inline const QString kDishSalesFailedText = QStringLiteral("数据有错，统计失败，请重新统计！\n\r\n\r");

// Called with the number of dishes before the first, then once per dish counted.
struct DishSalesProgress {
    std::function<void(int dishes)> started;
    std::function<void()> step;
};

// Counts for today and writes the three columns of every dish. On failure nothing is
// written, the text above is shown and false returned.
bool countDishSales(const QSqlDatabase& main, const QDate& today, MessageService& messages,
                    const DishSalesProgress& progress = {});
