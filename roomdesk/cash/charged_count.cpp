/*
 * Picks the counting rule by billing mode and loads the base data both rules need;
 * loadChargedCountBase has to succeed before ChargedCount has figures to work with.
 */
#include "roomdesk/cash/charged_count.h"

#include "roomdesk/core/stay_fee_loader.h"
#include "schema/vocabulary.h"

#include <algorithm>

double ChargedCount(const QString& billingMode, const DateTimeText::WallClock& checkIn,
                    const DateTimeText::WallClock& checkOut, const ChargedCountBase& base)
{
    if (billingMode == BillingMode::byHour) {
        const double hours = AuditDayRule::hourCount(AuditDayRule::seconds(checkIn), AuditDayRule::seconds(checkOut),
                                                     base.hours.roundingHours);
        // With a minimum of 3, a stay counted as 2 hours gives 3.
        return std::max(hours, base.hours.minimumHours);
    }
    if (billingMode == BillingMode::byDay)
        return StayFeeRule::dayCount(checkIn, checkOut, base.days);
    return 0;
}

Result<ChargedCountBase> loadChargedCountBase(const QSqlDatabase& main)
{
    // The first failed read ends the loading, so a half-filled base is not returned.
    const Result<AuditBase> hours = BusinessAudit::readBase(main);
    if (!hours.ok())
        return Result<ChargedCountBase>::failure(hours.error);
    const Result<StayFeeBase> days = loadStayFeeBase(main);
    if (!days.ok())
        return Result<ChargedCountBase>::failure(days.error);
    return {ChargedCountBase{hours.value, days.value}, QString()};
}
