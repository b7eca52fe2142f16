#include "roomdesk/reports/reports_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/reports/average_rent_window.h"
#include "roomdesk/reports/daily_revenue_report_window.h"
#include "roomdesk/reports/fee_summary_window.h"
#include "roomdesk/reports/guest_origin_stats_window.h"
#include "roomdesk/reports/occupancy_rate_stats_window.h"

void registerReportsWindows(DeskCommands& commands, DeskServices& services)
{
    // Average rents and the fee summary, over jjtj.
    registerWindow<DailyAverageRentWindow>(commands, services);
    registerWindow<MonthlyAverageRentWindow>(commands, services);
    registerWindow<YearlyAverageRentWindow>(commands, services);
    registerWindow<FeeSummaryWindow>(commands, services);
    // Guest origins and occupancy.
    registerWindow<GuestOriginStatsWindow>(commands, services);
    registerWindow<OccupancyRateStatsWindow>(commands, services);
    // The daily revenue report, over rbb.
    registerWindow<DailyRevenueReportWindow>(commands, services);
}
