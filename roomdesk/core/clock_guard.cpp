#include "roomdesk/core/clock_guard.h"

#include "platform/message_service.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"

namespace {
constexpr auto kReadMark = R"(SELECT "rid", "系统时间" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kWriteMark = R"(UPDATE "sjk" SET "系统时间" = ? WHERE "rid" = ?)";
}  // namespace

ClockGuardOutcome runClockGuard(const QSqlDatabase& settings, MainWindowState& mainWindow,
                                const QDateTime& systemNow, MessageService& messages, const LoginHook& login)
{
    if (!mainWindow.isVisible())
        return ClockGuardOutcome::NotVisible;
    SqlResult read = runSql(settings, QString::fromUtf8(kReadMark));
    if (!read.ok()) {
        messages.info(databaseFailureText(read.error));
        return ClockGuardOutcome::Failed;
    }
    if (!read.query.next())
        return ClockGuardOutcome::NoSettingsRow;
    const qint64 rid = read.query.value(0).toLongLong();
    // A missing or malformed mark is not later than now: writing now mends it.
    const auto mark = DateTimeText::parse(read.query.value(1).toString());
    read.query.finish();

    if (mark && *mark > systemNow) {
        mainWindow.lock(MainWindowState::Lock::Login);
        // One message per lock: the login window, once up, is the answer to it.
        if (login.isShowing && login.isShowing())
            return ClockGuardOutcome::Suppressed;
        messages.info(ClockGuardText::clockSetBack);
        if (login.show)
            login.show();
        return ClockGuardOutcome::Fired;
    }
    const SqlResult written = runSql(settings, QString::fromUtf8(kWriteMark), {DateTimeText::format(systemNow), rid});
    if (!written.ok()) {
        messages.info(databaseFailureText(written.error));
        return ClockGuardOutcome::Failed;
    }
    return ClockGuardOutcome::MarkWritten;
}
