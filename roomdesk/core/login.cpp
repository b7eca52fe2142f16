/*
 * Checks the typed operator against czyglk and the workstation clock against its mark in sjk, then
 * takes the desk through the hooks into the logged-in state. The checks return before any hook
 * runs, so a refusal leaves the windows alone. After them the window and captions change, and the
 * writes to the main database follow in one transaction. The clock mark is written earlier,
 * outside that transaction, so a reset mark stays even when a later step fails.
 */
#include "roomdesk/core/login.h"

#include "schema/date_time_text.h"
#include "schema/password.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

// The user name is a bound parameter. Should it occur in two rows, the one with the lowest rid
// decides.
constexpr auto kFindOperator =
    R"(SELECT "用户名", "姓名", "密码", "客房管理级别", "客房细化权限" FROM "czyglk")"
    R"( WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kReadClockMark = R"(SELECT "rid", "系统时间" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kWriteClockMark = R"(UPDATE "sjk" SET "系统时间" = ? WHERE "rid" = ?)";
// Conditional on the hash just verified: a password changed meanwhile stays as it was changed.
constexpr auto kRehashPassword = R"(UPDATE "czyglk" SET "密码" = ? WHERE "用户名" = ? AND "密码" = ?)";

const QString kFourBlanks = QStringLiteral("    ");

LoginResult refused(const QString& text)
{
    return {LoginOutcome::Refused, text, {}};
}

// op stays empty for failures up to the clock check and is filled from the first showing on, so a
// failure that carries an operator comes after the desk has begun to change.
LoginResult failed(const QString& driverError, const OperatorRow& op = {})
{
    return {LoginOutcome::Failed, databaseFailureText(driverError), op};
}

bool refusedWhileClockBehind(const QString& level)
{
    return level == OperatorLevel::operatorLevel || level == OperatorLevel::manager
        || level == OperatorLevel::attendant || level == OperatorLevel::noRights;
}

}  // namespace

LoginCaptions loginCaptions(const QString& name, const QString& level)
{
    return {name + kFourBlanks, level, QStringLiteral("当前登录：") + name + kFourBlanks,
            QStringLiteral("权  限：") + level + kFourBlanks};
}

LoginResult logIn(const QSqlDatabase& main, const QSqlDatabase& settings, const QString& userName,
                  const QString& password, const SystemClock& clock, MessageService& messages,
                  const LoginHooks& hooks)
{
    const auto found = readFirstRow(runSql(main, kFindOperator, {userName}), [](RowReader& row) {
        return std::pair{OperatorRow{row.text("用户名"), row.text("姓名"), row.text("客房管理级别"),
                                     row.text("客房细化权限")},
                         row.text("密码")};
    });
    if (!found.ok())
        return failed(found.error);
    if (!found.value)
        return refused(LoginText::unknownUser);
    const auto& [op, storedPassword] = *found.value;
    if (!verifyPassword(password, storedPassword))
        return refused(LoginText::wrongPassword);

    // The workstation's clock mark only moves forward; a clock behind it was set back.
    const auto mark = readFirstRow(runSql(settings, kReadClockMark), [](RowReader& row) {
        return std::pair{row.integer("rid"), row.text("系统时间")};
    });
    if (!mark.ok())
        return failed(mark.error);
    if (!mark.value)
        return failed(QStringLiteral("sjk 表中没有工作站设置记录"));
    const auto& [settingsRow, storedMark] = *mark.value;
    const QString now = DateTimeText::format(clock.now());
    // Text order is time order.
    if (storedMark > now) {
        if (refusedWhileClockBehind(op.level))
            return refused(LoginText::administratorOnly);
        // On No the mark stays and the login goes on, so the question returns at the next login
        // while the clock is still behind. A level that is in neither test goes on without being
        // asked.
        if (op.level == OperatorLevel::systemAdministrator
            && messages.question(LoginText::resetClockQuestion) == MessageService::Yes) {
            SqlResult written = runSql(settings, kWriteClockMark,
                                       {now, settingsRow});
            if (!written.ok())
                return failed(written.error);
        }
    }

    // An older hash is made again with today's count, here, before any write begins.
    const QString rehashed = passwordNeedsRehash(storedPassword) ? hashPassword(password) : QString();

    // Read before showMainWindow, which would turn the answer to true. Without a mainWindowShown
    // hook, each login counts as the first showing.
    const bool firstTime = !(hooks.mainWindowShown && hooks.mainWindowShown());
    if (hooks.showMainWindow)
        hooks.showMainWindow();
    if (firstTime && hooks.firstShowing) {
        if (const QString error = hooks.firstShowing(op); !error.isEmpty())
            return {LoginOutcome::Failed, error, op};
    }
    if (hooks.showOperator)
        hooks.showOperator(op, loginCaptions(op.name, op.level));

    const QString tag = hooks.operatorTag ? hooks.operatorTag() : QString();
    // The renewed hash and the log row share this transaction, so neither is committed without the
    // other. The windows are already shown by now and are not set back on failure.
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error(), op);
    if (!rehashed.isEmpty()) {
        SqlResult renewed = runSql(main, kRehashPassword, {rehashed, op.userName, storedPassword});
        if (!renewed.ok())
            return failed(renewed.error, op);
    }
    // The clock is read again here because the question above may have kept the login waiting
    // since now was taken.
    SqlResult logged = insertRow(main, DbFile::Main, QStringLiteral("dljl"),
                                 {{QStringLiteral("登录时间"), DateTimeText::format(clock.now())},
                                  {QStringLiteral("登录名"), tag},
                                  {QStringLiteral("登录模块"), LoginModule::roomDesk}});
    if (!logged.ok())
        return failed(logged.error, op);
    if (!tx.commit())
        return failed(tx.error(), op);

    // Placed after the commit, so a login whose log row could not be stored applies no rights.
    if (hooks.applyRoomFineRights)
        hooks.applyRoomFineRights(op.roomFineRights);
    if (hooks.finish)
        hooks.finish();
    return {LoginOutcome::LoggedIn, QString(), op};
}

bool confirmDeskClose(MessageService& messages)
{
    return messages.question(LoginText::closeQuestion) == MessageService::Yes;
}
