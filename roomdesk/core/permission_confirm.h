#pragma once
// An administrator unlocks a protected entry of another window (a discount, a correction)
// by giving a user name and password of level "管理员" or "系统管理员". The confirmation is
// checked here; the window that asked unlocks its own entries and shows its own text.

#include <QSqlDatabase>
#include <QString>

enum class ConfirmTrigger { Button, Enter };

// The windows that ask for a confirmation.
enum class PermissionWindow { CheckIn, AddRoom, RoomChange, CleaningRecords };

namespace PermissionText {
inline const QString unknownUser = QStringLiteral("无此用户！    \n\r\n\r");
inline const QString wrongPassword = QStringLiteral("密码不正确，请重新输入！    \n\r\n\r");
// Typed with Enter: an ASCII comma.
inline const QString wrongPasswordByEnter = QStringLiteral("密码不正确,请重新输入！    \n\r\n\r");
inline const QString managerOnly = QStringLiteral("必须管理员或系统管理员才具备权限！    \n\r\n\r");
}  // namespace PermissionText

struct PermissionResult {
    bool confirmed = false;
    QString text;  // the refusal or database failure when not confirmed
};

// User name and password compared exactly; the password through the password hash.
PermissionResult confirmPermission(const QSqlDatabase& main, const QString& userName,
                                   const QString& password, ConfirmTrigger trigger);

// The text the asking window shows once it has unlocked its entries.
QString permissionConfirmedText(PermissionWindow window, ConfirmTrigger trigger);

// What the confirmation reports to the window that opened it.
class PermissionOpener {
public:
    virtual ~PermissionOpener() = default;
    // Unlock the protected entries and show permissionConfirmedText for this window.
    virtual void permissionConfirmed(ConfirmTrigger trigger) = 0;
    // The confirmation window has closed, confirmed or not: the opener is usable again.
    virtual void permissionWindowClosed() = 0;
};
