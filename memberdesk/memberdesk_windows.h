#pragma once
// memberdesk's windows, registered with the host by class name.

struct ModuleServices;

void registerMemberDeskWindows(ModuleServices& services);
