// memberdesk: the member cards, their types and value changes. One copy per user.

#include "memberdesk/member_desk_main_window.h"
#include "memberdesk/memberdesk_windows.h"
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
    const LoginPolicy& policy = LoginPolicies::memberDesk();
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
    registerMemberDeskWindows(program.services());
    MemberDeskMainWindow mainWindow(program.services());
    program.setMainWindow(mainWindow);
    program.start();
    return app.exec();
}
