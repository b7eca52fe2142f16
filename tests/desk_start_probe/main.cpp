// Runs the front desk's start with the refusal box replaced by printing, for the tests that
// start two copies and for the start-up benchmark. Prints, one per line:
//   the refusal text itself, when another copy runs (then ends);
//   "login shown" when the login window appears;  "raise" for each raise request.
// usage: desk_start_probe <instance name> <data folder>

#include "platform/system_clock.h"
#include "roomdesk/access/login_dialog.h"
#include "roomdesk/desk/desk_start.h"
#include "tests/support/printed_messages.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: desk_start_probe <instance name> <data folder>\n", stderr);
        return 2;
    }
    RealSystemClock clock;
    PrintedMessages messages;
    DeskStart start({args[2], args[1], print, {}}, clock, messages);
    switch (start.begin()) {
    case DeskStart::Begin::AlreadyRunning:
        return 0;
    case DeskStart::Begin::DatabaseFailed:
        return 1;
    case DeskStart::Begin::Started:
        break;
    }
    QObject::connect(&start.guard(), &SingleInstanceGuard::raiseRequested, [] { print(QStringLiteral("raise\n")); });
    start.showLogin();
    QObject::connect(start.loginDialog(), &LoginDialog::shown, [] { print(QStringLiteral("login shown\n")); });
    if (start.loginDialog()->isVisible())
        print(QStringLiteral("login shown\n"));
    return app.exec();
}
