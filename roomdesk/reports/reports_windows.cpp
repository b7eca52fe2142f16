/*
 * Announces the statistics, report and record query windows to the desk's command registry. One
 * function makes a registerWindow call per window class. All but one of the calls pass the shared
 * services directly; the document history passes a factory of its own, because it also needs a way
 * to ask for the stay handed over by the command. No window data is read here, and a window class
 * left out of the list is not registered by this function.
 */
#include "roomdesk/reports/reports_windows.h"

#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/window_registration.h"
#include "roomdesk/reports/average_rent_window.h"
#include "roomdesk/reports/business_stats_window.h"
#include "roomdesk/reports/daily_revenue_report_window.h"
#include "roomdesk/reports/desk_collected_charges_query_window.h"
#include "roomdesk/reports/document_history_window.h"
#include "roomdesk/reports/fee_summary_window.h"
#include "roomdesk/reports/flag_list_window.h"
#include "roomdesk/reports/guest_arrival_departure_query_window.h"
#include "roomdesk/reports/guest_origin_stats_window.h"
#include "roomdesk/reports/occupancy_rate_stats_window.h"
#include "roomdesk/reports/record_query_windows.h"

// Both arguments are kept by reference inside the document history's factory, so they must outlive
// every later call of it, not just this function.
void registerReportsWindows(DeskCommands& commands, DeskServices& services)
{
    // Average rents and the fee summary, over jjtj.
    registerWindow<DailyAverageRentWindow>(commands, services);
    registerWindow<MonthlyAverageRentWindow>(commands, services);
    registerWindow<YearlyAverageRentWindow>(commands, services);
    // Fee summary and average rents share the scratch table jjtj, and filling it begins with
    // deleting its rows. The figures of one window are therefore replaced when another of these
    // windows runs its statistics.
    registerWindow<FeeSummaryWindow>(commands, services);
    // Guest origins and occupancy.
    registerWindow<GuestOriginStatsWindow>(commands, services);
    registerWindow<OccupancyRateStatsWindow>(commands, services);
    // The day, month and year business, over ywk, yyytj and ndyytj.
    registerWindow<DailyBusinessStatsWindow>(commands, services);
    registerWindow<MonthlyBusinessStatsWindow>(commands, services);
    registerWindow<YearlyBusinessStatsWindow>(commands, services);
    // The daily revenue report, over rbb.
    registerWindow<DailyRevenueReportWindow>(commands, services);
    // The document history opens on the stay the opening command handed over.
    registerWindow<DocumentHistoryWindow>(commands, [&commands, &services] {
        // The stay is fetched through a nested function instead of being passed as a value. A
        // value taken at registration would be fixed before any command had handed over a stay.
        return std::make_unique<DocumentHistoryWindow>(services, [&commands] { return commands.handedStay(); });
    });
    // The flag lists, over tfzk and dqxjk.
    registerWindow<SettlementListWindow>(commands, services);
    registerWindow<WriteOffListWindow>(commands, services);
    // The record queries.
    registerWindow<CashBookQueryWindow>(commands, services);
    // A further query window needs its header among the includes above and one more call of this
    // form, as the class is given only as the template argument.
    registerWindow<CashHandInQueryWindow>(commands, services);
    registerWindow<CashServiceQueryWindow>(commands, services);
    registerWindow<CheckInRecordsQueryWindow>(commands, services);
    registerWindow<CheckOutRecordsQueryWindow>(commands, services);
    registerWindow<DamageCompensationQueryWindow>(commands, services);
    registerWindow<DataAdjustmentQueryWindow>(commands, services);
    registerWindow<DepositTopUpQueryWindow>(commands, services);
    registerWindow<DeskCollectedChargesQueryWindow>(commands, services);
    registerWindow<FeeAdditionQueryWindow>(commands, services);
    registerWindow<GoodsRetailQueryWindow>(commands, services);
    registerWindow<GuestArrivalDepartureQueryWindow>(commands, services);
    registerWindow<KeyCardReissueQueryWindow>(commands, services);
    registerWindow<LoginLogQueryWindow>(commands, services);
    registerWindow<PaymentKindChangeQueryWindow>(commands, services);
    registerWindow<RepairRecordsQueryWindow>(commands, services);
    registerWindow<ReprintLogQueryWindow>(commands, services);
    registerWindow<ReservationHistoryQueryWindow>(commands, services);
    registerWindow<RoomChangeHistoryQueryWindow>(commands, services);
    registerWindow<RoomGoodsQueryWindow>(commands, services);
    registerWindow<RoomServiceQueryWindow>(commands, services);
    registerWindow<ShiftHandoverQueryWindow>(commands, services);
    registerWindow<StayFeeChangeQueryWindow>(commands, services);
    registerWindow<StockInQueryWindow>(commands, services);
    registerWindow<TimeAdjustmentQueryWindow>(commands, services);
}
