#pragma once
// The cash, reprint and audit windows.

class DeskCommands;
struct DeskServices;

void registerCashWindows(DeskCommands& commands, DeskServices& services);
