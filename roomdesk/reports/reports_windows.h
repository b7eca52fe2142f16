#pragma once
// The record queries and the other report windows.

class DeskCommands;
struct DeskServices;

void registerReportsWindows(DeskCommands& commands, DeskServices& services);
