/*
 * Hands a document number to the history window, then opens that window by id.
 */
#include "roomdesk/core/document_history_context.h"

#include "platform/window_host.h"
#include "roomdesk/core/window_ids.h"

bool openDocumentHistoryWindow(WindowHost& host, std::optional<qint64> number, HostedWindow* opener)
{
    auto* receiver = dynamic_cast<DocumentHistoryReceiver*>(host.window(WindowId::documentHistory));
    if (!receiver)
        return false;
    // Set before opening; a failed open does not take the number back here.
    receiver->setDocumentToShow(number);
    return host.open(WindowId::documentHistory, opener);
}
