#pragma once
// hubdesk's clock for its nightly jobs (the automatic audit, the backup housekeeping). Each
// tick looks at the seconds since the last handled tick, (last, now]: a job is due when its
// time of day, taken on the date of either end, lies in that window. A second jumped over
// still runs the job, two ticks within one second run it once, a clock set back only moves the
// window. A job runs at most once a day (the day done is kept in memory, failed or not). A tick
// that arrives while a job runs returns at once; the next tick's window covers the gap.
//
// Timer2 is made and never started: the jobs run only when a caller ticks.

#include "schema/date_time_text.h"

#include <QDate>
#include <QObject>
#include <QTime>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class SystemClock;

class AutoAuditScheduler : public QObject {
    Q_OBJECT
public:
    struct Job {
        // Read at every tick (the front desk edits the times); nullopt: not readable now.
        std::function<std::optional<QTime>()> timeOfDay;
        // Runs the job for the instant it fell due.
        std::function<void(const QDateTime& due)> run;
    };

    // The window starts at start.
    AutoAuditScheduler(const SystemClock& clock, const QDateTime& start, QObject* parent = nullptr);

    void addJob(Job job);
    QTimer& timer2() { return m_timer2; }

public slots:
    void tick(const QDateTime& now);

private:
    struct Scheduled {
        Job job;
        std::optional<QDate> lastDone;
    };

    const SystemClock& m_clock;
    QTimer m_timer2;
    std::vector<Scheduled> m_jobs;
    DateTimeText::WallClock m_last;
    bool m_running = false;
};
