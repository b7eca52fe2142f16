#pragma once
// The desk's operator after a shift handover has logged the next operator in: that operator's
// fine rights become the desk's and switch the commands as a login does, the operator and
// level captions change as a login sets them, and the reservation reminder is shown when its
// window is registered. No login-log row: a handover is no login.

#include <QSqlDatabase>
#include <QString>

class CommandSwitches;
class DeskSession;
class WindowHost;

namespace ShiftOperatorText {
inline const QString unknownUser = QStringLiteral("数据库中无此用户！\n\r\n\r");
}

struct ShiftOperatorSwitch {
    bool switched = false;
    QString text;  // why not: the unknown user, or a database failure; for the caller to show
};

// userName: the receiving operator's 用户名, matched exactly.
ShiftOperatorSwitch switchShiftOperator(const QSqlDatabase& main, const QString& userName, DeskSession& session,
                                        const CommandSwitches& commands, WindowHost& host);
