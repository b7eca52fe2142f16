#pragma once
// An operator's password change: any user whose old password is given, not only the one
// logged in. The checks run in a fixed order and the first that fails ends the change.

#include <QSqlDatabase>
#include <QString>

namespace PasswordChangeText {
inline const QString noUserName = QStringLiteral("请输入用户名！\n\r\n\r");
inline const QString noOldPassword = QStringLiteral("请输入原密码！\n\r\n\r");
inline const QString noNewPassword = QStringLiteral("请输入新密码！\n\r\n\r");
inline const QString noConfirmation = QStringLiteral("请在确认新密码位置，重输新密码一次！\n\r\n\r");
inline const QString unknownUser = QStringLiteral("数据库中无此用户名，请重新输入！\n\r\n\r");
inline const QString wrongOldPassword = QStringLiteral("原密码不正确，修改失败！\n\r\n\r");
inline const QString mismatch = QStringLiteral("两次输入的新密码不一致，请重新输入新密码！\n\r\n\r");
inline const QString changed = QStringLiteral("密码修改成功！\n\r\n\r");
}  // namespace PasswordChangeText

struct PasswordChangeRequest {
    QString userName;
    QString oldPassword;
    QString newPassword;
    QString confirmation;
};

enum class PasswordChangeOutcome { Refused, Changed, Failed };

struct PasswordChangeResult {
    PasswordChangeOutcome outcome = PasswordChangeOutcome::Refused;
    QString text;                    // refusal, success or failure text, to be shown
    bool clearNewPasswords = false;  // both new-password fields are emptied
};

// The new password is stored through the password hash, never in clear.
PasswordChangeResult changePassword(const QSqlDatabase& main, const PasswordChangeRequest& request);
