/*
 * Turns the cash book's last row into the two label texts, showing its movement and its balance by
 * turns.
 */
#include "roomdesk/core/cash_display.h"

#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"

Result<CashDisplayTexts> CashDisplay::next(const QSqlDatabase& main)
{
    // The phase moves before the read, so a failed read still uses up its turn: the next call
    // shows the other text.
    m_phase = 1 - m_phase;
    const LastCashEntry last = lastCashEntry(main);
    if (!last.ok())
        return Result<CashDisplayTexts>::failure(last.error);
    if (m_phase == 1) {
        const QString category = last.entry ? last.entry->category : QString();
        const double amount = last.entry ? last.entry->amount : 0.0;
        return {{CashDisplayText::lastMovement + category, CashDisplayText::yuan + numberText(amount)}, QString()};
    }
    return {{CashDisplayText::currentCash, CashDisplayText::yuan + numberText(last.balance())}, QString()};
}
