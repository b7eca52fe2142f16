#pragma once
// The desk's operator after a shift handover has logged the next operator in: that operator's
// fine rights become the desk's and switch the commands as a login does, the operator and
// level captions change as a login sets them, and the reservation reminder is shown when its
// window is registered. No login-log row: a handover is no login.

#include "roomdesk/core/login.h"

#include <QString>
#include <functional>

class CommandSwitches;
class DeskSession;
class WindowHost;

namespace ShiftOperatorText {
inline const QString unknownUser = QStringLiteral("数据库中无此用户！\n\r\n\r");
}

// receiver: the receiving operator's row as the handover checked it. afterRights runs once the
// rights are applied, before the captions change (the handover shows its success there).
void switchShiftOperator(const OperatorRow& receiver, DeskSession& session, const CommandSwitches& commands,
                         WindowHost& host, const std::function<void()>& afterRights = {});
