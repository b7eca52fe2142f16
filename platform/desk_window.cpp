#include "platform/desk_window.h"

#include <QCloseEvent>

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
