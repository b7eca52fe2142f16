#include "roomdesk/access/module_services.h"

#include "roomdesk/access/module_start.h"
#include "schema/database.h"

#include <QEvent>
#include <QWidget>

namespace {

// The main window's close, by its own button or the close box, ends the program; while a
// window it opened is open, it waits for that window (whose close writes its work back).
class CloseEndsProgram : public QObject {
public:
    CloseEndsProgram(ModuleStart& start, const MainWindowState& state) : m_start(start), m_state(state) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            if (!m_state.isEnabled()) {
                event->ignore();
                return true;
            }
            m_start.exit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ModuleStart& m_start;
    const MainWindowState& m_state;
};

}  // namespace

ModuleProgram::ModuleProgram(ModuleStart& start, const SystemClock& clock, MessageService& messages)
    : m_start(start),
      m_host(m_mainWindowState),
      m_output(m_printers, m_preview, messages, clock, printsFolderPath(start.db().folder())),
      m_grids(m_output, start.db().folder(), clock),
      m_services{.db = start.db(),
                 .session = m_session,
                 .host = m_host,
                 .clock = clock,
                 .messages = messages,
                 .printOutput = m_output,
                 .gridPrinter = m_grids}
{
    QObject::connect(&start, &ModuleStart::loggedIn, &m_mainWindowState,
                     [this](const ModuleSession& session) { showMainWindow(session); });
    start.raiseMainWindow = [this] {
        if (!m_mainWindow)
            return;
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    };
}

ModuleProgram::~ModuleProgram()
{
    m_start.raiseMainWindow = nullptr;
    if (m_mainWindow && m_closeWatch)
        m_mainWindow->removeEventFilter(m_closeWatch.get());
}

void ModuleProgram::setMainWindow(QWidget& window)
{
    m_mainWindow = &window;
    m_host.setMainWidget(&window);
    m_closeWatch = std::make_unique<CloseEndsProgram>(m_start, m_mainWindowState);
    window.installEventFilter(m_closeWatch.get());
}

void ModuleProgram::start()
{
    m_start.showLogin();
}

void ModuleProgram::showMainWindow(const ModuleSession& session)
{
    // The sort flag is the program's own: a login sets only who logged in.
    m_session.loginName = session.loginName;
    m_session.name = session.name;
    m_mainWindowState.setVisible(true);
    if (m_mainWindow) {
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}
