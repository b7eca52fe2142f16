#pragma once
// The cash and audit windows.

class DeskCommands;
struct DeskServices;

void registerCashWindows(DeskCommands& commands, DeskServices& services);
