#pragma once
// The front desk's start, up to and through the login:
//   begin():     one copy per user (a later start shows the refusal, asks the running copy
//                to come forward and ends with nothing opened), the application title, the
//                databases;
//   showLogin(): the cover and the login window.
// The program connects the main window and the session through loginHooks,
// firstShowingHooks and the few functions below before it calls showLogin().

#include "platform/single_instance.h"
#include "roomdesk/core/first_showing.h"
#include "roomdesk/core/login.h"
#include "roomdesk/core/room_fine_rights.h"

#include <QObject>
#include <functional>
#include <memory>

class FileDamageCheck;
class HotelDb;
class LoginDialog;
class MessageService;
class SplashWindow;
class SystemClock;

namespace DeskStartText {
inline const QString applicationTitle = QStringLiteral("客房管理");
inline const QString alreadyRunning =
    QStringLiteral("酒店客房管理系统已经在运行，不能同时启动两次！\n\r\n\r");
}  // namespace DeskStartText

class DeskStart : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString dataFolder;
        QString instanceName;  // SingleInstanceGuard::nameFor("roomdesk") for the program
        // Texts shown before any window exists: the platform's plain dialog unless replaced.
        std::function<void(const QString& text)> showPlainText;
        // Ends the program: QCoreApplication::exit(0) unless replaced.
        std::function<void()> quit;
    };

    enum class Begin { Started, AlreadyRunning, DatabaseFailed };

    DeskStart(Options options, const SystemClock& clock, MessageService& messages,
              QObject* parent = nullptr);
    ~DeskStart() override;

    Begin begin();
    // Valid after begin() returned Started.
    HotelDb& db() { return *m_db; }
    SingleInstanceGuard& guard() { return m_guard; }

    // The main window and the session. Left empty, the main window counts as shown after the
    // first login, so the first showing runs once. DeskStart itself hides the login window
    // when a login finishes, applies the fine rights to commands() after the hook has held
    // them, and runs the first showing with firstShowingHooks.
    LoginHooks loginHooks;
    FirstShowingHooks firstShowingHooks;
    // Disables the main window for a relogin.
    std::function<void()> lockMainWindow;
    // A later start asked for the window: the main window's turn when no login is showing.
    std::function<void()> raiseMainWindow;

    // Every command the rights switch, registered by the windows that show them.
    CommandSwitches& commands() { return m_commands; }

    void showLogin();
    SplashWindow* splash() const { return m_splash.get(); }
    LoginDialog* loginDialog() const { return m_login.get(); }
    FileDamageCheck* fileCheck() const { return m_fileCheck.get(); }

    // The login window again (the clock guard), with the main window left as it is.
    void showLoginWindow();
    // "重新登录": the login window shown, the main window disabled.
    void relogin();
    // Every way of closing the program ends here: asks, then ends it on Yes.
    bool requestClose();

    LoginResult attemptLogin(const QString& userName, const QString& password);

signals:
    void loggedIn();

private:
    void bringForward();

    Options m_options;
    const SystemClock& m_clock;
    MessageService& m_messages;
    SingleInstanceGuard m_guard;
    std::unique_ptr<HotelDb> m_db;
    CommandSwitches m_commands;
    std::unique_ptr<SplashWindow> m_splash;
    std::unique_ptr<LoginDialog> m_login;
    std::unique_ptr<FileDamageCheck> m_fileCheck;  // the files' quick check, started by the login's showing
    bool m_mainWindowShown = false;
};
