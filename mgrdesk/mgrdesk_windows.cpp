/*
 * Registers the window classes of this program with the module services. The main window opens
 * windows by id and greys out what is not registered, so this list decides which of its buttons
 * and menu items can be used.
 */
#include "mgrdesk/mgrdesk_windows.h"

#include "mgrdesk/combined_business_stats_window.h"
#include "mgrdesk/dish_sales_stats_window.h"
#include "mgrdesk/goods_sales_status_window.h"
#include "mgrdesk/goods_types_window.h"
#include "mgrdesk/room_status_overview_window.h"
#include "mgrdesk/service_items_window.h"
#include "mgrdesk/stock_document_window.h"
#include "mgrdesk/stock_query_window.h"
#include "mgrdesk/stock_taking_window.h"
#include "mgrdesk/supplier_accounts_window.h"
#include "mgrdesk/target_completion_window.h"
#include "mgrdesk/target_settings_window.h"
#include "roomdesk/access/module_services.h"

// main passes this function to runModuleProgram, so its signature must fit what that template
// expects.
void registerMgrDeskWindows(ModuleServices& services)
{
    // These six belong to the buttons of the main window; dropping one leaves its button visible
    // but disabled.
    registerModuleWindow<TargetSettingsWindow>(services);
    registerModuleWindow<CombinedBusinessStatsWindow>(services);
    registerModuleWindow<TargetCompletionWindow>(services);
    registerModuleWindow<RoomStatusOverviewWindow>(services);
    registerModuleWindow<GoodsSalesStatusWindow>(services);
    registerModuleWindow<DishSalesStatsWindow>(services);
    // From here on come the thirteen windows of the stock menu. A new one needs a line here and an
    // entry in stockItems, or it cannot be opened from the menu.
    registerModuleWindow<ServiceItemsWindow>(services);
    registerModuleWindow<GoodsTypesWindow>(services);
    registerModuleWindow<PurchaseDocumentWindow>(services);
    registerModuleWindow<PurchaseReturnWindow>(services);
    registerModuleWindow<StockLossOverflowWindow>(services);
    registerModuleWindow<StockTransferWindow>(services);
    registerModuleWindow<StockIssueWindow>(services);
    registerModuleWindow<SupplierAccountsWindow>(services);
    registerModuleWindow<StockQueryWindow>(services);
    registerModuleWindow<CostAnalysisWindow>(services);
    registerModuleWindow<GoodsSalesQueryWindow>(services);
    registerModuleWindow<StockMovementQueryWindow>(services);
    registerModuleWindow<StockTakingWindow>(services);
}
