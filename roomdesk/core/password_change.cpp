#include "roomdesk/core/password_change.h"

#include "schema/password.h"
#include "schema/sql_run.h"

namespace {
constexpr auto kFindOperator =
    R"(SELECT "rid", "密码" FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kWritePassword = R"(UPDATE "czyglk" SET "密码" = ? WHERE "rid" = ?)";

PasswordChangeResult refused(const QString& text)
{
    return {PasswordChangeOutcome::Refused, text, false};
}
}  // namespace

PasswordChangeResult changePassword(const QSqlDatabase& main, const PasswordChangeRequest& request)
{
    if (request.userName.isEmpty())
        return refused(PasswordChangeText::noUserName);
    if (request.oldPassword.isEmpty())
        return refused(PasswordChangeText::noOldPassword);
    if (request.newPassword.isEmpty())
        return refused(PasswordChangeText::noNewPassword);
    if (request.confirmation.isEmpty())
        return refused(PasswordChangeText::noConfirmation);

    SqlResult found = runSql(main, QString::fromUtf8(kFindOperator), {request.userName});
    if (!found.ok())
        return {PasswordChangeOutcome::Failed, databaseFailureText(found.error), false};
    if (!found.query.next())
        return refused(PasswordChangeText::unknownUser);
    if (!verifyPassword(request.oldPassword, found.query.value(1).toString()))
        return refused(PasswordChangeText::wrongOldPassword);
    if (request.newPassword != request.confirmation)
        return {PasswordChangeOutcome::Refused, PasswordChangeText::mismatch, true};

    const QVariant rid = found.query.value(0);
    found.query.finish();
    SqlResult written = runSql(main, QString::fromUtf8(kWritePassword),
                               {hashPassword(request.newPassword), rid});
    if (!written.ok())
        return {PasswordChangeOutcome::Failed, databaseFailureText(written.error), false};
    return {PasswordChangeOutcome::Changed, PasswordChangeText::changed, false};
}
