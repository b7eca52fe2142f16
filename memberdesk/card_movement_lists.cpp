/*
 * Supplies the queries for the three movement lists and the values bound to them. One filter text
 * serves all three, so a value list from any of the functions below fits any of the queries, and
 * changing the selection needs new values but no new SQL.
 */
#include "memberdesk/card_movement_lists.h"

namespace {

// The mode (0 all, 1 date-time span, 2 card) and its values are bound.
#define MOVEMENT_FILTER                                                                          \
    R"( WHERE ? = 0 OR (? = 1 AND "时间" >= ? AND "时间" <= ?) OR (? = 2 AND "会员卡号" = ?))"

constexpr auto kStoredValueMovements =
    R"(SELECT "rid", "会员卡号", "事项", "充值金额", "原有金额", "充后金额", "时间", "操作员", "业务单号" FROM "czjl")"
    MOVEMENT_FILTER;
constexpr auto kPointsMovements =
    R"(SELECT "rid", "会员卡号", "事项", "积分", "时间", "操作员", "业务单号" FROM "jfbdjl")" MOVEMENT_FILTER;
constexpr auto kUseCountMovements =
    R"(SELECT "rid", "会员卡号", "事项", "金额", "原有次数", "增减次数", "充后次数", "时间", "操作员" FROM "ccjl")"
    MOVEMENT_FILTER;

#undef MOVEMENT_FILTER

// The numbers are written out in the filter's SQL and must stay equal to it.
enum Mode { All = 0, Span = 1, Card = 2 };

// Six values in the order of the filter's placeholders. The mode appears three times because each
// branch tests it again; values of the branches not chosen are bound but have no effect.
QVariantList filter(Mode mode, const QString& from, const QString& to, const QString& number)
{
    return {int(mode), int(mode), from, to, int(mode), number};
}

}  // namespace

LedgerQuery movementList(MovementKind kind)
{
    switch (kind) {
    case MovementKind::StoredValue:
        return {kStoredValueMovements, std::nullopt, QStringLiteral("rid"), {}};
    case MovementKind::Points:
        return {kPointsMovements, std::nullopt, QStringLiteral("rid"), {}};
    case MovementKind::UseCounts:
        break;
    }
    return {kUseCountMovements, std::nullopt, QStringLiteral("rid"), {}};
}

QVariantList allMovements()
{
    return filter(All, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));
}

// Both ends are included and compared as text in ISO order. One day, 2024-03-05, gives 2024-03-05
// 00:00:01 to 2024-03-05 23:59:59, so a row stamped exactly 00:00:00 falls outside.
QVariantList movementsBetween(const QDate& from, const QDate& to)
{
    return filter(Span, from.toString(Qt::ISODate) + QStringLiteral(" 00:00:01"),
                  to.toString(Qt::ISODate) + QStringLiteral(" 23:59:59"), QStringLiteral(""));
}

QVariantList movementsOfCard(const QString& number)
{
    // A null string could be bound as SQL NULL, which equals nothing; an empty one still matches
    // rows whose card number is empty.
    return filter(Card, QStringLiteral(""), QStringLiteral(""), number.isNull() ? QStringLiteral("") : number);
}
