/*
 * Turns the state of the check-out desk into plain data for the settlement and supplies the reader
 * for billed phone calls. The request is a snapshot: the desk is only read, and later changes on
 * it do not reach a request already built.
 */
#include "roomdesk/checkout/desk_settlement.h"

#include "roomdesk/checkout/check_out_desk.h"
#include "roomdesk/checkout/sum_phone_charges.h"
#include "roomdesk/settings/interface_settings.h"

#include <algorithm>

namespace {

// Both panels get the same two counts; they differ only in whether they are shown.
SettlementPanel panelOf(const CheckOutDesk& desk, bool visible)
{
    return {visible, desk.stayRoomCount(), desk.listedCount()};
}

// The figure texts as the desk itself reads them when it adds a room.
double shownAmount(const QString& text)
{
    // Text that is empty or not a number counts as 0, and " 12.50 " as 12.5.
    return text.trimmed().toDouble();
}

}  // namespace

SettlementRequest settlementRequestOf(const CheckOutDesk& desk)
{
    const CheckOutPanel& panel = desk.panel();
    SettlementRequest request;
    request.stayNumber = desk.loadedNumber();
    request.depositText = panel.deposit;
    request.receivableText = panel.total;
    request.cashPanel = panelOf(desk, panel.cashPanelShown);
    request.signedPanel = panelOf(desk, panel.signedPanelShown);
    request.onAccount = {panel.onAccountShown, panel.onAccountChecked};
    request.badDebt = {panel.badDebtShown, panel.badDebtChecked};
    request.signingUnit = panel.signingUnit;
    request.inspector = desk.inspector();
    // Without a room under the cursor the field keeps its default.
    if (const CheckOutRoom* current = desk.currentRoom())
        request.currentRoom = current->room;
    for (const CheckOutRoom& room : desk.rooms())
        request.stayRooms << room.room;
    // The list as the desk shows it: every row of its stay, also one another desk on the same
    // stay added, with the figures that desk wrote into it.
    for (const CheckOutListRow& row : desk.list()) {
        // Row ids and charges are pushed once per row, so equal positions in the two lists belong
        // together.
        request.listRows.push_back(row.rid);
        const auto& shown = desk.listedFigures();
        const auto own = std::find_if(shown.begin(), shown.end(),
                                      [&](const ListedFigures& listed) { return listed.rid == row.rid; });
        // Figures this desk has shown take precedence over those stored in the row, which serve
        // only for rows it has no figures for.
        if (own != shown.end())
            request.shownCharges.push_back({own->room, shownAmount(own->goods), shownAmount(own->services),
                                            shownAmount(own->damages)});
        else
            request.shownCharges.push_back({row.room, row.goods, row.services, row.damages});
    }
    return request;
}

// Keeps three cases apart: settings that cannot be read, billing switched off (success with an
// empty reader), and a usable reader.
Result<BilledCallsReader> billedCallsReaderOf(const QSqlDatabase& settings)
{
    const Result<PhoneBillingSettings> billing = loadPhoneBillingSettings(settings);
    if (!billing.ok())
        return Result<BilledCallsReader>::failure(billing.error);
    if (!billing.value.useBillingSystem)
        return {};
    const QString folder = billing.value.billingPath;
    // The folder is captured by value because the reader outlives the settings read here.
    BilledCallsReader reader = [folder](const QString& roomCode, const QDateTime& checkIn, const QDateTime& bound) {
        PhoneCharges charges = sumPhoneCharges(folder, roomCode, checkIn, bound);
        // An unreadable table gives nullopt, which differs from a readable one without calls.
        return charges.readable ? std::optional<BilledCalls>(std::move(charges.calls)) : std::nullopt;
    };
    return {std::move(reader), QString()};
}
