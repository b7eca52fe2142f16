#pragma once
// Which command each fine-rights position switches, read from the desk's command table
// (CommandTable): the menu, the quick buttons and the board take each command's position from
// there, and ApplyRoomFineRights walks this view of it.
//
// Command keys are the class name of the window the command opens, or a name for what the
// command does when it opens none; the menu "操作记录 &L" and the two statistics submenus have
// menu-level keys. Commands that no position drives (the stay-list popup's "拆并业务单",
// "重新登录", "关闭客房系统", "访问主页", the board's own commands) are not listed here.
// Positions 50 and 51 drive nothing; 71 is not read.

#include <QString>
#include <QStringList>
#include <span>

struct RightsMapEntry {
    int position;
    const char* commandKey;
};

namespace RightsMap {
// Ascending by position, table order within a position; a position may have several commands.
std::span<const RightsMapEntry> entries();
// 0 when no position drives the command.
int positionOf(const QString& commandKey);
QStringList commandsAt(int position);
}  // namespace RightsMap
