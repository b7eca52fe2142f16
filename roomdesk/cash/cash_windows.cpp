#include "roomdesk/cash/cash_windows.h"

#include "roomdesk/cash/bad_debt_write_off_window.h"
#include "roomdesk/cash/bill_reprint_window.h"
#include "roomdesk/cash/business_audit_window.h"
#include "roomdesk/cash/cash_hand_in_window.h"
#include "roomdesk/cash/check_in_slip_reprint_window.h"
#include "roomdesk/cash/data_adjustment_window.h"
#include "roomdesk/cash/on_account_write_off_window.h"
#include "roomdesk/cash/shift_handover_window.h"
#include "roomdesk/cash/signed_bill_write_off_window.h"
#include "roomdesk/cash/signing_units_window.h"
#include "roomdesk/cash/small_cash_receipt_window.h"
#include "roomdesk/desk/window_registration.h"

void registerCashWindows(DeskCommands& commands, DeskServices& services)
{
    // Cash movements.
    registerWindow<CashHandInWindow>(commands, services);
    registerWindow<SmallCashReceiptWindow>(commands, services);
    registerWindow<ShiftHandoverWindow>(commands, services);
    // Reprints of the check-in slip and the bill.
    registerWindow<CheckInSlipReprintWindow>(commands, services);
    registerWindow<BillReprintWindow>(commands, services);
    // Signing units.
    registerWindow<SigningUnitsWindow>(commands, services);
    // Write-offs of signed bills, on-account amounts and bad debts.
    registerWindow<SignedBillWriteOffWindow>(commands, services);
    registerWindow<OnAccountWriteOffWindow>(commands, services);
    registerWindow<BadDebtWriteOffWindow>(commands, services);
    // Corrections of settled business and of the desk's cash.
    registerWindow<DataAdjustmentWindow>(commands, services);
    // The business audit; its close has the board's month view read again.
    registerWindow<BusinessAuditWindow>(commands, [&commands, &services] {
        return std::make_unique<BusinessAuditWindow>(services, [&commands] { commands.auditClosed(); });
    });
}
