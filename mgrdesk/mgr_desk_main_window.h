#pragma once
// mgrdesk's main window "经理查询": the six openers of the manager's windows in a group box,
// "关闭" (which ends the program) and the 库房 menu of the stock windows. Every opener and
// menu item is enabled only while its window is registered (mgrdesk_windows.cpp).

#include "roomdesk/access/module_main_window.h"

#include <vector>

class QAction;
class QMenuBar;

class MgrDeskMainWindow : public ModuleMainWindow {
    Q_OBJECT
public:
    explicit MgrDeskMainWindow(ModuleServices& services, QWidget* parent = nullptr);

    QMenuBar* menuBar() const { return m_menuBar; }

protected:
    // Windows registered after the construction count from the showing on.
    void showEvent(QShowEvent* event) override;

private:
    void refreshMenu();

    QMenuBar* m_menuBar;
    // Each stock item with the window id it opens.
    std::vector<std::pair<QAction*, QString>> m_stockItems;
};
