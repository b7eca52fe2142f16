// Runs hubdesk's start with its boxes replaced by printing, for the tests that start real
// copies. Prints, one per line: "plain <text>" for the refusal of a second copy (then ends),
// "info <text>" for each message, "window shown" when the window appears, "raise" for each
// raise request. Its sibling programs are looked for in its own folder.
// usage: hub_start_probe <instance name> <data folder>

#include "hubdesk/hub_program.h"
#include "hubdesk/hub_start.h"
#include "platform/program_launcher.h"
#include "platform/system_clock.h"
#include "tests/support/printed_messages.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: hub_start_probe <instance name> <data folder>\n", stderr);
        return 2;
    }
    RealSystemClock clock;
    PrintedMessages messages;
    ProcessLauncher launcher(QCoreApplication::applicationDirPath(), args[2]);
    HubStart start({args[2], args[1], [](const QString& text) { print(QStringLiteral("plain ") + text + QLatin1Char('\n')); }},
                   clock, messages, launcher);
    if (start.begin() != HubStart::Begin::Started)
        return 0;
    HubProgram program(start, clock, messages, launcher);
    const auto restore = start.raiseMainWindow;
    start.raiseMainWindow = [restore] {
        print(QStringLiteral("raise\n"));
        restore();
    };
    program.show();
    if (program.window().isVisible())
        print(QStringLiteral("window shown\n"));
    return app.exec();
}
