#include "roomdesk/core/rights_map.h"

namespace {
constexpr RightsMapEntry kEntries[] = {
    {1, "CheckInWindow"},
    {2, "CheckOutWindow"},
    {2, "CheckOutFromStayList"},  // the stay-list popup: the check-out starts from the stay
    {3, "RoomChangeWindow"},
    {4, "AddRoomWindow"},
    {5, "DepositTopUpWindow"},
    {6, "ReservationWindow"},
    {7, "PrepaidFeeAudit"},  // fee monitor pass and state recount; opens nothing
    {8, "RoomOrderPickerWindow"},
    {9, "GoodsRetailWindow"},
    {10, "ReservationReminderWindow"},
    {11, "SplitMergeDocumentWindow"},
    {12, "BadDebtWriteOffWindow"},
    {13, "OnAccountWriteOffWindow"},
    {14, "SignedBillWriteOffWindow"},
    {15, "ShiftHandoverWindow"},
    {16, "CashHandInWindow"},
    {17, "FeeAdditionWindow"},
    {18, "CashBookQueryWindow"},
    {19, "SettlementListWindow"},
    {20, "WriteOffListWindow"},
    {21, "DeskCollectedChargesQueryWindow"},
    {22, "BusinessAuditWindow"},
    {23, "DataAdjustmentWindow"},
    {24, "BaseDataSettingsWindow"},
    {25, "RoomSettingsWindow"},
    {26, "RoomTypeSettingsWindow"},
    {27, "CompanionGuestsWindow"},
    {28, "FeeShortfallGuests"},  // the same pass as position 7, under its own menu item
    {29, "InHouseListWindow"},
    {30, "GuestHistoryWindow"},
    {31, "CheckInRecordsQueryWindow"},
    {32, "CheckOutRecordsQueryWindow"},
    {33, "DocumentHistoryWindow"},
    {34, "RoomGoodsQueryWindow"},
    {35, "GoodsRetailQueryWindow"},
    {36, "CleaningRecordsQueryWindow"},
    {37, "StockInQueryWindow"},
    {38, "DailyBusinessStatsWindow"},
    {39, "MonthlyBusinessStatsWindow"},
    {40, "YearlyBusinessStatsWindow"},
    {41, "AverageRentMenu"},  // the submenu as a whole
    {42, "OtherStatsMenu"},   // the submenu as a whole
    {43, "BillReprintWindow"},
    {44, "CheckInSlipReprintWindow"},
    {45, "StayExtensionKeyCardWindow"},
    {46, "ClearKeyCard"},
    {47, "ReadKeyCard"},
    {48, "OperationLogMenu"},  // the whole menu with its items
    {49, "GuestDataEditWindow"},
    {52, "SigningUnitsWindow"},
    {53, "DoorLockSettingsWindow"},
    {54, "PhoneBillingSettingsWindow"},
    {55, "PasswordChangeDialog"},
    {56, "DamagePriceListWindow"},
    {57, "CheckInFromReservation"},  // opens the check-in window filled from the reservation
    {58, "PaymentKindChangeWindow"},
    {59, "InterimBillWindow"},
    {60, "FeeSummaryWindow"},
    {61, "RepairCompletionWindow"},
    {62, "RepairRecordsQueryWindow"},
    {63, "GuestArrivalDepartureQueryWindow"},
    {64, "DamageRoomPickerWindow"},
    {65, "BillingStandardChangeWindow"},
    {66, "CashServiceSaleWindow"},
    {67, "RoomServiceQueryWindow"},
    {68, "CashServiceQueryWindow"},
    {69, "DamageCompensationQueryWindow"},
    {70, "RoomInspectionWindow"},
};
}  // namespace

namespace RightsMap {

std::span<const RightsMapEntry> entries()
{
    return kEntries;
}

int positionOf(const QString& commandKey)
{
    for (const RightsMapEntry& entry : kEntries)
        if (commandKey == QLatin1String(entry.commandKey))
            return entry.position;
    return 0;
}

QStringList commandsAt(int position)
{
    QStringList keys;
    for (const RightsMapEntry& entry : kEntries)
        if (entry.position == position)
            keys << QString::fromLatin1(entry.commandKey);
    return keys;
}

}  // namespace RightsMap
