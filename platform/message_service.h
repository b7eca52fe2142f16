#pragma once
// Every window speaks to the operator through one message service: information boxes, a few
// plain boxes and yes/no questions. Texts are passed exactly as the system words them (trailing blanks and
// line breaks included); only the screen implementation trims them for display.

#include <QString>

class MessageService {
public:
    enum Answer { Yes = 6, No = 7 };

    virtual ~MessageService() = default;
    virtual void info(const QString& text) = 0;
    virtual Answer question(const QString& text) = 0;
    // The platform's plain box (no icon, one OK) for the few refusals worded for it; a service
    // with no such box shows it as information.
    virtual void plain(const QString& text) { info(text); }
    // True while a box is open; the timers skip their work then.
    virtual bool isShowing() const = 0;
};
