#include "roomdesk/reports/reports_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/reports/daily_revenue_report_window.h"

void registerReportsWindows(DeskCommands& commands, DeskServices& services)
{
    registerWindow<DailyRevenueReportWindow>(commands, services);
}
