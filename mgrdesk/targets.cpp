/*
 * Keeps the four targets in one table row and works out how far the takings of the current month
 * and year have reached them. TargetStore reads and writes through firstTargetRow, so both work on
 * the same row. completionStats sums the rooms and the catering in one query each and passes each
 * sum with its target to completion, which does the arithmetic; the text methods of Completion
 * turn the result into captions.
 */
#include "mgrdesk/targets.h"

#include "platform/text_format.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kFirstTargets = R"(SELECT "rid", "客房月度任务", "客房年度任务", "餐饮月度任务", "餐饮年度任务"
 FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kUpdateTargets = R"(UPDATE "sjk" SET "客房月度任务" = ?, "客房年度任务" = ?, "餐饮月度任务" = ?,
 "餐饮年度任务" = ? WHERE "rid" = ?)";

// Trunc of a quotient, a whole number within rounding noise taken as that number (either side).
double truncQuotient(double q)
{
    const double whole = std::round(q);
    // The tolerance is at least 1e-9 and grows with the quotient. A division that ends at
    // 9999.999999999998 counts as 10000 and gives 100 %, where a plain trunc would give 9999 and
    // 99.99 %.
    if (std::abs(q - whole) <= 1e-9 * std::max(1.0, std::abs(q)))
        return whole;
    return std::trunc(q);
}

}  // namespace

// A QSqlDatabase is a handle, so the stored copy works on the caller's connection.
TargetStore::TargetStore(QSqlDatabase targets) : m_targets(std::move(targets)) {}

namespace {

struct TargetRow {
    // Kept as read, to be bound unchanged in the UPDATE.
    QVariant rid;
    Targets targets;
};

// There are three results: a failure, success without a row for an empty table, and the row.
// Callers must test ok before they look at the optional.
Result<std::optional<TargetRow>> firstTargetRow(const QSqlDatabase& targets)
{
    return readFirstRow(runSql(targets, kFirstTargets), [](RowReader& row) {
        return TargetRow{row.value("rid"),
                         {row.number("客房月度任务"), row.number("客房年度任务"), row.number("餐饮月度任务"),
                          row.number("餐饮年度任务")}};
    });
}

}  // namespace

Result<Targets> TargetStore::read() const
{
    const auto first = firstTargetRow(m_targets);
    if (!first.ok())
        return Result<Targets>::failure(first.error);
    return {first.value ? first.value->targets : Targets{}, {}};
}

QString TargetStore::save(const Targets& targets) const
{
    // Checked before the table is read, so a refused target costs no query.
    if (!validAmounts({targets.roomMonth, targets.roomYear, targets.cateringMonth, targets.cateringYear}))
        return AmountText::invalid;
    const auto first = firstTargetRow(m_targets);
    if (!first.ok())
        return first.error;
    // The row's own rid is the key of the UPDATE, so other rows, if there are some, stay as they
    // are. The insert below is reached only when the table was read and found empty.
    if (first.value) {
        return runSql(m_targets, kUpdateTargets,
                      {targets.roomMonth, targets.roomYear, targets.cateringMonth, targets.cateringYear,
                       first.value->rid})
            .error;
    }
    return insertRow(m_targets, DbFile::Targets, QStringLiteral("sjk"),
                     {{QStringLiteral("客房月度任务"), targets.roomMonth},
                      {QStringLiteral("客房年度任务"), targets.roomYear},
                      {QStringLiteral("餐饮月度任务"), targets.cateringMonth},
                      {QStringLiteral("餐饮年度任务"), targets.cateringYear}})
        .error;
}

QString Completion::takingsText(bool year) const
{
    return (year ? QStringLiteral("本年当前完成：") : QStringLiteral("本月当前完成："))
        + numberText(takings) + QStringLiteral("   元               ");
}

QString Completion::percentText() const
{
    return QStringLiteral("进度： ") + numberText(percent) + QStringLiteral(" %               ");
}

Completion completion(double takings, double targetTenThousands)
{
    Completion result{takings, 0, 0};
    // A target of 0 or less: the takings alone, an empty bar.
    if (targetTenThousands <= 0)
        return result;
    // Takings are in 元 and the target in 万元, so the factor 10000 cancels against 100 for percent
    // and 100 for two decimals: the bare quotient is the percentage in hundredths. Takings of
    // 123456 against a target of 50 give 2469.12, cut to 2469, which is 24.69 %.
    result.percent = truncQuotient(takings / targetTenThousands) / 100;
    // The clamp comes before the cast, as converting a double too large for int is undefined.
    // 24.69 gives 24, 130.5 gives 100, and negative takings give 0.
    result.bar = static_cast<int>(std::clamp(std::trunc(result.percent), 0.0, 100.0));
    return result;
}

Result<CompletionStats> completionStats(const QSqlDatabase& main, const QDate& today, const Targets& targets)
{
    const int year = today.year();
    // Two digits, because the SQL compares it with two characters of the stored date: March is 03.
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);

    // The takings of the year and of its current month.
    auto takings = [](RowReader& row) { return std::pair{row.number("year"), row.number("month")}; };
    // The month is bound first because its placeholder stands in the SELECT list, ahead of the two
    // bounds in WHERE.
    const auto rooms = readFirstRow(runSql(main, CompletionSql::kRoomYear,
                                           {month, first.toString(QLatin1String(DateTimeText::kDateFormat)),
                                            last.toString(QLatin1String(DateTimeText::kDateFormat))}),
                                    takings);
    if (!rooms.ok())
        return Result<CompletionStats>::failure(rooms.error);
    // The upper bound is 1 January of the next year and is itself excluded; the rooms' query
    // instead includes its last day, 31 December.
    const auto catering = readFirstRow(runSql(main, CompletionSql::kCateringYear,
                                              {month, DateTimeText::dateOnly(first),
                                               DateTimeText::dateOnly(first.addYears(1))}),
                                       takings);
    if (!catering.ok())
        return Result<CompletionStats>::failure(catering.error);

    CompletionStats stats;
    // Sums without GROUP BY yield a row even when nothing matches, and COALESCE makes them 0.
    // Without a row the zeros of Completion would stand.
    if (rooms.value) {
        stats.roomYear = completion(rooms.value->first, targets.roomYear);
        // The pair holds the year first and the month second, in the order the takings lambda
        // builds it.
        stats.roomMonth = completion(rooms.value->second, targets.roomMonth);
    }
    if (catering.value) {
        stats.cateringYear = completion(catering.value->first, targets.cateringYear);
        stats.cateringMonth = completion(catering.value->second, targets.cateringMonth);
    }
    return {stats, {}};
}
