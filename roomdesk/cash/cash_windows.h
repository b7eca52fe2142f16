#pragma once
// The cash windows.

class DeskCommands;
struct DeskServices;

void registerCashWindows(DeskCommands& commands, DeskServices& services);
