#pragma once
// The workstation clock guard. sjk.系统时间 is a high-water mark of the system clock, moved
// forward every five seconds while the main window is visible. A clock found behind the
// mark, by even one second, means someone set the computer's clock back (to shorten room
// fees): the main window is locked and the login window comes up, where only the system
// administrator may reset the mark.

#include "platform/main_window_state.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class MessageService;

namespace ClockGuardText {
inline const QString clockSetBack = QStringLiteral(
    "当前操作系统时间被人为改动与酒店宾馆管理系统时间不符。请使用管理员口令登录，"
    "酒店宾馆管理系统内部时间将自动调整为操作系统时间！\n\r\n\r");
}  // namespace ClockGuardText

// Connected by the login window.
struct LoginHook {
    std::function<void()> show;
    std::function<bool()> isShowing;
};

enum class ClockGuardOutcome {
    NotVisible,      // the main window is hidden: nothing checked
    MarkWritten,     // the mark := now
    Fired,           // locked, told, login shown
    Suppressed,      // behind the mark, but the login window is already up
    NoSettingsRow,
    Failed,          // shown through messages
};

ClockGuardOutcome runClockGuard(const QSqlDatabase& settings, MainWindowState& mainWindow,
                                const QDateTime& systemNow, MessageService& messages, const LoginHook& login);
