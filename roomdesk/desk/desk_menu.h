#pragma once
// The main window's menu bar and quick buttons, built from the command table: the ten menus
// in order with their submenus, items, shortcuts and the separator; the quick buttons in their
// order. Items and buttons share the commands' actions. The menu "操作记录 &L" and the
// submenus "均价统计" and "其他统计" follow their positions as a whole. Ctrl+Q opens the
// first menu; a double-click on the cash display runs the cash-book query.

class CommandSwitches;
class DeskCommands;
class QAbstractButton;
class QAction;
class RoomDeskMainWindow;

void installDeskMenu(RoomDeskMainWindow& window, DeskCommands& commands, CommandSwitches& switches);

// A button that runs a command: enabled with the command's action, a click triggers it.
void bindToCommand(QAbstractButton& button, QAction& action);
