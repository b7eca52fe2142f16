/*
 * Looks for, inserts and restores the administrator's row in the operator table czyglk. The check
 * for a missing row only reads and words a finding. The restore tests the typed password, hashes
 * it, then counts and inserts inside one transaction. The insert itself does not look for an
 * existing row, so its caller has to know that none is there.
 */
#include "schema/admin_operator.h"

#include "schema/password.h"
#include "schema/seed_rows.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kCountAdmin = R"(SELECT COUNT(*) AS "value" FROM "czyglk" WHERE "用户名" = ?)";
constexpr auto kCountOperators = R"(SELECT COUNT(*) AS "value" FROM "czyglk")";

AdminRestoreResult restoreRefused(const QString& text)
{
    return {AdminRestoreOutcome::Refused, text};
}

AdminRestoreResult restoreFailed(const QString& text)
{
    return {AdminRestoreOutcome::Failed, text};
}

}  // namespace

// Stores passwordHash as it comes, so the caller hashes the password first.
QString insertAdminOperator(const QSqlDatabase& main, const QString& passwordHash)
{
    return insertRow(main, DbFile::Main, QStringLiteral("czyglk"),
        {{QStringLiteral("用户名"), kAdminUser},
         {QStringLiteral("姓名"), kAdminUser},
         {QStringLiteral("工号"), QStringLiteral("0000")},
         {QStringLiteral("密码"), passwordHash},
         {QStringLiteral("客房管理级别"), OperatorLevel::systemAdministrator},
         {QStringLiteral("会员管理"), ModuleRight::granted},
         {QStringLiteral("库房管理"), ModuleRight::granted},
         {QStringLiteral("服务管理"), ModuleRight::granted},
         {QStringLiteral("单据管理"), ModuleRight::granted},
         {QStringLiteral("客房细化权限"), QString(kRoomFineRightsLength, QLatin1Char('1'))}})
        .error;
}

QString missingAdminFinding(const QSqlDatabase& main, const QString& folder, QString& error)
{
    const Result<QVariant> admins = queryScalar(main, kCountAdmin, "value", {kAdminUser});
    const Result<QVariant> operators = queryScalar(main, kCountOperators, "value");
    error = !admins.ok() ? admins.error : operators.error;
    // With 0 admins among 3 operators there is a finding; with 0 among 0 there is none. A failed
    // query returns an empty text too, so the caller has to look at error before taking empty to
    // mean that admin exists.
    if (!error.isEmpty() || admins.value.toInt() > 0 || operators.value.toInt() == 0)
        return QString();
    return QStringLiteral("roomdesk0615.db:czyglk: operator admin is missing and was not made again; "
                          "\"hoteldb restore-admin %1\" makes it with a new password")
        .arg(folder);
}

AdminRestoreResult restoreAdminOperator(const QSqlDatabase& main, const QString& password,
                                        const QString& confirmation)
{
    if (password.isEmpty())
        return restoreRefused(QStringLiteral("the password is empty"));
    if (password != confirmation)
        return restoreRefused(QStringLiteral("the two passwords differ"));
    const QString hash = hashPassword(password);  // before the write lock
    TransactionGuard tx(main);
    if (!tx.begun())
        return restoreFailed(tx.error());
    // Counted after the transaction has begun, so that the answer and the insert that rests on it
    // belong together. A count made earlier could be out of date when the row is written.
    const Result<QVariant> admins = queryScalar(main, kCountAdmin, "value", {kAdminUser});
    if (!admins.ok())
        return restoreFailed(admins.error);
    if (admins.value.toInt() > 0)
        return restoreRefused(kAdminExistsText);
    if (const QString error = insertAdminOperator(main, hash); !error.isEmpty())
        return restoreFailed(error);
    if (!tx.commit())
        return restoreFailed(tx.error());
    return {AdminRestoreOutcome::Restored, QString()};
}
