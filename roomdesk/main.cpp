// The front-desk program: one copy per user, the databases of the working folder, the cover
// and the login; the main window takes over after the first login. The desk builds the
// services every window takes, each folder registers its windows, and the login starts.

#include "platform/desk_application.h"
#include "platform/gui_message_service.h"
#include "platform/single_instance.h"
#include "platform/system_clock.h"
#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkout/checkout_windows.h"
#include "roomdesk/desk/desk_program.h"
#include "roomdesk/desk/desk_start.h"
#include "roomdesk/desk/desk_windows.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "roomdesk/reports/reports_windows.h"
#include "roomdesk/settings/settings_windows.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareDeskApplication();
    RealSystemClock clock;
    GuiMessageService messages(DeskStartText::applicationTitle);
    DeskStart start({QDir::currentPath(), SingleInstanceGuard::nameFor(QStringLiteral("roomdesk")), {}, {}},
                    clock, messages);
    switch (start.begin()) {
    case DeskStart::Begin::AlreadyRunning:
        return 0;
    case DeskStart::Begin::DatabaseFailed:
        return 1;
    case DeskStart::Begin::Started:
        break;
    }

    DeskProgram desk(start, clock, messages);
    registerDeskWindows(desk.commands(), desk.services());
    registerSettingsWindows(desk.commands(), desk.services());
    registerCheckinWindows(desk.commands(), desk.services());
    registerCheckoutWindows(desk.commands(), desk.services());
    registerInhouseWindows(desk.commands(), desk.services());
    registerCashWindows(desk.commands(), desk.services());
    registerReportsWindows(desk.commands(), desk.services());

    desk.start();
    return app.exec();
}
