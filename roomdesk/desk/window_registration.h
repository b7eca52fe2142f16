#pragma once
// The front desk's one way to register a window: under its class name (windowId<W>, the
// window id the command table names) through DeskCommands, so the commands that open it
// are enabled. Each folder registers its windows in one
// register<Folder>Windows(DeskCommands&, DeskServices&) of its own file.

#include "platform/window_host.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_services.h"

// The factory makes the window's one instance at its first opening.
template <typename W>
void registerWindow(DeskCommands& commands, WindowHost::Factory factory)
{
    commands.registerWindow(windowId<W>(), std::move(factory));
}

// A window that needs nothing beyond the services.
template <typename W>
void registerWindow(DeskCommands& commands, DeskServices& services)
{
    registerWindow<W>(commands, windowFactory<W>(services));
}
