#include "roomdesk/core/login.h"

#include "schema/date_time_text.h"
#include "schema/password.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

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
    SqlResult found = runSql(main, QString::fromUtf8(kFindOperator), {userName});
    if (!found.ok())
        return failed(found.error);
    if (!found.query.next())
        return refused(LoginText::unknownUser);
    OperatorRow op{found.query.value(0).toString(), found.query.value(1).toString(),
                   found.query.value(3).toString(), found.query.value(4).toString()};
    const QString storedPassword = found.query.value(2).toString();
    found.query.finish();
    if (!verifyPassword(password, storedPassword))
        return refused(LoginText::wrongPassword);

    // The workstation's clock mark only moves forward; a clock behind it was set back.
    SqlResult mark = runSql(settings, QString::fromUtf8(kReadClockMark));
    if (!mark.ok())
        return failed(mark.error);
    if (!mark.query.next())
        return failed(QStringLiteral("sjk 表中没有工作站设置记录"));
    const QVariant settingsRow = mark.query.value(0);
    const QString storedMark = mark.query.value(1).toString();
    mark.query.finish();
    const QString now = DateTimeText::format(clock.now());
    // Text order is time order.
    if (storedMark > now) {
        if (refusedWhileClockBehind(op.level))
            return refused(LoginText::administratorOnly);
        if (op.level == OperatorLevel::systemAdministrator
            && messages.question(LoginText::resetClockQuestion) == MessageService::Yes) {
            SqlResult written = runSql(settings, QString::fromUtf8(kWriteClockMark),
                                       {now, settingsRow});
            if (!written.ok())
                return failed(written.error);
        }
    }

    // An older hash is made again with today's count, here, before any write begins.
    const QString rehashed = passwordNeedsRehash(storedPassword) ? hashPassword(password) : QString();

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
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error(), op);
    if (!rehashed.isEmpty()) {
        SqlResult renewed = runSql(main, QString::fromUtf8(kRehashPassword), {rehashed, op.userName, storedPassword});
        if (!renewed.ok())
            return failed(renewed.error, op);
    }
    SqlResult logged = insertRow(main, DbFile::Main, QStringLiteral("dljl"),
                                 {{QStringLiteral("登录时间"), DateTimeText::format(clock.now())},
                                  {QStringLiteral("登录名"), tag},
                                  {QStringLiteral("登录模块"), LoginModule::roomDesk}});
    if (!logged.ok())
        return failed(logged.error, op);
    if (!tx.commit())
        return failed(tx.error(), op);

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
