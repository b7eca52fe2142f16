#pragma once
// The check-out windows.

class DeskCommands;
struct DeskServices;

void registerCheckoutWindows(DeskCommands& commands, DeskServices& services);
