// mgrdesk: the manager's statistics, targets and stock. One copy per user; the login of the
// small programs with the stock right; the main window "经理查询" after it.

#include "mgrdesk/mgr_desk_main_window.h"
#include "mgrdesk/mgrdesk_windows.h"
#include "platform/desk_application.h"
#include "platform/gui_message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "roomdesk/access/module_start.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareDeskApplication();
    const LoginPolicy& policy = LoginPolicies::mgrDesk();
    RealSystemClock clock;
    GuiMessageService messages(policy.title);
    ModuleStart start(policy, {QDir::currentPath(), {}, {}, {}}, clock, messages);
    switch (start.begin()) {
    case ModuleStart::Begin::AlreadyRunning:
        return 0;
    case ModuleStart::Begin::DatabaseFailed:
        return 1;
    case ModuleStart::Begin::Started:
        break;
    }
    ModuleProgram program(start, clock, messages);
    registerMgrDeskWindows(program.services());
    MgrDeskMainWindow mainWindow(program.services());
    program.setMainWindow(mainWindow);
    program.start();
    return app.exec();
}
