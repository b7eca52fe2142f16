#pragma once
// A small program's main, the same for each: the application, its message box under the
// program's title, the start (single-instance guard and databases), then the program with its
// windows registered and its main window shown after the login.

#include "platform/desk_application.h"
#include "platform/gui_message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "roomdesk/access/module_start.h"

#include <QApplication>
#include <QDir>

template <typename MainWindow>
int runModuleProgram(int argc, char** argv, const LoginPolicy& policy, void (*registerWindows)(ModuleServices&))
{
    QApplication app(argc, argv);
    prepareDeskApplication();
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
    registerWindows(program.services());
    MainWindow mainWindow(program.services());
    program.setMainWindow(mainWindow);
    program.start();
    return app.exec();
}
