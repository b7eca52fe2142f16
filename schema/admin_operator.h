#pragma once
// The operator "admin": the system administrator with every right. A new database gets it
// with the published password 794, and so does a table without any operator (nobody could
// log in). When admin alone is gone it is not made again with that password: the tool's
// restore-admin makes it with a password typed by whoever restores it.

#include <QSqlDatabase>
#include <QString>

inline const QString kAdminUser = QStringLiteral("admin");
inline const QString kAdminExistsText =
    QStringLiteral("operator admin exists; its password is changed at the front desk");

// Inserts the admin row with every right and the given stored password. Returns the error.
QString insertAdminOperator(const QSqlDatabase& main, const QString& passwordHash);

// A finding when operators exist but admin is not among them; empty when admin is there.
// folder names the data folder in the way back it describes.
QString missingAdminFinding(const QSqlDatabase& main, const QString& folder, QString& error);

enum class AdminRestoreOutcome { Restored, Refused, Failed };
struct AdminRestoreResult {
    AdminRestoreOutcome outcome;
    QString text;  // why it was refused or failed
};
// Makes the admin row again with the typed password (hashed before the write lock is
// taken). Refused when the two typings differ, the password is empty or admin exists.
AdminRestoreResult restoreAdminOperator(const QSqlDatabase& main, const QString& password,
                                        const QString& confirmation);
