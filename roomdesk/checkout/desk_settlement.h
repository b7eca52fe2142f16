#pragma once
// What the check-out desk hands its settlement and the printing after it, without a screen:
// the desk's state as a SettlementRequest, and the phone list's reader on a workstation that
// reads the telephone billing system.

#include "roomdesk/checkout/settled_lists.h"
#include "roomdesk/checkout/settlement.h"
#include "schema/result.h"

#include <QSqlDatabase>

class CheckOutDesk;

// The loaded stay N, D and S as the panel shows them, both panels with the desk's m and n,
// both balance boxes, the signing unit, the inspector, the room under the cursor, the rooms
// loaded, the list rows the desk added and the pending figures it showed for each.
SettlementRequest settlementRequestOf(const CheckOutDesk& desk);

// When sjk.是否调用计费系统 is set: each room's calls from the billing table in its folder
// (nullopt when the table cannot be read). Empty otherwise: the phone list then shows hfzk.
Result<BilledCallsReader> billedCallsReaderOf(const QSqlDatabase& settings);
