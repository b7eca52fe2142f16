/*
 * Joins the window, the start object and the scheduler into the running program. The constructor
 * takes the open databases from HubStart, so begin() must have returned Started first. Each job is
 * a pair of functions: one reads its due time from the database, the other does the work for the
 * due moment it is given. The audit's text goes through report to the window, while the
 * housekeeping only logs a failure.
 */
#include "hubdesk/hub_program.h"

#include "hubdesk/auto_audit.h"
#include "hubdesk/backup_housekeeping.h"
#include "hubdesk/hub_start.h"
#include "platform/system_clock.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"

namespace {

// A failed read and an unparsable text both give no time. The stored value is a full date and
// time, of which only the time of day counts: 2020-01-01 03:30:00 gives 03:30.
std::optional<QTime> backupTime(const QSqlDatabase& settings)
{
    const Result<QVariant> value = queryScalar(settings, BackupHousekeepingSql::kReadTime, "自动备份时间");
    if (!value.ok())
        return std::nullopt;
    const std::optional<QDateTime> parsed = DateTimeText::parse(value.value.toString());
    return parsed ? std::optional<QTime>(parsed->time()) : std::nullopt;
}

}  // namespace

HubProgram::HubProgram(HubStart& start, const SystemClock& clock, MessageService& messages, ProgramLauncher& launcher)
    : m_start(start),
      m_window(std::make_unique<HubDeskMainWindow>(messages, launcher)),
      m_scheduler(std::make_unique<AutoAuditScheduler>(clock, clock.now()))
{
    // The audit job looks report up when it runs, so a replacement set after construction takes
    // effect.
    report = [this](const QString& text) { m_window->showReport(text); };
    m_start.raiseMainWindow = [this] { m_window->restoreFromTray(); };

    HotelDb& db = m_start.db();
    m_scheduler->addJob({[&db] { return AutoAudit::readTime(db.main()); },
                         [this, &db](const QDateTime& due) {
                             // The audited day is that of the due moment, not the clock's day when
                             // the job runs.
                             const AutoAudit::Outcome outcome = AutoAudit::run(db.main(), due.date());
                             if (!outcome.ok)
                                 qWarning("automatic audit failed: %s", qPrintable(outcome.reason));
                             // Shown after a failure as well as after a success.
                             report(outcome.text);
                         }});
    m_scheduler->addJob({[&db] { return backupTime(db.settings()); },
                         [&db](const QDateTime& due) {
                             const Result<QStringList> removed =
                                 BackupHousekeeping::run(db.settings(), db.folder(), due.date());
                             if (!removed.ok())
                                 qWarning("backup housekeeping: %s", qPrintable(removed.error));
                         }});
}

HubProgram::~HubProgram() = default;

void HubProgram::show()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
