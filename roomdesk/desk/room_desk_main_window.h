#pragma once
// The front desk's main window "客房管理": places for the menu bar, the quick buttons and
// the room board (filled by their own code), the message board, the cash display, the
// date, time, login and count labels, the timers and the customer display.
//
// It is made hidden and disabled (a login lock): the login enables and shows it. Its
// widgets follow the session's enabled flag; the QMainWindow itself is never disabled.

#include "platform/desk_timers.h"
#include "roomdesk/core/cash_display.h"
#include "roomdesk/core/clock_guard.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class CustomerDisplayWindow;
class DeskSession;
class HotelDb;
class MessageBoardPanel;
class MessageService;

// Shown in the status bar while the timers find the database server out of reach (their work
// waits for it), and cleared when it answers again.
inline const QString kServerAwayText =
    QStringLiteral("与数据库服务器的连接已断开，房态、费用和留言的定时刷新暂停，连接恢复后自动继续。");
class QLabel;
class QSystemTrayIcon;
class RoomBoard;
class SystemClock;
class WindowHost;

class RoomDeskMainWindow : public QMainWindow {
    Q_OBJECT
public:
    RoomDeskMainWindow(HotelDb& db, DeskSession& session, WindowHost& host, const SystemClock& clock,
                       MessageService& messages, QWidget* parent = nullptr);
    ~RoomDeskMainWindow() override;

    // Places filled by the menu, quick-button and board code.
    QWidget& quickButtonArea() { return *m_quickButtons; }
    QWidget& boardArea() { return *m_board; }
    RoomBoard& roomBoard() { return *m_roomBoard; }

    DeskTimers& timers() { return m_timers; }
    WindowHost& host() { return m_host; }
    MessageBoardPanel& messageBoard() { return *m_messageBoard; }
    CustomerDisplayWindow& customerDisplay() { return *m_customerDisplay; }

    // The login window's side of the clock guard.
    void setLoginHook(LoginHook hook) { m_login = std::move(hook); }
    // Rooms of the board's current stay, for the stay-rooms label.
    void setStayRoomCounter(std::function<int()> counter) { m_stayRoomCount = std::move(counter); }
    // The board's reserved-rooms label.
    void setReservedRoomCount(int rooms);

    // The first showing: the cash labels' opening texts, the display phase back to 0.
    void resetCashDisplay();
    // sjk.是否使用客显屏, read at the first showing.
    void setCustomerDisplayInUse(bool inUse) { m_customerDisplayInUse = inUse; }
    // The first showing: place the display and show it, when the workstation has one.
    void showCustomerDisplay();

    // Every close of the window (frame, tray, menu) asks this first; false keeps it open.
    void setCloseRequest(std::function<bool()> request) { m_closeRequest = std::move(request); }

    // The main window's shares of the 1-second and 5-second work.
    void secondWork();
    void fiveSecondWork();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildTray();
    void followEnabled(bool enabled);
    void showOperator();
    void showServerAway(bool away);
    void keepCustomerDisplayInPlace();

    HotelDb& m_db;
    DeskSession& m_session;
    WindowHost& m_host;
    const SystemClock& m_clock;
    MessageService& m_messages;
    DeskTimers m_timers;
    CashDisplay m_cashDisplay;
    LoginHook m_login;
    std::function<int()> m_stayRoomCount;
    std::function<bool()> m_closeRequest;
    bool m_customerDisplayInUse = false;
    std::unique_ptr<CustomerDisplayWindow> m_customerDisplay;

    QWidget* m_quickButtons = nullptr;
    QWidget* m_board = nullptr;
    RoomBoard* m_roomBoard = nullptr;
    MessageBoardPanel* m_messageBoard = nullptr;
    QLabel* m_cashTitle = nullptr;
    QLabel* m_cashValue = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_operator = nullptr;
    QLabel* m_level = nullptr;
    QLabel* m_reservedRooms = nullptr;
    QLabel* m_stayRooms = nullptr;
    QLabel* m_serverAway = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
};
