#pragma once
// Whether the main window is visible and enabled, as the timers and the window host see it.
// "Enabled" is this flag, never QWidget::setEnabled on the main window: Qt would also
// disable every window parented to it. The main window's widgets follow the flag.
//
// The reasons for a lock are kept apart, so lifting one leaves the others standing: a
// login lifts the login lock, and a window still open keeps the main window disabled.

#include <QObject>

class MainWindowState : public QObject {
    Q_OBJECT
public:
    enum class Lock {
        OpenWindow,  // a window opened from the main window is open (counted)
        Login,       // the login window is up: relogin or the clock guard
    };

    explicit MainWindowState(QObject* parent = nullptr);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    bool isEnabled() const { return m_openWindows == 0 && !m_login; }
    bool isLocked(Lock reason) const;
    void lock(Lock reason);
    // An unlock without a lock of that reason does nothing.
    void unlock(Lock reason);

signals:
    void enabledChanged(bool enabled);

private:
    void changed(bool wasEnabled);

    bool m_visible = false;
    int m_openWindows = 0;
    bool m_login = false;
};
