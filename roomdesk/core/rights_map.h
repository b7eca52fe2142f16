#pragma once
// Which command each fine-rights position switches. One table for the whole desk: the menu,
// the quick buttons and the board take each command's position from here, and
// ApplyRoomFineRights walks it.
//
// Command keys are the class name of the window the command opens, or a name for what the
// command does when it opens none. Controls that no position drives (the stay-list popup's
// "拆并业务单", "重新登录", "关闭客房系统", the board's own commands) register under no
// key of this table. Positions 50 and 51 drive nothing; 71 is not read.

#include <QString>
#include <QStringList>
#include <span>

struct RightsMapEntry {
    int position;
    const char* commandKey;
};

namespace RightsMap {
// Ascending by position; a position may have several commands.
std::span<const RightsMapEntry> entries();
// 0 when no position drives the command.
int positionOf(const QString& commandKey);
QStringList commandsAt(int position);
}  // namespace RightsMap
