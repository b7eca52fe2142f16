/*
 * Keeps a list of controls, each with an optional condition, and sets their enabled state together
 * whenever the main window's state changes or a control is added.
 */
#include "roomdesk/access/module_main_window.h"

#include "platform/form_widgets.h"

#include <QPushButton>

ModuleMainWindow::ModuleMainWindow(ModuleServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    connect(&services.host.mainWindow(), &MainWindowState::enabledChanged, this, [this] { refreshControls(); });
}

QPushButton* ModuleMainWindow::openerButton(const WindowOpener& opener, std::function<bool()> condition,
                                            std::function<void()> open)
{
    WindowHost& host = m_services.host;
    const QString id = opener.windowId;
    if (!open)
        open = [&host, id] { host.open(id); };
    QPushButton* button = rowButton(this, {opener.name, opener.caption, std::move(open)});
    // The id is copied because the opener may be gone by the time the rule runs; an unregistered
    // id skips the window's own condition.
    followMainWindow(button, [&host, id, condition = std::move(condition)] {
        return host.isRegistered(id) && (!condition || condition());
    });
    return button;
}

void ModuleMainWindow::followMainWindow(QWidget* control, std::function<bool()> condition)
{
    // Entries are never removed, so a control must live as long as this window refreshes.
    m_followers.push_back({control, std::move(condition)});
    refreshControls();
}

void ModuleMainWindow::refreshControls()
{
    const bool enabled = m_services.host.mainWindow().isEnabled();
    for (const Follower& follower : m_followers)
        follower.control->setEnabled(enabled && (!follower.condition || follower.condition()));
}
