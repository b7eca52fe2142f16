#pragma once
// The cash, reprint, audit, signing-unit and write-off windows.

class DeskCommands;
struct DeskServices;

void registerCashWindows(DeskCommands& commands, DeskServices& services);
