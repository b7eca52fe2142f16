// memberdesk: the member cards, their types and value changes. One copy per user.

#include "memberdesk/member_desk_main_window.h"
#include "memberdesk/memberdesk_windows.h"
#include "roomdesk/access/module_main.h"

int main(int argc, char** argv)
{
    return runModuleProgram<MemberDeskMainWindow>(argc, argv, LoginPolicies::memberDesk(), registerMemberDeskWindows);
}
