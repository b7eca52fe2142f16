// Runs a small program's start with the plain box replaced by printing, for the tests that
// start two copies. Prints, one per line:
//   the refusal text itself, when another copy runs (then ends);
//   "login shown" when the login window appears;  "raise" for each raise request;
//   "logged in" after the login as admin (mode "login"); with mode "leave" the login's exit
//   button is pressed and the program ends.
// usage: module_start_probe <mgrdesk|memberdesk|staffdesk> <instance name> <data folder> [login|leave]

#include "platform/system_clock.h"
#include "roomdesk/access/module_login_dialog.h"
#include "roomdesk/access/module_start.h"
#include "tests/support/printed_messages.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>

namespace {

const LoginPolicy* policyOf(const QString& program)
{
    for (const LoginPolicy* policy :
         {&LoginPolicies::mgrDesk(), &LoginPolicies::memberDesk(), &LoginPolicies::staffDesk()})
        if (policy->program == program)
            return policy;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const LoginPolicy* policy = args.size() == 4 || args.size() == 5 ? policyOf(args[1]) : nullptr;
    const QString mode = args.value(4);
    if (!policy) {
        std::fputs("usage: module_start_probe <mgrdesk|memberdesk|staffdesk> <instance name> <data folder> "
                   "[login|leave]\n",
                   stderr);
        return 2;
    }
    RealSystemClock clock;
    PrintedMessages messages;
    ModuleStart start(*policy, {args[3], args[2], print, {}}, clock, messages);
    switch (start.begin()) {
    case ModuleStart::Begin::AlreadyRunning:
        return 0;
    case ModuleStart::Begin::DatabaseFailed:
        return 1;
    case ModuleStart::Begin::Started:
        break;
    }
    if (start.guard())
        QObject::connect(start.guard(), &SingleInstanceGuard::raiseRequested, [] { print(QStringLiteral("raise\n")); });
    start.showLogin();
    if (start.loginDialog()->isVisible())
        print(QStringLiteral("login shown\n"));
    if (mode == QLatin1String("login")
        && start.attemptLogin(LoginPath::Enter, QStringLiteral("admin"), QStringLiteral("794")).outcome
               == LoginOutcome::LoggedIn
        && !start.loginDialog()->isVisible())
        print(QStringLiteral("logged in\n"));
    if (mode == QLatin1String("leave"))
        QMetaObject::invokeMethod(start.loginDialog()->exitButton(), &QPushButton::click, Qt::QueuedConnection);
    return app.exec();
}
