#pragma once
// The windows the desk's own menus open that belong to no subsystem: the password change.

class DeskCommands;
struct DeskServices;

void registerDeskWindows(DeskCommands& commands, DeskServices& services);
