/*
 * Runs a password change as a chain of early returns: the empty-field checks come before any
 * database access, then the look-up of the operator's row, the test of the old password, the
 * comparison of the two new ones and a single update. The rid found by the look-up is the key of
 * the update, so the row whose password was verified is the row written.
 */
#include "roomdesk/core/password_change.h"

#include "schema/password.h"
#include "schema/row_reader.h"

namespace {
// Should several rows share a user name, the one with the lowest rid is used.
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

    const auto found = readFirstRow(runSql(main, kFindOperator, {request.userName}), [](RowReader& row) {
        return std::pair{row.integer("rid"), row.text("密码")};
    });
    if (!found.ok())
        return {PasswordChangeOutcome::Failed, databaseFailureText(found.error), false};
    if (!found.value)
        return refused(PasswordChangeText::unknownUser);
    const auto& [rid, storedPassword] = *found.value;
    if (!verifyPassword(request.oldPassword, storedPassword))
        return refused(PasswordChangeText::wrongOldPassword);
    // Compared only after the old password has passed, so a user with both mistakes is told of the
    // old password first and keeps the new entries.
    if (request.newPassword != request.confirmation)
        return {PasswordChangeOutcome::Refused, PasswordChangeText::mismatch, true};

    SqlResult written = runSql(main, kWritePassword,
                               {hashPassword(request.newPassword), rid});
    if (!written.ok())
        return {PasswordChangeOutcome::Failed, databaseFailureText(written.error), false};
    return {PasswordChangeOutcome::Changed, PasswordChangeText::changed, false};
}
