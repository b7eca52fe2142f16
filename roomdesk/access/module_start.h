#pragma once
// The start of a small program (staffdesk, memberdesk, mgrdesk), up to and through its login,
// driven by the program's LoginPolicy:
//   begin():     one copy per user where the policy has a guard (a later start shows the
//                refusal in the plain box, asks the running copy to come forward and ends
//                with nothing opened), the application title, the databases;
//   showLogin(): the login window, with the main window still hidden.
// After a login the login window hides and loggedIn hands over the session; closing the
// login window in any way ends the program. ModuleProgram connects the main window.

#include "platform/single_instance.h"
#include "roomdesk/core/module_login.h"

#include <QObject>
#include <functional>
#include <memory>

class FileDamageCheck;
class HotelDb;
class MessageService;
class ModuleLoginDialog;
class SystemClock;

class ModuleStart : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString dataFolder;
        // Empty: SingleInstanceGuard::nameFor(the policy's program).
        QString instanceName;
        // Texts shown before any window exists: the platform's plain dialog unless replaced.
        std::function<void(const QString& text)> showPlainText;
        // Ends the program: QCoreApplication::exit(0) unless replaced.
        std::function<void()> quit;
    };

    enum class Begin { Started, AlreadyRunning, DatabaseFailed };

    ModuleStart(const LoginPolicy& policy, Options options, const SystemClock& clock, MessageService& messages,
                QObject* parent = nullptr);
    ~ModuleStart() override;

    const LoginPolicy& policy() const { return m_policy; }
    Begin begin();
    // Valid after begin() returned Started.
    HotelDb& db() { return *m_db; }
    // Null for a program without a guard.
    SingleInstanceGuard* guard() { return m_guard.get(); }

    // A later start asked for the window: the main window's turn once the login has hidden.
    std::function<void()> raiseMainWindow;

    void showLogin();
    ModuleLoginDialog* loginDialog() const { return m_login.get(); }

    // One login attempt as the window asks it; refusals and failures are shown here.
    ModuleLoginResult attemptLogin(LoginPath path, const QString& userName, const QString& password);
    // The login window closed: the program ends.
    void exit();

signals:
    void loggedIn(const ModuleSession& session);

private:
    void bringForward();

    const LoginPolicy& m_policy;
    Options m_options;
    const SystemClock& m_clock;
    MessageService& m_messages;
    std::unique_ptr<SingleInstanceGuard> m_guard;
    std::unique_ptr<HotelDb> m_db;
    std::unique_ptr<ModuleLoginDialog> m_login;
    std::unique_ptr<FileDamageCheck> m_fileCheck;  // the files' quick check, started when the login shows
};
