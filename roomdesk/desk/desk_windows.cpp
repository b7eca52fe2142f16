#include "roomdesk/desk/desk_windows.h"

#include "platform/hosted_widget.h"
#include "roomdesk/access/password_change_dialog.h"
#include "roomdesk/desk/window_registration.h"
#include "schema/database.h"

void registerDeskWindows(DeskCommands& commands, DeskServices& services)
{
    // Shared with the other programs, so it takes its services one by one.
    registerWindow<PasswordChangeDialog>(commands, [&services] {
        return hostWidget(services.host, std::make_unique<PasswordChangeDialog>(services.db.main(), services.messages),
                          &PasswordChangeDialog::closed);
    });
}
