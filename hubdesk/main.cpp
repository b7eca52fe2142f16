// The launcher: one copy per user, the databases of the working folder (the data folder), the
// window with the six program buttons, and the nightly jobs' scheduler. A settings file that
// cannot be read starts the database tool and ends with code 0 before any window shows.

#include "hubdesk/hub_program.h"
#include "hubdesk/hub_start.h"
#include "hubdesk/hub_texts.h"
#include "platform/desk_application.h"
#include "platform/gui_message_service.h"
#include "platform/program_launcher.h"
#include "platform/system_clock.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareDeskApplication();
    // Hidden in the tray it has no window, and must go on running.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    RealSystemClock clock;
    GuiMessageService messages(HubText::title);
    ProcessLauncher launcher(QCoreApplication::applicationDirPath(), QDir::currentPath());
    HubStart start({QDir::currentPath(), {}, {}}, clock, messages, launcher);
    switch (start.begin()) {
    case HubStart::Begin::AlreadyRunning:
    case HubStart::Begin::DatabaseFailed:
        return 0;
    case HubStart::Begin::Started:
        break;
    }
    HubProgram program(start, clock, messages, launcher);
    program.show();
    return app.exec();
}
