/*
 * Keeps a counted lock for open windows beside an on/off lock for login; lock and unlock sample
 * the enabled state before they act, so that changed emits only when it really flips.
 */
#include "platform/main_window_state.h"

MainWindowState::MainWindowState(QObject* parent) : QObject(parent) {}

void MainWindowState::setVisible(bool visible)
{
    m_visible = visible;
}

bool MainWindowState::isLocked(Lock reason) const
{
    return reason == Lock::OpenWindow ? m_openWindows > 0 : m_login;
}

void MainWindowState::lock(Lock reason)
{
    const bool wasEnabled = isEnabled();
    if (reason == Lock::OpenWindow)
        ++m_openWindows;
    else
        m_login = true;
    changed(wasEnabled);
}

void MainWindowState::unlock(Lock reason)
{
    const bool wasEnabled = isEnabled();
    if (reason == Lock::OpenWindow) {
        if (m_openWindows > 0)
            --m_openWindows;
    } else {
        m_login = false;
    }
    changed(wasEnabled);
}

void MainWindowState::changed(bool wasEnabled)
{
    // A second open window takes the count from 1 to 2 and emits nothing.
    if (isEnabled() != wasEnabled)
        emit enabledChanged(isEnabled());
}
