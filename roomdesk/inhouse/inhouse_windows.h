#pragma once
// The in-house service windows.

class DeskCommands;
struct DeskServices;

void registerInhouseWindows(DeskCommands& commands, DeskServices& services);
