// staffdesk: the operators, their levels and rights. No single-instance guard: any number of
// copies may run.

#include "roomdesk/access/module_main.h"
#include "staffdesk/staff_desk_main_window.h"
#include "staffdesk/staffdesk_windows.h"

int main(int argc, char** argv)
{
    return runModuleProgram<StaffDeskMainWindow>(argc, argv, LoginPolicies::staffDesk(), registerStaffDeskWindows);
}
