#include "roomdesk/checkout/settlement_finish.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"

#include <QDebug>

bool finishSettlement(const SettlementResult& result, MessageService& messages, const SettlementPrinting& print,
                      const std::function<void()>& reReadBoard)
{
    switch (result.outcome) {
    case SettlementOutcome::Refused:
    case SettlementOutcome::Declined:
        return false;
    case SettlementOutcome::Failed:
        reportDatabaseFailure(messages, QStringLiteral("settlement %1").arg(result.stayNumber), result.driverError,
                              SettlementText::failed);
        break;
    case SettlementOutcome::Committed:
        if (!result.whole)
            messages.info(SettlementText::partialDone);
        if (result.cardBelowZero)
            messages.info(SettlementText::cardBelowZero);
        // The settlement is committed whatever the printer does: a failed print is reported
        // as such, never as a failed settlement.
        if (print && !print(result)) {
            qWarning() << "settlement" << result.stayNumber << ": print failed";
            messages.info(SettlementText::printFailed);
        }
        break;
    }
    if (reReadBoard)
        reReadBoard();
    return true;
}
