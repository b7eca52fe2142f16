#pragma once
// The login of the small programs (staffdesk, memberdesk, mgrdesk): one routine, told apart
// by each program's LoginPolicy. The steps, in order: the czyglk row of the typed user name,
// its password, the program's entry test; the first that fails ends the attempt with the
// policy's text for that step and the path taken. The button path appends a login-log row,
// the Enter path appends none. No widgets here: ModuleStart (roomdesk/access) shows the
// window and the texts.

#include "roomdesk/core/login.h"
#include "platform/system_clock.h"

#include <QSqlDatabase>
#include <QString>

// How the login was asked for: its button, or Enter in either field.
enum class LoginPath { Button, Enter };

// The refusal texts of one path, in the order of the steps.
struct LoginMessages {
    QString unknownUser;
    QString wrongPassword;
    QString noEntry;
};

struct LoginPolicy {
    // The application title, the boxes' title and the main window's caption.
    QString title;
    // The program name the single-instance guard is named for.
    QString program;
    // The refusal of a second start; empty: no guard, any number of copies run.
    QString alreadyRunning;
    // The czyglk module right that must hold exactly "有权"; empty: only "admin" enters.
    QString moduleRight;
    LoginMessages button;
    LoginMessages enter;
    // 登录模块 of the login-log row.
    QString loginModule;

    bool guarded() const { return !alreadyRunning.isEmpty(); }
    const LoginMessages& messages(LoginPath path) const { return path == LoginPath::Button ? button : enter; }
};

namespace LoginPolicies {
const LoginPolicy& mgrDesk();
const LoginPolicy& memberDesk();
const LoginPolicy& staffDesk();
}  // namespace LoginPolicies

// What a small program knows of its run once logged in.
struct ModuleSession {
    // The user name as typed: memberdesk and mgrdesk write it as the operator of their rows.
    QString loginName;
    // The operator's 姓名 (the login-log row carries it).
    QString name;
    // The program's one title-click sort flag (installTitleClickSort); cleared at start, so
    // the first click sorts descending.
    bool sortAscending = false;
};

struct ModuleLoginResult {
    LoginOutcome outcome = LoginOutcome::Refused;
    // Refused: the policy's text; Failed: the driver's text (the caller reports it).
    QString text;
    // LoggedIn: the login name as typed and the 姓名.
    ModuleSession session;
    // Refused at the password: the caller selects the password so that typing replaces it.
    bool wrongPassword = false;
};

class ModuleLogin {
public:
    ModuleLogin(QSqlDatabase main, const LoginPolicy& policy, const SystemClock& clock);

    // Names and passwords compare exactly (case and blanks). The operator table is read at
    // every attempt, so an operator staffdesk adds meanwhile is found. A password stored with
    // an older hash is hashed again after the entry test, before any write begins.
    ModuleLoginResult attempt(LoginPath path, const QString& userName, const QString& password) const;

private:
    QSqlDatabase m_main;
    const LoginPolicy& m_policy;
    const SystemClock& m_clock;
};
