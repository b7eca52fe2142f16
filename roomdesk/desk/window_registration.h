#pragma once
// One way to register a window: under its class name, which is the window id the command
// table names, so a misspelt window does not compile. Each folder registers its windows in
// one register<Folder>Windows(DeskCommands&, DeskServices&) of its own file.

#include "platform/window_host.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_services.h"

#include <QObject>
#include <memory>
#include <type_traits>

template <typename W>
QString windowId()
{
    // Without Q_OBJECT the class would take its base's name.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<W>::Value, "a registered window needs the Q_OBJECT macro");
    return QString::fromLatin1(W::staticMetaObject.className());
}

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
    static_assert(std::is_constructible_v<W, DeskServices&>, "the window takes DeskServices&");
    registerWindow<W>(commands, [&services] { return std::make_unique<W>(services); });
}
