// staffdesk: the operators, their levels and rights. No single-instance guard: any number of
// copies may run.

#include "platform/desk_application.h"
#include "platform/gui_message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "roomdesk/access/module_start.h"
#include "staffdesk/staff_desk_main_window.h"
#include "staffdesk/staffdesk_windows.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareDeskApplication();
    const LoginPolicy& policy = LoginPolicies::staffDesk();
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
    registerStaffDeskWindows(program.services());
    StaffDeskMainWindow mainWindow(program.services());
    program.setMainWindow(mainWindow);
    program.start();
    return app.exec();
}
