#pragma once
// The desk's commands at work. Each command of the command table has one QAction: its menu
// item, quick button, board buttons and popup items trigger it, so they share its enabled
// state. An action is enabled when the operator holds its position (ApplyRoomFineRights,
// through the switches it registers) and the command can act: its window is registered with
// the window host, or, for the fee-monitor commands, the monitor is connected. A command
// that cannot act stays visible but disabled and does nothing on any route.
//
// Running a command: nothing when it cannot act; else its checks in order (the first that
// fails shows its text, or nothing when it has none, and ends the command); then the hand-over
// values, then the window, opened from the main window. Double-clicks on board items and on
// the cash display call run() directly: they reach commands whose items may be disabled, so
// the position checks of those commands are made again here, at the click.

#include "platform/window_host.h"
#include "roomdesk/core/home_page.h"
#include "roomdesk/desk/board_selection.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>

class CommandSwitches;
class DeskSession;
class MessageService;
class QAction;
struct CommandRow;

namespace DeskCommandText {
using HomePageText::homePageFailed;
}

class DeskCommands : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Inert,    // it cannot act (or is no command of the desk): nothing happened
        Refused,  // a check failed
        Opened,   // its window was opened
        Ran,      // a command without a window ran
    };

    DeskCommands(QSqlDatabase main, DeskSession& session, WindowHost& host, MessageService& messages,
                 CommandSwitches& switches, QObject* parent = nullptr);
    ~DeskCommands() override;

    // The command's action; null for keys that are no command of the desk (menus, submenus,
    // the board's own commands).
    QAction* action(const QString& key) const;
    // A control with its own caption (a popup item) that follows the command's enabled state
    // and runs it; owned by parent.
    QAction* addRouteAction(const QString& key, const QString& caption, QObject* parent);

    Outcome run(const QString& key);

    // Registers the window with the host and brings the commands that open it to life.
    void registerWindow(const QString& windowId, WindowHost::Factory factory);
    // Re-reads what each command can act on (after registrations made on the host directly).
    void refresh();

    // What the checks and hand-overs read of the board; without one every view counts as empty.
    void setBoardSelection(const BoardSelection* board) { m_board = board; }
    // The fee monitor's entry point (the timers' minute tick); until set, the two commands
    // that run it cannot act.
    void setFeeMonitorPass(std::function<void()> pass);
    void setRecountRoomStates(std::function<void()> recount) { m_recount = std::move(recount); }
    void setRelogin(std::function<void()> relogin);
    // Asks the close question and ends the program on Yes.
    void setCloseRequest(std::function<bool()> request);
    // Opens an address with the desktop's browser; false when it could not.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    // The board's month view and day counts, read again.
    void setMonthViewsReread(std::function<void()> reread) { m_rereadMonthViews = std::move(reread); }

    // The business audit window's close: the month view and the day counts hold the audited rows.
    void auditClosed();

    // The board's current stay as the last command that hands one over found it (the
    // document query and the deposit top-up open on it); empty when there was none.
    const QString& handedStay() const { return m_handedStay; }

    // The README beside the executable.
    static QUrl homePageUrl();

private:
    bool canAct(const CommandRow& row) const;
    bool passes(const CommandRow& row);
    void handOver(const CommandRow& row);
    void updateEnabled(const CommandRow& row);
    bool boardHasRows(BoardPage page) const;

    QSqlDatabase m_main;
    DeskSession& m_session;
    WindowHost& m_host;
    MessageService& m_messages;
    const BoardSelection* m_board = nullptr;
    std::map<QString, QAction*> m_actions;
    std::map<QString, bool> m_granted;  // by key, for the commands a position drives
    std::function<void()> m_feeMonitorPass;
    std::function<void()> m_recount;
    std::function<void()> m_relogin;
    std::function<bool()> m_closeRequest;
    std::function<bool(const QUrl&)> m_openUrl;
    std::function<void()> m_rereadMonthViews;
    QString m_handedStay;
};
