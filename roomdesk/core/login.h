#pragma once
// The front desk's login: the operator check, the workstation clock guard, and what a
// successful login does to the desk, in this order: the main window shown (the first time
// with the first showing), the operator captions, one login-log row, the fine rights.
// Everything outside the rows is reached through LoginHooks, which the program connects to
// its main window and session; a hook left empty is skipped.

#include "platform/message_service.h"
#include "platform/system_clock.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace LoginText {
inline const QString unknownUser = QStringLiteral("数据库中无此用户！    \n\r\n\r");
inline const QString wrongPassword = QStringLiteral("密码不正确，请重新输入！    \n\r\n\r");
inline const QString administratorOnly =
    QStringLiteral("请使用系统管理员账号  admin  登录！       \n\r\n\r");
inline const QString resetClockQuestion = QStringLiteral(
    "系统管理员，您好！酒店宾馆管理系统的时间与操作系统当前时间有误，可能是人为改动操作系统时间所致。"
    "是否更新酒店管理系统时间为当前操作系统时间？ \n\r\n\r");
inline const QString closeQuestion = QStringLiteral("确定退出客房管理系统？\n\r\n\r");
// The pre-filled user name: the system administrator's account.
inline const QString defaultUser = QStringLiteral("admin");
}  // namespace LoginText

// The operator row the login found; it stays the logged-in operator's row.
struct OperatorRow {
    QString userName;
    QString name;
    QString level;
    QString roomFineRights;
};

// The main window's operator texts.
struct LoginCaptions {
    QString operatorCaption;  // 姓名 + four blanks
    QString level;            // 客房管理级别
    QString loginLabel;       // "当前登录：" + 姓名 + four blanks
    QString levelLabel;       // "权  限：" + 客房管理级别 + four blanks
};
LoginCaptions loginCaptions(const QString& name, const QString& level);

struct LoginHooks {
    std::function<bool()> mainWindowShown;
    // Enables the main window and makes it visible.
    std::function<void()> showMainWindow;
    // Runs when the main window was hidden before this login; returns a failure text or "".
    std::function<QString(const OperatorRow&)> firstShowing;
    std::function<void(const OperatorRow&, const LoginCaptions&)> showOperator;
    // OperatorTag of the operator just shown: the login-log row carries it.
    std::function<QString()> operatorTag;
    // Holds the operator's fine rights and applies them to the commands.
    std::function<void(const QString& roomFineRights)> applyRoomFineRights;
    // The cash and operator labels made visible, the login window hidden.
    std::function<void()> finish;
};

enum class LoginOutcome {
    Refused,   // text: the refusal; nothing written, the desk as it was
    LoggedIn,
    Failed,    // text: a database failure; the steps before it stand
};

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Refused;
    QString text;
    OperatorRow op;
};

// The user name and password are compared exactly (case, blanks); the password through the
// password hash. The only question (the system administrator's clock reset) is asked here;
// the refusal or failure text is returned for the caller to show.
LoginResult logIn(const QSqlDatabase& main, const QSqlDatabase& settings, const QString& userName,
                  const QString& password, const SystemClock& clock, MessageService& messages,
                  const LoginHooks& hooks);

// The question before the program closes; true on Yes.
bool confirmDeskClose(MessageService& messages);
