#include "platform/gui_message_service.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace {

// The window the operator is in; else a window kept on top (the login window), which would
// cover anything else; else the main window. A box is a child of it, so the window manager
// keeps the box above it: an application-modal box hidden under an on-top window would leave
// the program looking frozen. Never a disabled window (a window waiting for one it opened):
// its child would be disabled too.
QWidget* boxParent()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active->isEnabled())
        return active;
    QWidget* mainWindow = nullptr;
    QWidget* other = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (!window->isVisible() || !window->isEnabled() || (type != Qt::Window && type != Qt::Dialog))
            continue;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
        if (qobject_cast<QMainWindow*>(window))
            mainWindow = window;
        else if (!other)
            other = window;
    }
    return mainWindow ? mainWindow : other;
}

// Counts the open boxes, and hands the keyboard back to the window the box stood over when it
// closes: a window manager may leave the focus nowhere, and Esc or the Alt keys would then
// need a click first.
class OpenBox {
public:
    OpenBox(int& open, QWidget* over) : m_open(open), m_over(over) { ++m_open; }
    ~OpenBox()
    {
        --m_open;
        if (m_over && m_over->isVisible() && m_over->isEnabled())
            m_over->activateWindow();
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;

private:
    int& m_open;
    QPointer<QWidget> m_over;
};

}  // namespace

GuiMessageService::GuiMessageService(QString title) : m_title(std::move(title)) {}

void GuiMessageService::info(const QString& text)
{
    QMessageBox box(QMessageBox::Information, m_title, messageDisplayText(text), QMessageBox::Ok, boxParent());
    box.setTextFormat(Qt::PlainText);
    OpenBox open(m_open, box.parentWidget());
    box.exec();
}

void GuiMessageService::plain(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, m_title, messageDisplayText(text), QMessageBox::Ok, boxParent());
    box.setTextFormat(Qt::PlainText);
    OpenBox open(m_open, box.parentWidget());
    box.exec();
}

MessageService::Answer GuiMessageService::question(const QString& text)
{
    QMessageBox box(QMessageBox::Question, m_title, messageDisplayText(text),
                    QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    OpenBox open(m_open, box.parentWidget());
    return box.exec() == QMessageBox::Yes ? Yes : No;
}

QString messageDisplayText(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            break;
        --end;
    }
    return text.left(end);
}
