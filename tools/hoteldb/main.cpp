/*
 * Runs the hoteldb commands on the standard streams, with the current time as now. For
 * restore-admin it first turns off the terminal's echo, which the EchoOff destructor brings back
 * when main ends.
 */
#include "tools/hoteldb/hoteldb_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <optional>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// A typed password is not shown on the terminal; piped input is read as it comes.
class EchoOff {
public:
    EchoOff()
    {
#ifdef Q_OS_UNIX
        // Stays false for piped input or when the settings cannot be read, and then the destructor
        // restores nothing.
        m_active = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also drops what was typed before the prompt.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
#endif
    }
    ~EchoOff()
    {
#ifdef Q_OS_UNIX
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
#ifdef Q_OS_UNIX
    termios m_saved{};
    bool m_active = false;
#endif
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    // Declared outside the if, so that it lives until runHoteldb has returned.
    std::optional<EchoOff> quiet;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("restore-admin"))
        quiet.emplace();
    return runHoteldb(arguments, in, out, err, QDateTime::currentDateTime());
}
