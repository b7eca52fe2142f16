/*
 * Puts the in-house windows within reach of the desk's commands through a single call. Each window
 * class is passed to registerWindow as a template argument, which is why its header is included
 * here, and all registrations share the same commands and services objects. The function keeps no
 * state of its own and reports no result.
 */
#include "roomdesk/inhouse/inhouse_windows.h"

#include "roomdesk/desk/window_registration.h"
#include "roomdesk/inhouse/billing_standard_change_window.h"
#include "roomdesk/inhouse/cash_service_sale_window.h"
#include "roomdesk/inhouse/cleaning_records_query_window.h"
#include "roomdesk/inhouse/damage_price_list_window.h"
#include "roomdesk/inhouse/desk_goods_list_window.h"
#include "roomdesk/inhouse/fee_addition_window.h"
#include "roomdesk/inhouse/goods_list_window.h"
#include "roomdesk/inhouse/goods_order_window.h"
#include "roomdesk/inhouse/goods_retail_window.h"
#include "roomdesk/inhouse/guest_data_edit_window.h"
#include "roomdesk/inhouse/guest_history_window.h"
#include "roomdesk/inhouse/interim_bill_window.h"
#include "roomdesk/inhouse/occupied_room_cleaning_window.h"
#include "roomdesk/inhouse/payment_kind_change_window.h"
#include "roomdesk/inhouse/repair_completion_window.h"
#include "roomdesk/inhouse/room_change_window.h"
#include "roomdesk/inhouse/room_cleaning_window.h"
#include "roomdesk/inhouse/room_inspection_window.h"
#include "roomdesk/inhouse/room_order_picker_window.h"
#include "roomdesk/inhouse/room_telephone_window.h"
#include "roomdesk/inhouse/service_order_window.h"
#include "roomdesk/inhouse/split_merge_document_window.h"

// A new in-house window needs its include above and a line here. Forgetting the line still
// compiles, and the window is then simply not registered by this call. Both arguments are
// references, so the caller must have built the two objects first and remains their owner.
void registerInhouseWindows(DeskCommands& commands, DeskServices& services)
{
    // Orders and sales: a room's orders (goods and services opened by id), desk sales, price lists.
    registerWindow<RoomOrderPickerWindow>(commands, services);
    registerWindow<GoodsOrderWindow>(commands, services);
    registerWindow<ServiceOrderWindow>(commands, services);
    registerWindow<GoodsRetailWindow>(commands, services);
    registerWindow<CashServiceSaleWindow>(commands, services);
    registerWindow<GoodsListWindow>(commands, services);
    registerWindow<DeskGoodsListWindow>(commands, services);
    registerWindow<DamagePriceListWindow>(commands, services);

    // Housekeeping: cleaning, repair, inspection and the cleaning records.
    registerWindow<RoomCleaningWindow>(commands, services);
    registerWindow<OccupiedRoomCleaningWindow>(commands, services);
    registerWindow<RepairCompletionWindow>(commands, services);
    registerWindow<RoomInspectionWindow>(commands, services);
    registerWindow<CleaningRecordsQueryWindow>(commands, services);

    // Telephone: a room's line.
    registerWindow<RoomTelephoneWindow>(commands, services);

    // Stay changes: terms, room, documents, guest data, fees and the interim bill.
    registerWindow<PaymentKindChangeWindow>(commands, services);
    registerWindow<BillingStandardChangeWindow>(commands, services);
    registerWindow<RoomChangeWindow>(commands, services);
    registerWindow<SplitMergeDocumentWindow>(commands, services);
    registerWindow<GuestDataEditWindow>(commands, services);
    // This window has its DeskServices as a reference member and owns no copy, so the services
    // object it is given has to outlive each instance of the window.
    registerWindow<GuestHistoryWindow>(commands, services);
    registerWindow<FeeAdditionWindow>(commands, services);
    registerWindow<InterimBillWindow>(commands, services);
}
