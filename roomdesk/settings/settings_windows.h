#pragma once
// The settings windows of the menu "系统设置 &S".

class DeskCommands;
struct DeskServices;

void registerSettingsWindows(DeskCommands& commands, DeskServices& services);
