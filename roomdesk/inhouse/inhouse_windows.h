#pragma once
// The in-house windows.

class DeskCommands;
struct DeskServices;

void registerInhouseWindows(DeskCommands& commands, DeskServices& services);
