/*
 * Opens and closes windows while keeping whatever opened them disabled. A key leads to an instance
 * built on demand; opening it records its opener in m_openers, which is both the test for "open"
 * and the way close finds whom to unblock. While a window's show logic runs it stands in m_showing
 * instead, so a close asked for there is only noted, and open finishes it once the show logic
 * returns.
 */
#include "platform/window_host.h"

#include <QWidget>
#include <QWindow>

WindowHost::WindowHost(MainWindowState& mainWindow) : m_mainWindow(mainWindow) {}

WindowHost::~WindowHost()
{
    // Emptied before the windows are destroyed: a close call from a window's destructor then finds
    // no opener and returns.
    m_openers.clear();
    m_windows.clear();
}

void WindowHost::setMainWidget(QWidget* widget)
{
    m_mainWidget = widget;
}

void WindowHost::registerWindow(const QString& key, Factory factory)
{
    m_windows[key] = Entry{std::move(factory), nullptr};
}

bool WindowHost::isRegistered(const QString& key) const
{
    return m_windows.count(key) > 0;
}

QStringList WindowHost::keys() const
{
    QStringList keys;
    for (const auto& [key, entry] : m_windows)
        keys << key;
    return keys;
}

HostedWindow* WindowHost::window(const QString& key)
{
    const auto found = m_windows.find(key);
    if (found == m_windows.end())
        return nullptr;
    Entry& entry = found->second;
    // The factory runs only while there is no instance, so later calls return the same window; a
    // factory that gave nullptr is asked again next time.
    if (!entry.instance && entry.factory)
        entry.instance = entry.factory();
    return entry.instance.get();
}

bool WindowHost::open(const QString& key, HostedWindow* opener)
{
    HostedWindow* target = window(key);
    if (!target)
        return false;
    open(*target, opener);
    return true;
}

void WindowHost::open(HostedWindow& window, HostedWindow* opener)
{
    if (isOpen(window)) {
        window.makeVisible();
        return;
    }
    m_showing[&window] = false;
    window.showLogic();
    // True when the show logic called close on its own window; m_openers has no entry yet, so
    // there is no opener to unblock.
    const bool closedWhileShowing = m_showing[&window];
    m_showing.erase(&window);
    if (closedWhileShowing) {
        window.closeLogic();
        return;
    }
    m_openers[&window] = opener;
    block(opener);
    // Before makeVisible, because setWindowFlags hides the widget it changes.
    keepAboveOpener(window, opener);
    window.makeVisible();
}

void WindowHost::close(HostedWindow& window)
{
    if (const auto showing = m_showing.find(&window); showing != m_showing.end()) {
        showing->second = true;
        return;
    }
    const auto found = m_openers.find(&window);
    if (found == m_openers.end())
        return;
    HostedWindow* opener = found->second;
    window.closeLogic();
    m_openers.erase(&window);
    window.makeHidden();
    unblock(opener);
}

bool WindowHost::isOpen(const HostedWindow& window) const
{
    return m_openers.count(&window) > 0;
}

void WindowHost::block(HostedWindow* opener)
{
    if (!opener) {
        m_mainWindow.lock(MainWindowState::Lock::OpenWindow);
        return;
    }
    // Only the first window disables the opener and only the last one enables it: with two open
    // the count goes 1, 2, then 1, 0 as they close, and setBlocked is called at the first 1 and at
    // 0.
    if (m_blocks[opener]++ == 0)
        opener->setBlocked(true);
}

void WindowHost::unblock(HostedWindow* opener)
{
    if (!opener) {
        m_mainWindow.unlock(MainWindowState::Lock::OpenWindow);
        return;
    }
    auto found = m_blocks.find(opener);
    if (found == m_blocks.end())
        return;
    if (--found->second == 0) {
        m_blocks.erase(found);
        opener->setBlocked(false);
    }
}

void WindowHost::keepAboveOpener(HostedWindow& window, HostedWindow* opener)
{
    QWidget* shown = window.shownWidget();
    QWidget* below = opener ? opener->shownWidget() : m_mainWidget.data();
    if (!shown || !below || !shown->isWindow())
        return;
    below = below->window();
    // Window managers read the transient hint of dialog-type windows only (Qt sets it on X11
    // for those alone): a plain window becomes one, keeping its other flags.
    if (shown->windowType() == Qt::Window)
        shown->setWindowFlags((shown->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Set at every opening: a window whose native window was made again has lost it.
    shown->winId();
    // winId() creates the native window; without it windowHandle() may be null.
    below->winId();
    if (shown->windowHandle() && below->windowHandle())
        shown->windowHandle()->setTransientParent(below->windowHandle());
}
