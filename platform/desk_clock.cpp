/*
 * Keeps the moment as two texts that now() joins and parses back, so text that does not parse
 * gives an invalid QDateTime.
 */
#include "platform/desk_clock.h"

#include "schema/date_time_text.h"

void DeskClock::refresh(const QDateTime& systemNow)
{
    m_date = systemNow.date().toString(QLatin1String(DateTimeText::kDateFormat));
    m_time = systemNow.time().toString(QLatin1String(DateTimeText::kTimeFormat));
}

QString DeskClock::text() const
{
    return m_date + QLatin1Char(' ') + m_time;
}

QDateTime DeskClock::now() const
{
    return DateTimeText::parse(text()).value_or(QDateTime());
}
