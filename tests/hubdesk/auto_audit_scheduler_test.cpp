/*
 * Feeds hand-made ticks to the scheduler and checks which jobs run and which due moments they are
 * given. Each test makes a scheduler with a start moment, adds jobs built from a time reader and a
 * run callback, then ticks forward or back; the callbacks write to a local list that is compared
 * at the end. Together the expectations describe a scan of the span since the previous tick, not a
 * comparison with the current second.
 */
#include "hubdesk/auto_audit_scheduler.h"

#include "tests/support/fakes.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced without a check, so each text passed in must be a readable date
// and time.
QDateTime at(const char* text)
{
    return *DateTimeText::parse(QString::fromLatin1(text));
}

TEST(AutoAuditScheduler, TickSequences)
{
    // start is the moment the scheduler is made, ticks are fed in order, and runs holds the due
    // moments the job must receive, which can differ from the tick times.
    struct Case {
        const char* name;
        QTime due;
        const char* start;
        std::vector<const char*> ticks;
        QStringList runs;
    };
    const QTime three(3, 0, 0);
    // A due second counts when it lies after the previous tick and no later than the current one:
    // between 02:59:59 and 03:00:01 the job runs once and gets 03:00:00. A start at exactly
    // 03:00:00 leaves that second outside. Setting the clock back within the day doesn't repeat a
    // run, but going back a day reaches a different due moment, which runs.
    const Case cases[] = {
        {"the exact second", three, "2024-03-01 02:59:58",
         {"2024-03-01 02:59:59", "2024-03-01 03:00:00", "2024-03-01 03:00:01"}, {"2024-03-01 03:00:00"}},
        {"not yet", three, "2024-03-01 02:59:58", {"2024-03-01 02:59:59"}, {}},
        {"a second jumped over", three, "2024-03-01 02:59:58", {"2024-03-01 02:59:59", "2024-03-01 03:00:01"},
         {"2024-03-01 03:00:00"}},
        {"two ticks in one second", three, "2024-03-01 02:59:58",
         {"2024-03-01 03:00:00", "2024-03-01 03:00:00", "2024-03-01 03:00:01"}, {"2024-03-01 03:00:00"}},
        {"started at the due second", three, "2024-03-01 03:00:00", {"2024-03-01 03:00:01"}, {}},
        {"00:00:00 across midnight", QTime(0, 0, 0), "2024-03-01 23:59:58",
         {"2024-03-01 23:59:59", "2024-03-02 00:00:00", "2024-03-02 00:00:01"}, {"2024-03-02 00:00:00"}},
        {"midnight jumped over", QTime(0, 0, 0), "2024-03-01 23:59:58", {"2024-03-02 00:00:02"},
         {"2024-03-02 00:00:00"}},
        {"a second day", three, "2024-03-01 02:59:58",
         {"2024-03-01 03:00:00", "2024-03-01 12:00:00", "2024-03-02 02:59:59", "2024-03-02 03:00:00"},
         {"2024-03-01 03:00:00", "2024-03-02 03:00:00"}},
        {"the clock set back", three, "2024-03-01 02:59:58",
         {"2024-03-01 03:00:00", "2024-03-01 02:59:00", "2024-03-01 02:59:59", "2024-03-01 03:00:00",
          "2024-03-01 03:00:01"},
         {"2024-03-01 03:00:00"}},
        {"the clock set back a day", three, "2024-03-02 02:59:58",
         {"2024-03-02 03:00:00", "2024-03-01 02:59:59", "2024-03-01 03:00:00"},
         {"2024-03-02 03:00:00", "2024-03-01 03:00:00"}},
        {"hubdesk off all night", three, "2024-03-01 22:00:00", {"2024-03-02 08:00:00"}, {"2024-03-02 03:00:00"}},
    };
    FakeSystemClock clock;
    for (const Case& c : cases) {
        // A fresh scheduler for each case, so no earlier tick or run carries over.
        AutoAuditScheduler scheduler(clock, at(c.start));
        QStringList runs;
        scheduler.addJob({[&] { return std::optional<QTime>(c.due); },
                          [&](const QDateTime& due) { runs << DateTimeText::format(due); }});
        for (const char* tick : c.ticks)
            scheduler.tick(at(tick));
        EXPECT_EQ(runs, c.runs) << c.name;
        // The scheduler's own timer must stay idle here, or real time could mix with the ticks fed
        // by hand.
        EXPECT_FALSE(scheduler.timer2().isActive()) << c.name;
        EXPECT_EQ(scheduler.timer2().interval(), 1000);
    }
}

TEST(AutoAuditScheduler, TheTimeIsReadAtEveryTick)
{
    FakeSystemClock clock;
    AutoAuditScheduler scheduler(clock, at("2024-03-01 02:00:00"));
    QTime due(4, 0, 0);
    QStringList runs;
    // due is captured by reference, so the change below is seen at the next tick; a time stored
    // when the job was added would leave the list empty.
    scheduler.addJob({[&] { return std::optional<QTime>(due); },
                      [&](const QDateTime& when) { runs << DateTimeText::format(when); }});
    scheduler.tick(at("2024-03-01 02:59:00"));
    due = QTime(3, 0, 0);  // the front desk moved it
    scheduler.tick(at("2024-03-01 03:00:00"));
    EXPECT_EQ(runs, QStringList{"2024-03-01 03:00:00"});
}

TEST(AutoAuditScheduler, ATickDuringARunningJobReturnsAndTheNextCoversTheGap)
{
    FakeSystemClock clock;
    AutoAuditScheduler scheduler(clock, at("2024-03-01 02:59:59"));
    QStringList runs;
    scheduler.addJob({[] { return std::optional<QTime>(QTime(3, 0, 0)); },
                      [&](const QDateTime&) {
                          runs << QStringLiteral("audit");
                          // The nested tick must neither run a job nor move the end of the scanned
                          // span, or the second job, due at 03:00:01, would be lost.
                          scheduler.tick(at("2024-03-01 03:00:01"));  // arrives while the audit runs
                          runs << QStringLiteral("audit done");
                      }});
    scheduler.addJob({[] { return std::optional<QTime>(QTime(3, 0, 1)); },
                      [&](const QDateTime&) { runs << QStringLiteral("housekeeping"); }});
    scheduler.tick(at("2024-03-01 03:00:00"));
    EXPECT_EQ(runs, (QStringList{"audit", "audit done"}));
    // This span runs from 03:00:00 to 03:00:02 and so still contains 03:00:01.
    scheduler.tick(at("2024-03-01 03:00:02"));
    EXPECT_EQ(runs, (QStringList{"audit", "audit done", "housekeeping"}));
}

TEST(AutoAuditScheduler, AnUnreadableTimeSkipsTheJobOnly)
{
    FakeSystemClock clock;
    AutoAuditScheduler scheduler(clock, at("2024-03-01 02:59:59"));
    QStringList runs;
    // The job without a time is added first, so a scheduler that gave up at it would never reach
    // the second one.
    scheduler.addJob({[] { return std::optional<QTime>(); }, [&](const QDateTime&) { runs << "audit"; }});
    scheduler.addJob({[] { return std::optional<QTime>(QTime(3, 0, 0)); },
                      [&](const QDateTime&) { runs << "housekeeping"; }});
    scheduler.tick(at("2024-03-01 03:00:00"));
    EXPECT_EQ(runs, QStringList{"housekeeping"});
}

}  // namespace
