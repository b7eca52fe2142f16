/*
 * Ties a widget to its window host and turns Enter into a click. A close request arrives in
 * closeEvent(), which refuses it while the widget is disabled and otherwise passes the window to
 * the host. The key filter sits on the application object, so it sees key presses before the
 * widgets do.
 */
#include "platform/desk_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries KeypadModifier, which is masked out here; Ctrl+Enter or
        // Shift+Enter goes on to the widget.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Key presses reach a button only when it has the focus.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        // Taken here, so a dialog's own Enter handling does not press a button a second time.
        if (!key->isAutoRepeat())
            button->click();
        // Repeats of a held key are swallowed too, without a click, so holding Enter presses once.
        return true;
    }
};

}  // namespace

DeskWindow::DeskWindow(WindowHost& host, QWidget* parent) : QWidget(parent, Qt::Window), m_host(host)
{
    installEnterPressesButton();
}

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
    // The enabled state doubles as the blocked flag that closeEvent() reads.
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
    // A window maximized but hidden does not count as placed, so it gets the screen's geometry
    // again.
    const bool placed = window.isVisible() && window.isMaximized();
    if (!placed) {
        if (const QScreen* screen = window.screen())
            window.setGeometry(screen->availableGeometry());
    }
    window.showMaximized();
}

void installEnterPressesButton()
{
    // The object name marks the filter among the application's direct children, which is how a
    // later call finds it.
    static const QString name = QStringLiteral("enterPressesButton");
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new EnterPressesButton(application);
    filter->setObjectName(name);
    application->installEventFilter(filter);
}
