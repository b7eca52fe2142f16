/*
 * Gives the local time cut to the whole second: 14:07:09.734 becomes 14:07:09.000.
 */
#include "platform/system_clock.h"

QDateTime RealSystemClock::now() const
{
    const QDateTime current = QDateTime::currentDateTime();
    return QDateTime(current.date(), QTime(current.time().hour(), current.time().minute(),
                                           current.time().second()));
}
