#include "roomdesk/cash/cash_windows.h"

#include "roomdesk/cash/business_audit_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCashWindows(DeskCommands& commands, DeskServices& services)
{
    // Its close has the board's month view read again.
    registerWindow<BusinessAuditWindow>(commands, [&commands, &services] {
        return std::make_unique<BusinessAuditWindow>(services, [&commands] { commands.auditClosed(); });
    });
}
