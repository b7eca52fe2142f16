#include "platform/desk_window.h"

#include <QCloseEvent>
#include <QScreen>

DeskWindow::DeskWindow(WindowHost& host, QWidget* parent) : QWidget(parent, Qt::Window), m_host(host) {}

void DeskWindow::makeVisible()
{
    show();
    raise();
    activateWindow();
}

void DeskWindow::makeHidden()
{
    hide();
}

void DeskWindow::setBlocked(bool blocked)
{
    setEnabled(!blocked);
}

void DeskWindow::closeEvent(QCloseEvent* event)
{
    // A blocked window waits for the window it opened.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    m_host.close(*this);
}

void showMaximizedOnScreen(QWidget& window)
{
    const bool placed = window.isVisible() && window.isMaximized();
    if (!placed) {
        if (const QScreen* screen = window.screen())
            window.setGeometry(screen->availableGeometry());
    }
    window.showMaximized();
}
