/*
 * Checks the system clock against the mark in sjk, then either moves the mark up to it or locks
 * the main window. The write is reached only when the mark is missing, unreadable or not later
 * than now, so a clock set back cannot pull the mark down with it.
 */
#include "roomdesk/core/clock_guard.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"

namespace {
constexpr auto kReadMark = R"(SELECT "rid", "系统时间" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kWriteMark = R"(UPDATE "sjk" SET "系统时间" = ? WHERE "rid" = ?)";
}  // namespace

ClockGuardOutcome runClockGuard(const QSqlDatabase& settings, MainWindowState& mainWindow,
                                const QDateTime& systemNow, MessageService& messages, const LoginHook& login)
{
    if (!mainWindow.isVisible())
        return ClockGuardOutcome::NotVisible;
    struct Mark {
        qint64 rid;
        std::optional<QDateTime> time;  // a missing or malformed mark is not later than now: writing now mends it
    };
    const auto read = readFirstRow(runSql(settings, kReadMark), [](RowReader& row) {
        return Mark{row.integer("rid"), row.dateTime("系统时间")};
    });
    if (!read.ok()) {
        reportDatabaseFailure(messages, QStringLiteral("clock guard: read the mark"), read.error);
        return ClockGuardOutcome::Failed;
    }
    if (!read.value)
        return ClockGuardOutcome::NoSettingsRow;
    const qint64 rid = read.value->rid;
    const std::optional<QDateTime>& mark = read.value->time;

    // Equal times pass: a mark of 10:00:05 locks at 10:00:04 but not at 10:00:05.
    if (mark && *mark > systemNow) {
        // The lock comes before the login check, so it is applied again even on a pass that ends
        // as Suppressed.
        mainWindow.lock(MainWindowState::Lock::Login);
        // One message per lock: the login window, once up, is the answer to it.
        if (login.isShowing && login.isShowing())
            return ClockGuardOutcome::Suppressed;
        messages.info(ClockGuardText::clockSetBack);
        // The hooks may be unset, and calling an empty std::function would throw.
        if (login.show)
            login.show();
        return ClockGuardOutcome::Fired;
    }
    const SqlResult written = runSql(settings, kWriteMark, {DateTimeText::format(systemNow), rid});
    if (!written.ok()) {
        reportDatabaseFailure(messages, QStringLiteral("clock guard: write the mark"), written.error);
        return ClockGuardOutcome::Failed;
    }
    return ClockGuardOutcome::MarkWritten;
}
