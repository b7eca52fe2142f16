#pragma once
// The statistics and report windows.

class DeskCommands;
struct DeskServices;

void registerReportsWindows(DeskCommands& commands, DeskServices& services);
