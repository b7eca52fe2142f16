#pragma once
// Hand-made modality. A window opened from the main window disables the main window (a
// lock on MainWindowState); a window opened from another window disables that window
// instead. Order matters to the windows' own logic:
//   open:  the window's show logic (its opener still enabled), block the opener, show;
//   close: the window's close logic (its opener still blocked), hide, unblock the opener.
// So a fee-monitor call from a show handler is a full pass, from a close handler a tick.
// A window that cannot work (a failure in its show logic) closes itself from there: it is
// never shown, its close logic runs and its opener is never blocked.
//
// Windows come from factories registered by the program (key -> factory); each is made at
// its first opening and kept until the host ends.
//
// An opened window is transient for its opener (the main window, or the window that opened
// it), so the window manager keeps it above the greyed opener a click may raise; for that it
// is a dialog-type window. Only the window system learns of it: a child widget would be
// disabled with its opener.

#include "platform/main_window_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

class QWidget;
class WindowHost;

class HostedWindow {
public:
    virtual ~HostedWindow() = default;

protected:
    friend class WindowHost;
    virtual void showLogic() {}
    virtual void closeLogic() {}
    virtual void makeVisible() = 0;
    virtual void makeHidden() = 0;
    // True while a window it opened is open.
    virtual void setBlocked(bool blocked) = 0;
    // The top-level widget shown; nullptr for a window without one.
    virtual QWidget* shownWidget() { return nullptr; }
};

class WindowHost {
public:
    using Factory = std::function<std::unique_ptr<HostedWindow>()>;

    explicit WindowHost(MainWindowState& mainWindow);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    MainWindowState& mainWindow() { return m_mainWindow; }
    // The main window's widget, the opener of windows opened without one.
    void setMainWidget(QWidget* widget);

    void registerWindow(const QString& key, Factory factory);
    bool isRegistered(const QString& key) const;
    // Every registered key, in key order.
    QStringList keys() const;
    // The window's one instance, made at the first call; nullptr when nothing is registered.
    HostedWindow* window(const QString& key);

    // opener nullptr: the main window. False when the key is not registered.
    bool open(const QString& key, HostedWindow* opener = nullptr);
    // Opening a window that is already open only brings it up again.
    void open(HostedWindow& window, HostedWindow* opener = nullptr);
    // Nothing when the window is not open.
    void close(HostedWindow& window);
    bool isOpen(const HostedWindow& window) const;

private:
    struct Entry {
        Factory factory;
        std::unique_ptr<HostedWindow> instance;
    };
    void block(HostedWindow* opener);
    void unblock(HostedWindow* opener);
    void keepAboveOpener(HostedWindow& window, HostedWindow* opener);

    MainWindowState& m_mainWindow;
    QPointer<QWidget> m_mainWidget;
    std::map<QString, Entry> m_windows;
    std::map<const HostedWindow*, HostedWindow*> m_openers;  // open window -> its opener
    std::map<const HostedWindow*, int> m_blocks;             // opener -> windows it has open
    // Windows in their show logic, and whether they asked to close meanwhile.
    std::map<const HostedWindow*, bool> m_showing;
};

// A window's id is its class name, so a misspelt window does not compile.
template <typename W>
QString windowId()
{
    // Without Q_OBJECT the class would take its base's name.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<W>::Value, "a registered window needs the Q_OBJECT macro");
    return QString::fromLatin1(W::staticMetaObject.className());
}

// The factory of a window built over a program's services object (the front desk's
// DeskServices, a small program's own): its one instance is made at the first opening.
template <typename W, typename Services>
WindowHost::Factory windowFactory(Services& services)
{
    static_assert(std::is_constructible_v<W, Services&>, "the window takes the program's services object");
    return [&services] { return std::make_unique<W>(services); };
}

// One line per window for a program without the front desk's commands.
template <typename W, typename Services>
void registerWindow(WindowHost& host, Services& services)
{
    host.registerWindow(windowId<W>(), windowFactory<W>(services));
}
