#pragma once
// staffdesk's windows, registered with the host by class name.

struct ModuleServices;

void registerStaffDeskWindows(ModuleServices& services);
