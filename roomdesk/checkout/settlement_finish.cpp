/*
 * Turns a settlement's outcome into messages, printing and a board re-read, and builds the print
 * request from the same result. The returned bool answers whether the desk closes, not whether the
 * settlement succeeded: a failure returns true as well. The request is copied from the result
 * alone, without reading the database again.
 */
#include "roomdesk/checkout/settlement_finish.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"

#include <QDebug>

bool finishSettlement(const SettlementResult& result, MessageService& messages, const SettlementPrinting& print,
                      const std::function<void()>& reReadBoard)
{
    switch (result.outcome) {
    case OperationOutcome::Refused:
    case OperationOutcome::Declined:
        return false;
    case OperationOutcome::Failed:
        // The failure text with the cause line the driver's text gives (a lock, a lost link).
        reportDatabaseFailure(messages, QStringLiteral("settlement %1").arg(result.stayNumber), result.driverError,
                              result.text.isEmpty() ? SettlementText::failed : result.text);
        break;
    case OperationOutcome::Committed:
        if (!result.whole)
            messages.info(SettlementText::partialDone);
        if (result.cardBelowZero)
            messages.info(SettlementText::cardBelowZero);
        // Committed whatever the printer does: a failed print never reads as a failed settlement.
        if (print && !print(result))
            qWarning() << "settlement" << result.stayNumber << ": print failed";
        break;
    }
    // Reached after a failure as well as a commit; a refused or declined settlement has already
    // returned above.
    if (reReadBoard)
        reReadBoard();
    return true;
}

CheckoutPrintRequest checkoutPrintRequest(const SettlementResult& result)
{
    CheckoutPrintRequest request;
    request.stayNumber = result.stayNumber;
    request.paymentKind = result.listedKind;
    request.deposit = result.deposit;
    request.settledAmount = result.receivable;
    // Braced values go by position: listed rooms before stay rooms here, visible before checked in
    // the boxes below. Reordering the fields of the target types could swap them without a compile
    // error.
    request.cashPanel = {result.cashPanel.listedRooms, result.cashPanel.stayRooms};
    request.signedPanel = {result.signedPanel.listedRooms, result.signedPanel.stayRooms};
    request.signedPanelVisible = result.signedPanel.visible;
    request.unpaidBox = {result.onAccount.visible, result.onAccount.checked};
    request.unrefundedBox = {result.badDebt.visible, result.badDebt.checked};
    return request;
}
