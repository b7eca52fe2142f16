#pragma once
// The document an opener hands to the document history before it opens the window by id (the
// check-out desk, its current room's stay). A handed context wins over the board's current stay
// for that opening; an empty number queries nothing.

#include <QString>
#include <optional>

class HostedWindow;
class WindowHost;

// Implemented by the document history window.
class DocumentHistoryReceiver {
public:
    virtual ~DocumentHistoryReceiver() = default;
    virtual void setDocumentToShow(std::optional<qint64> number) = 0;
};

// Hands the number to the window and opens it from opener. False when the window is not
// registered or takes no number.
bool openDocumentHistoryWindow(WindowHost& host, std::optional<qint64> number, HostedWindow* opener);
