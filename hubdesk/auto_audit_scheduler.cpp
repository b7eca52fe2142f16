/*
 * Turns clock ticks into job runs by comparing each job's due second with the window since the
 * previous tick. Times are compared as one count of seconds, day * 86400 + second, so a window may
 * cross midnight.
 */
#include "hubdesk/auto_audit_scheduler.h"

#include "platform/system_clock.h"

namespace {

qint64 secondsOf(const DateTimeText::WallClock& value)
{
    return value.day * 86400 + value.second;
}

}  // namespace

AutoAuditScheduler::AutoAuditScheduler(const SystemClock& clock, const QDateTime& start, QObject* parent)
    : QObject(parent), m_clock(clock), m_last(DateTimeText::wallClock(start))
{
    m_timer2.setInterval(1000);
    connect(&m_timer2, &QTimer::timeout, this, [this] { tick(m_clock.now()); });
}

void AutoAuditScheduler::addJob(Job job)
{
    m_jobs.push_back({std::move(job), std::nullopt});
}

void AutoAuditScheduler::tick(const QDateTime& now)
{
    if (m_running)
        return;
    const DateTimeText::WallClock last = m_last;
    const DateTimeText::WallClock current = DateTimeText::wallClock(now);
    // Moved before the comparison, so after a clock set back the next window starts from the
    // earlier time.
    m_last = current;
    if (secondsOf(current) <= secondsOf(last))
        return;

    m_running = true;
    for (Scheduled& scheduled : m_jobs) {
        const std::optional<QTime> time = scheduled.job.timeOfDay();
        if (!time || !time->isValid())
            continue;
        const int second = time->msecsSinceStartOfDay() / 1000;
        // From 23:59:58 to 00:00:03, a job at 00:00:00 is due on the second date, not the first.
        // Within one day both dates are equal, and lastDone stops a second run.
        for (const qint64 day : {last.day, current.day}) {
            const qint64 due = day * 86400 + second;
            const QDate date = QDate::fromJulianDay(day);
            if (due <= secondsOf(last) || due > secondsOf(current) || scheduled.lastDone == date)
                continue;
            scheduled.lastDone = date;
            scheduled.job.run(QDateTime(date, *time));
        }
    }
    m_running = false;
}
