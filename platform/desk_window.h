#pragma once
// Base of the program's windows under the window host: closing the window (its close
// button, Escape handling of the subclass, close()) goes through the host, so the close
// logic runs and the opener is unblocked. Enter on a focused button presses it.

#include "platform/window_host.h"

#include <QWidget>

class DeskWindow : public QWidget, public HostedWindow {
    Q_OBJECT
public:
    explicit DeskWindow(WindowHost& host, QWidget* parent = nullptr);

    WindowHost& host() { return m_host; }
    // Opens a further window with this one as its opener.
    bool openFromHere(const QString& key) { return m_host.open(key, this); }

protected:
    void makeVisible() override;
    void makeHidden() override;
    void setBlocked(bool blocked) override;
    QWidget* shownWidget() override { return this; }
    void closeEvent(QCloseEvent* event) override;

private:
    WindowHost& m_host;
};

// Shows a window maximized. Where no window manager honours the request the window still
// fills the screen; a window already maximized and in view keeps the geometry its window
// manager gave it (set again, the framed window would reach past the screen's bottom).
void showMaximizedOnScreen(QWidget& window);

// Enter on a focused push button presses it, in every window of the program, as Space does
// (Qt's buttons do so only in dialogs). Installed once on the application; later calls do
// nothing.
void installEnterPressesButton();
