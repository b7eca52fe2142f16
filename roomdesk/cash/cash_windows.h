#pragma once
// The cash and reprint windows.

class DeskCommands;
struct DeskServices;

void registerCashWindows(DeskCommands& commands, DeskServices& services);
