#pragma once
// The message service on screen: a QMessageBox over the window the operator is in (else
// the main window), a child of it so that it never opens behind it. Texts keep their
// exact wording everywhere else; only here are trailing blanks and line breaks dropped,
// since a box would show them as empty lines.

#include "platform/message_service.h"

#include <QString>

class GuiMessageService : public MessageService {
public:
    // title: the boxes' window title.
    explicit GuiMessageService(QString title = QString());

    void info(const QString& text) override;
    Answer question(const QString& text) override;
    void plain(const QString& text) override;
    bool isShowing() const override { return m_open > 0; }

private:
    QString m_title;
    int m_open = 0;  // a box may open while another is open (a timer's work)
};

// The text as a box shows it: trailing blanks, tabs and line breaks removed.
QString messageDisplayText(const QString& text);
