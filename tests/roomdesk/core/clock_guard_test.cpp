/*
 * Checks the guard against a system clock that runs behind the time mark saved in the settings
 * database. Each tick compares the two: at or past the mark, the mark moves up to the clock;
 * behind it, the main window is locked, a message is shown and the login opens. While the login
 * shows, further ticks are suppressed, and an invisible main window skips the check.
 */
#include "roomdesk/core/clock_guard.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class ClockGuardTest : public ::testing::Test {
protected:
    // The window starts visible because the guard does nothing otherwise. The hook's show only
    // counts and sets a flag, so a login lasts until a test clears loginShowing.
    ClockGuardTest()
    {
        mainWindow.setVisible(true);
        login.show = [this] {
            ++loginShown;
            loginShowing = true;
        };
        login.isShowing = [this] { return loginShowing; };
    }
    void setMark(const char* mark)
    {
        execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "系统时间" = ?)"), {QLatin1String(mark)});
    }
    QString mark() { return scalarOrFail(hotel.db().settings(), QStringLiteral(R"(SELECT "系统时间" FROM "sjk")")).toString(); }
    ClockGuardOutcome tick() { return runClockGuard(hotel.db().settings(), mainWindow, clock.now(), messages, login); }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    MainWindowState mainWindow;
    LoginHook login;
    int loginShown = 0;
    bool loginShowing = false;
};

TEST_F(ClockGuardTest, MarkFollowsTheClockAndEqualIsNotBehind)
{
    setMark("2024-03-01 14:00:00");
    EXPECT_EQ(tick(), ClockGuardOutcome::MarkWritten);
    clock.advance(5);
    EXPECT_EQ(tick(), ClockGuardOutcome::MarkWritten);
    EXPECT_EQ(mark(), QStringLiteral("2024-03-01 14:00:05"));
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(messages.all.isEmpty());

    mainWindow.setVisible(false);  // before the first login: nothing checked or written
    clock.advance(5);
    EXPECT_EQ(tick(), ClockGuardOutcome::NotVisible);
    EXPECT_EQ(mark(), QStringLiteral("2024-03-01 14:00:05"));
}

TEST_F(ClockGuardTest, ClockOneSecondBehindLocksOnceUntilTheLoginIsGone)
{
    // The fake clock stands at 14:00:00, so the mark is ahead by a single second, and that is
    // already enough to fire.
    setMark("2024-03-01 14:00:01");
    EXPECT_EQ(tick(), ClockGuardOutcome::Fired);
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(mainWindow.isLocked(MainWindowState::Lock::Login));
    EXPECT_EQ(messages.infos, QStringList{ClockGuardText::clockSetBack});
    EXPECT_TRUE(messages.infos.first().endsWith(QStringLiteral("时间！\n\r\n\r")));
    EXPECT_EQ(loginShown, 1);
    EXPECT_EQ(mark(), QStringLiteral("2024-03-01 14:00:01")) << "the mark stays";

    EXPECT_EQ(tick(), ClockGuardOutcome::Suppressed) << "no second message while the login window shows";
    EXPECT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(loginShown, 1);

    // A login that leaves the clock behind the mark (the administrator answered No).
    loginShowing = false;
    // The guard locks but does not unlock, so the test does it in place of a finished login. The
    // clock has not moved, so the next tick fires again.
    mainWindow.unlock(MainWindowState::Lock::Login);
    EXPECT_EQ(tick(), ClockGuardOutcome::Fired);
    EXPECT_EQ(messages.infos.size(), 2);
    EXPECT_EQ(loginShown, 2);

    // The clock catches up: the mark moves on again.
    loginShowing = false;
    mainWindow.unlock(MainWindowState::Lock::Login);
    // 14:00:01 now equals the mark, and equal counts as caught up.
    clock.advance(1);
    EXPECT_EQ(tick(), ClockGuardOutcome::MarkWritten);
    EXPECT_TRUE(mainWindow.isEnabled());
}

}  // namespace
