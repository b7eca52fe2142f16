/*
 * Rounds money and whole numbers through roundHalfEven, scaling before and after where decimals
 * are kept; only the SQL builder leaves the rounding to the database.
 */
#include "schema/rounding.h"

#include <cfenv>
#include <cmath>

double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode; make sure it is to-nearest-even.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return rounded == 0.0 ? 0.0 : rounded;  // never -0
}

qint64 roundHalfEvenToInteger(double value)
{
    // The value must lie within qint64's range, since the cast is undefined beyond it.
    return static_cast<qint64>(roundHalfEven(value));
}

double roundMoney(double value)
{
    return roundHalfEven(value * 1e9) / 1e9;
}

QString roundedMoneySql(const char* expression)
{
    return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), 9) AS DOUBLE PRECISION)").arg(QString::fromUtf8(expression));
}

QVariant integerValue(double value)
{
    return QVariant::fromValue<qint64>(roundHalfEvenToInteger(value));
}

double roundToFen(double value)
{
    // 0.125 becomes 12.5, then 12, giving 0.12; 0.375 becomes 37.5, then 38, giving 0.38.
    return roundHalfEven(roundMoney(value) * 100.0) / 100.0;
}
