#pragma once
// The charged count of a settled room between its check-in I and check-out O: hours for an
// hourly room (the audit's hour count, raised to 最低时数, with no day window), days for a day
// room (the running fee's day count with O as "now", no fee), 0 for any other billing mode.
// The time adjustments store it as 系统计时 and 在住时间; no money follows from it.

#include "roomdesk/core/business_audit.h"
#include "roomdesk/core/stay_fee_rule.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>

struct ChargedCountBase {
    AuditBase hours;    // 取舍时数, 最低时数
    StayFeeBase days;   // 时间一 .. 时间三, 计费天数
};

double ChargedCount(const QString& billingMode, const DateTimeText::WallClock& checkIn,
                    const DateTimeText::WallClock& checkOut, const ChargedCountBase& base);

// Both from the base-data row (ywdbh); a missing row is an error.
Result<ChargedCountBase> loadChargedCountBase(const QSqlDatabase& main);
