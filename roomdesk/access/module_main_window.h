#pragma once
// Base of a small program's main window: a plain widget (not hosted) whose controls follow
// MainWindowState::enabledChanged, never QWidget::setEnabled on the window itself. Buttons
// that open a window come from a table of caption and window id: each is enabled only while
// the main window is and the id is registered with the host (a window not built yet leaves
// its button disabled), and opens through WindowHost::open(id). A window's own condition
// (staffdesk's current operator) may disable its button further.

#include "roomdesk/access/module_services.h"

#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

// One opener of a main window: its object name, caption and the window id it opens.
struct WindowOpener {
    const char* name;
    QString caption;
    QString windowId;
};

class ModuleMainWindow : public QWidget {
    Q_OBJECT
public:
    explicit ModuleMainWindow(ModuleServices& services, QWidget* parent = nullptr);

    ModuleServices& services() { return m_services; }

protected:
    // A button that opens opener.windowId; condition: the window's own (empty: always); open:
    // what the click does instead of WindowHost::open (a window handed its context first).
    QPushButton* openerButton(const WindowOpener& opener, std::function<bool()> condition = {},
                              std::function<void()> open = {});
    // A control enabled with the main window, by its own rule (empty: always).
    void followMainWindow(QWidget* control, std::function<bool()> condition = {});
    // Applies the enabled state again: after the window's own conditions changed.
    void refreshControls();

private:
    struct Follower {
        QWidget* control;
        std::function<bool()> condition;
    };
    ModuleServices& m_services;
    std::vector<Follower> m_followers;
};
