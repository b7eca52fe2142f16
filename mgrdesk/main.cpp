// mgrdesk: the manager's statistics, targets and stock. One copy per user; the login of the
// small programs with the stock right; the main window "经理查询" after it.

#include "mgrdesk/mgr_desk_main_window.h"
#include "mgrdesk/mgrdesk_windows.h"
#include "roomdesk/access/module_main.h"

int main(int argc, char** argv)
{
    return runModuleProgram<MgrDeskMainWindow>(argc, argv, LoginPolicies::mgrDesk(), registerMgrDeskWindows);
}
