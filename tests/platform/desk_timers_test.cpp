/*
 * Calls the tick methods of DeskTimers directly, so the effect of a tick shows without waiting for
 * real timers. The fixture registers three counters as minute, second and five-second work, and
 * each test changes one condition around the ticks: the login lock, a message box, an open window
 * or the reach of the database. A fake clock that moves only when told makes the times exact. Only
 * the first test runs the event loop, because it measures a real timer.
 */
#include "platform/desk_clock.h"
#include "platform/desk_timers.h"
#include "platform/main_window_state.h"
#include "platform/window_host.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Shows nothing, so that WindowHost can open and close it without a real window on the screen.
class NoWindow : public HostedWindow {
protected:
    void makeVisible() override {}
    void makeHidden() override {}
    void setBlocked(bool) override {}
};

class DeskTimersTest : public ::testing::Test {
protected:
    DeskTimersTest()
    {
        timers.addMinuteWork([this] { ++minuteWork; });
        timers.addSecondWork([this] { ++secondWork; });
        timers.addFiveSecondWork([this] { ++fiveSecondWork; });
    }
    // The order of these members matters: deskClock is built from clock.now(), and timers takes
    // main, deskClock, clock and messages, so all four must be declared before it.
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    MainWindowState main;
    DeskClock deskClock{clock.now()};
    DeskTimers timers{main, deskClock, clock, messages};
    int minuteWork = 0;
    int secondWork = 0;
    int fiveSecondWork = 0;
};

TEST_F(DeskTimersTest, TickCounterCyclesAndStartsTheFiveSecondTimerOnce)
{
    EXPECT_EQ(timers.tickCounter(), QStringLiteral("0"));
    EXPECT_FALSE(timers.fiveSecondTimer().isActive());
    QStringList seen;
    // The counter has eight values, so the ninth tick gives "1" again.
    for (int i = 0; i < 9; ++i) {
        timers.minuteTick();
        seen << timers.tickCounter();
        // After the first tick the counter is "1", one step too early for the five-second timer.
        if (i == 0) {
            EXPECT_FALSE(timers.fiveSecondTimer().isActive()) << "not before \"2\"";
        }
    }
    EXPECT_EQ(seen, QStringList({"1", "2", "3", "4", "5", "6", "7", "0", "1"}));
    EXPECT_TRUE(timers.fiveSecondTimer().isActive());
    EXPECT_EQ(timers.fiveSecondTimer().interval(), 5000);

    // The next "2" must not restart it, which would push its tick back. A coarse timer's
    // deadline is set within 5% of its interval, so the wait must be longer than that.
    const int before = timers.fiveSecondTimer().remainingTime();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The counter stands at "1" here; nine ticks lead over "2" to "7", "0" and "1" to "2" again,
    // so the starting value is passed twice.
    for (int i = 0; i < 9; ++i)
        timers.minuteTick();
    ASSERT_EQ(timers.tickCounter(), QStringLiteral("2"));
    // A restart would put it back near 5000, far outside this margin; the margin absorbs a slow machine.
    EXPECT_NEAR(timers.fiveSecondTimer().remainingTime(), before - waited.elapsed(), 300);
}

TEST_F(DeskTimersTest, WorkIsSkippedWhileDisabledOrWhileABoxIsOpen)
{
    // The last three numbers are the work counts expected after one tick of each kind.
    struct Case { const char* name; bool disabled; bool box; int minute; int second; int five; };
    const Case cases[] = {
        {"enabled", false, false, 1, 1, 1},
        {"disabled", true, false, 0, 0, 1},  // the 5-second work goes on
        {"box open", false, true, 0, 0, 0},
        {"disabled and box", true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        minuteWork = secondWork = fiveSecondWork = 0;
        if (c.disabled)
            main.lock(MainWindowState::Lock::Login);
        messages.setShowing(c.box);
        const QString before = timers.tickCounter();
        timers.minuteTick();
        timers.secondTick();
        timers.fiveSecondTick();
        EXPECT_NE(timers.tickCounter(), before) << "the counter always advances";
        EXPECT_EQ(minuteWork, c.minute);
        EXPECT_EQ(secondWork, c.second);
        EXPECT_EQ(fiveSecondWork, c.five);
        // Undoes the case's lock and box, so that the next case starts enabled; for cases that
        // never locked it changes nothing they need.
        main.unlock(MainWindowState::Lock::Login);
        messages.setShowing(false);
    }
}

TEST_F(DeskTimersTest, DeskClockStandsStillWhileAWindowIsOpenAndCatchesUpAfter)
{
    WindowHost host(main);
    NoWindow window;
    clock.advance(1);
    timers.secondTick();
    EXPECT_EQ(deskClock.text(), QStringLiteral("2024-03-01 14:00:01"));

    // From here the desk clock must hold its text: without the hold, the tick after 120 seconds
    // would show 14:02:01.
    host.open(window);
    clock.advance(120);
    timers.secondTick();
    EXPECT_EQ(deskClock.text(), QStringLiteral("2024-03-01 14:00:01")) << "the time of the window's opening";
    EXPECT_EQ(deskClock.dateText(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(deskClock.timeText(), QStringLiteral("14:00:01"));

    host.close(window);
    EXPECT_EQ(deskClock.text(), QStringLiteral("2024-03-01 14:00:01")) << "until the next tick";
    // A time past midnight proves that the date catches up together with the time.
    clock.set(QStringLiteral("2024-03-02 00:00:05"));
    timers.secondTick();
    EXPECT_EQ(deskClock.text(), QStringLiteral("2024-03-02 00:00:05"));
    EXPECT_EQ(deskClock.now(), clock.now());
}

}  // namespace

// A database out of reach holds the minute and five-second work back and is told once per time
// away; the clock's second work goes on.
TEST_F(DeskTimersTest, WorkWaitsForTheDatabaseAndItsAbsenceIsToldOnce)
{
    main.unlock(MainWindowState::Lock::Login);
    bool reachable = false;
    int told = 0;
    int asked = 0;
    // Counts the questions as well as answering them, so that the test can tell a fresh question
    // from a remembered answer.
    timers.setReachable([&] {
        ++asked;
        return reachable;
    });
    int back = 0;
    QObject::connect(&timers, &DeskTimers::databaseAway, [&] { ++told; });
    QObject::connect(&timers, &DeskTimers::databaseBack, [&] { ++back; });

    // The first minute tick asks and reports the absence; the other ticks rely on that answer,
    // since the fake clock does not move.
    for (int i = 0; i < 3; ++i) {
        timers.minuteTick();
        timers.fiveSecondTick();
        timers.secondTick();
    }
    EXPECT_EQ(minuteWork, 0);
    EXPECT_EQ(fiveSecondWork, 0);
    EXPECT_EQ(secondWork, 3);
    EXPECT_EQ(told, 1);

    // Away, the database is asked again only now and then: asking an unreachable machine
    // waits for the connect timeout.
    EXPECT_EQ(asked, 1);
    // The database answers again, but no time has passed since the last question, so this tick
    // still does no work.
    reachable = true;
    timers.minuteTick();
    EXPECT_EQ(minuteWork, 0);
    // advance() takes seconds, the constant is in milliseconds. Exactly the recheck time must be
    // enough for a new question.
    clock.advance(DeskTimers::kAwayRecheckMs / 1000);
    timers.minuteTick();
    timers.fiveSecondTick();
    EXPECT_EQ(minuteWork, 1);
    EXPECT_EQ(fiveSecondWork, 1);
    EXPECT_EQ(back, 1) << "once, when it answers again";

    // While the database is present, its loss is noticed at the next tick with no recheck time to
    // wait out, and counts as a new absence.
    reachable = false;
    timers.fiveSecondTick();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(back, 1);
}
