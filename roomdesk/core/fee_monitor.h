#pragma once
// The running-fee monitor. Each pass works out what every stay in the house owes so far (the
// room fees by StayFeeRule plus the pending goods, damage, service and phone charges of its
// rooms), writes the stay's running total and balance, marks short cash stays, their room rows
// and their rooms, sets the due-to-leave picture once per room, and switches rule-1 hourly
// rooms past the hourly ceiling to day billing.
//
// The pass is the minute work of the main window's timers. The timers' minuteTick() is the one
// entry point, for the timer and for the windows that want a fresh pass: it advances the tick
// counter (and starts the 5-second timer at "2") on every call, and runs the pass only while
// the main window is enabled and no message box is open. A call from a window's show logic is
// therefore a full pass, a call from its close logic only a tick.
//
// Every pass writes from the current figures: a stay that is short is marked short, with its
// current total, on every pass; one that is covered is marked covered. The latch columns
// (开关1, 开关2) are still set when a stay or room is marked, since the windows that change a
// stay's money or rooms reset them; 开关3 keeps the due picture from being set twice.

#include "schema/result.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class DeskSession;
class DeskTimers;
class MessageService;
class SystemClock;

// One pass. deskNow (DeskClock) prices the rooms, sets the due pictures and decides the switch;
// systemNow bounds the phone records. The house is read without the write lock; only when a row
// must change is the lock taken, and then each row to be written is read again and left alone
// when another desk changed it since (the next pass works from its new values). Shows nothing.
// The rows whose values changed (a pass over an unchanged house writes none and takes no lock),
// or the driver's text, the writes then rolled back. beforeWriting runs between the read and
// the lock (tests: another desk's change in that gap).
// With a memory, the rows a pass read (rooms, stays, stay rooms, pending lines) are kept, and the
// next pass works from them without reading them again while the file's change stamp shows no
// row changed since; the calls, the rules and the room types are read on every pass. A memory
// serves one connection (the stamp counts that connection's own writes).
class FeeMonitorMemory {
public:
    FeeMonitorMemory();
    ~FeeMonitorMemory();
    struct House;
    std::unique_ptr<House> house;
};

Result<int> runFeeMonitorPass(const QSqlDatabase& main, const QString& deskNow, const QString& systemNow,
                              const std::function<void()>& beforeWriting = {}, FeeMonitorMemory* memory = nullptr);

class FeeMonitor : public QObject
{
    Q_OBJECT
public:
    FeeMonitor(QSqlDatabase main, DeskSession& session, const SystemClock& clock, MessageService& messages,
               QObject* parent = nullptr);

    // Makes pass() the timers' minute work.
    void registerWith(DeskTimers& timers);

    // Run after a pass that committed, while the main window is still enabled.
    void setRecountRoomStates(std::function<void()> recount) { m_recount = std::move(recount); }

    // The minute work. Nothing while the main window is disabled or a message box is open. A
    // failure is reported, after the rollback, as "数据库操作失败：" and the driver's text; the
    // next tick tries again.
    void pass();

signals:
    // After every pass that committed: the board re-reads its views, and the goods-order and
    // damage windows, when visible, position their lists again on the room they show.
    void passFinished();

private:
    QSqlDatabase m_main;
    DeskSession& m_session;
    const SystemClock& m_clock;
    MessageService& m_messages;
    std::function<void()> m_recount;
    FeeMonitorMemory m_memory;
};
