/*
 * Three QTimers drive lists of callbacks, run in the order they were added. The minute tick
 * advances its counter first and only then checks whether work may run. The minute and five-second
 * ticks share one reachability state, so an outage noticed by one also holds back the other.
 */
#include "platform/desk_timers.h"

#include "platform/desk_clock.h"
#include "platform/main_window_state.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"

DeskTimers::DeskTimers(MainWindowState& mainWindow, DeskClock& deskClock, const SystemClock& clock,
                       const MessageService& messages, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_deskClock(deskClock), m_clock(clock), m_messages(messages)
{
    m_minute.setInterval(60 * 1000);
    m_second.setInterval(1000);
    m_fiveSeconds.setInterval(5 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &DeskTimers::minuteTick);
    connect(&m_second, &QTimer::timeout, this, &DeskTimers::secondTick);
    connect(&m_fiveSeconds, &QTimer::timeout, this, &DeskTimers::fiveSecondTick);
}

void DeskTimers::startMinuteTimer()
{
    m_minute.start();
}

void DeskTimers::startSecondTimer()
{
    m_second.start();
}

void DeskTimers::minuteTick()
{
    // The cycle has eight values: "6" gives "7", and "7" gives "0".
    const int next = m_tickCounter == QLatin1String("7") ? 0 : m_tickCounter.toInt() + 1;
    m_tickCounter = QString::number(next);
    // Started once; restarting it would push its next tick back.
    if (next == 2 && !m_fiveSeconds.isActive())
        m_fiveSeconds.start();
    // The database is asked last, so a disabled window or an open message box costs no query and
    // leaves the away state as it was.
    if (!m_mainWindow.isEnabled() || m_messages.isShowing() || !databaseReachable())
        return;
    for (const Work& work : m_minuteWork)
        work();
}

void DeskTimers::secondTick()
{
    if (!m_mainWindow.isEnabled() || m_messages.isShowing())
        return;
    // Refreshed before the work, so callbacks that read the desk clock see this second's time.
    m_deskClock.refresh(m_clock.now());
    for (const Work& work : m_secondWork)
        work();
}

void DeskTimers::fiveSecondTick()
{
    if (m_messages.isShowing() || !databaseReachable())
        return;
    for (const Work& work : m_fiveSecondWork)
        work();
}

bool DeskTimers::databaseReachable()
{
    if (!m_reachable)
        return true;
    const QDateTime now = m_clock.now();
    // A clock set back asks at once rather than waiting for it to catch up.
    const qint64 since = m_lastAsked.isValid() ? m_lastAsked.msecsTo(now) : kAwayRecheckMs;
    // Ten seconds after a failed check this answers false without asking; at fifteen it asks
    // again.
    if (m_away && since >= 0 && since < kAwayRecheckMs)
        return false;
    // Holds the time taken before the call, so a slow answer counts toward the recheck interval.
    m_lastAsked = now;
    const bool reachable = m_reachable();
    if (!reachable && !m_away) {
        m_away = true;
        emit databaseAway();
    }
    if (reachable && m_away) {
        m_away = false;
        emit databaseBack();
    }
    return reachable;
}
