#pragma once
// The check-in windows.

class DeskCommands;
struct DeskServices;

void registerCheckinWindows(DeskCommands& commands, DeskServices& services);
