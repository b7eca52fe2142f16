#pragma once
// The settled stay's goods, service and phone lists. A list is offered when its ledger holds
// any line of the stay, zero amounts included; the goods and service lists then print only
// the lines with an amount above zero, the phone list every line. Lines of earlier partial
// settlements and room changes belong to the stay and are listed too. The rows hold no window
// state: the check-out and the bill reprint fill the same lists; the caller sets the summary.

#include "roomdesk/checkout/billed_calls.h"
#include "roomdesk/checkout/settled_bill.h"
#include "roomdesk/core/slip_layouts.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Whether the stay has any settled goods (spxfzk), service (fwzk) or call (hfzk) line.
Result<bool> hasGoodsLines(const QSqlDatabase& main, qint64 stayNumber);
Result<bool> hasServiceLines(const QSqlDatabase& main, qint64 stayNumber);
Result<bool> hasPhoneLines(const QSqlDatabase& main, qint64 stayNumber);

// The lines with 消费金额 above zero, in table order; no summary yet.
Result<GoodsList> readGoodsList(const QSqlDatabase& main, qint64 stayNumber, const HotelHeader& hotel);
Result<ServiceList> readServiceList(const QSqlDatabase& main, qint64 stayNumber, const HotelHeader& hotel);
// Every call line of the stay (hfzk), in table order; no summary yet.
Result<PhoneList> readPhoneList(const QSqlDatabase& main, qint64 stayNumber, const HotelHeader& hotel);

// The billing system's calls of one room, as the check-out counts them: caller = the room's
// code, end strictly after the check-in and strictly before the bound, charge above zero.
// nullopt when the billing table cannot be read.
using BilledCallsReader =
    std::function<std::optional<BilledCalls>(const QString& roomCode, const QDateTime& checkIn, const QDateTime& bound)>;

// On a workstation that reads the billing system: the calls of every check-out line of the
// stay, each bounded by the line's check-in and check-out times, in the lines' order. Each
// call prints its start under the list's time heading and its length in whole seconds (empty
// when a time is unreadable). nullopt when the table cannot be read. No summary yet.
std::optional<PhoneList> billedPhoneList(const SettledStay& stay, const HotelHeader& hotel,
                                         const BilledCallsReader& readCalls);
