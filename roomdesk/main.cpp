// The front-desk program: one copy per user, the databases of the working folder, the cover
// and the login; the main window takes over after the first login.

#include "platform/message_service.h"
#include "platform/single_instance.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

namespace {

class BoxMessages : public MessageService {
public:
    void info(const QString& text) override
    {
        const Showing showing(m_showing);
        QMessageBox::information(nullptr, DeskStartText::applicationTitle, shown(text));
    }
    Answer question(const QString& text) override
    {
        const Showing showing(m_showing);
        return QMessageBox::question(nullptr, DeskStartText::applicationTitle, shown(text))
                == QMessageBox::Yes
            ? Yes
            : No;
    }
    bool isShowing() const override { return m_showing; }

private:
    struct Showing {
        explicit Showing(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Showing() { m_flag = false; }
        bool& m_flag;
    };
    static QString shown(QString text)
    {
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        return text;
    }
    bool m_showing = false;
};

// Until the desk's main window is connected: an empty window with the main window's caption,
// closed through the close question.
class PlainMainWindow : public QMainWindow {
public:
    explicit PlainMainWindow(DeskStart& start) : m_start(start)
    {
        setWindowTitle(DeskStartText::applicationTitle);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_start.requestClose())
            event->ignore();
    }

private:
    DeskStart& m_start;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RealSystemClock clock;
    BoxMessages messages;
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

    PlainMainWindow mainWindow(start);
    start.loginHooks.mainWindowShown = [&] { return mainWindow.isVisible(); };
    start.loginHooks.showMainWindow = [&] { mainWindow.showMaximized(); };
    start.raiseMainWindow = [&] {
        mainWindow.raise();
        mainWindow.activateWindow();
    };
    start.showLogin();
    return app.exec();
}
