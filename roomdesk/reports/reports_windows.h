#pragma once
// The record queries, the statistics and the report windows.

class DeskCommands;
struct DeskServices;

void registerReportsWindows(DeskCommands& commands, DeskServices& services);
