#pragma once
// The main window's three timers. Their slots are public: tests call them directly, and
// the windows that want a fee-monitor pass call minuteTick().
//   minute (60 s, from the main window's creation): the tick counter "0".."7" (at "2" it
//     starts the 5-second timer, which then runs for good), then the minute work while the
//     main window is enabled;
//   second (1 s, from the first showing): DeskClock, then the second work, while the main
//     window is enabled;
//   five seconds: the five-second work, whether the main window is enabled or not.
// No work runs while a message box is open; the tick counter still advances. The minute and
// five-second work read the hotel's data: while the database is out of reach (a server that went
// away) it is skipped, databaseAway() is emitted once until the database is back, and
// databaseBack() when it answers again. While it is away the timers ask again only every
// kAwayRecheckMs: asking a server whose machine does not answer waits for the connect timeout,
// and the desk must not stall at every tick. Whoever tells the operator of it must not do so in
// a box: the timers would wait for its click once the database is back.

#include <QObject>
#include <QString>
#include <QDateTime>
#include <QTimer>
#include <functional>
#include <vector>

class DeskClock;
class MainWindowState;
class MessageService;
class SystemClock;

class DeskTimers : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;

    DeskTimers(MainWindowState& mainWindow, DeskClock& deskClock, const SystemClock& clock,
               const MessageService& messages, QObject* parent = nullptr);

    void startMinuteTimer();
    void startSecondTimer();

    void addMinuteWork(Work work) { m_minuteWork.push_back(std::move(work)); }
    void addSecondWork(Work work) { m_secondWork.push_back(std::move(work)); }
    void addFiveSecondWork(Work work) { m_fiveSecondWork.push_back(std::move(work)); }
    // Asked before the minute and five-second work; none: always reachable.
    void setReachable(std::function<bool()> reachable) { m_reachable = std::move(reachable); }
    static constexpr qint64 kAwayRecheckMs = 15 * 1000;

    // "0" at start, then "1" .. "7", "0", ...
    const QString& tickCounter() const { return m_tickCounter; }

    const QTimer& minuteTimer() const { return m_minute; }
    const QTimer& secondTimer() const { return m_second; }
    const QTimer& fiveSecondTimer() const { return m_fiveSeconds; }

signals:
    // The database went out of reach: once per time away.
    void databaseAway();
    // It answers again after databaseAway(); the timers' work has resumed.
    void databaseBack();

public slots:
    void minuteTick();
    void secondTick();
    void fiveSecondTick();

private:
    MainWindowState& m_mainWindow;
    DeskClock& m_deskClock;
    const SystemClock& m_clock;
    const MessageService& m_messages;
    QTimer m_minute;
    QTimer m_second;
    QTimer m_fiveSeconds;
    QString m_tickCounter = QStringLiteral("0");
    std::vector<Work> m_minuteWork;
    std::vector<Work> m_secondWork;
    std::vector<Work> m_fiveSecondWork;
    std::function<bool()> m_reachable;
    bool m_away = false;
    QDateTime m_lastAsked;  // by the system clock

    bool databaseReachable();
};
