/*
 * Checks a user name and password against the operator table, accepts only the manager levels, and
 * supplies the text for the window that asked. The level is tested last, so its refusal appears
 * only to someone who gave the right password. The trigger has no part in the decision; it only
 * selects between wordings.
 */
#include "roomdesk/core/permission_confirm.h"

#include "roomdesk/core/room_fine_rights.h"
#include "schema/password.h"
#include "schema/row_reader.h"

namespace {
constexpr auto kFindOperator =
    R"(SELECT "密码", "客房管理级别" FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";

// The digit in these names is the number of blanks after the exclamation mark; the two texts of a
// pair differ in nothing else.
const QString kDiscountReady3 = QStringLiteral("权限确认完毕，可以使用打折功能！   \n\r\n\r");
const QString kDiscountReady4 = QStringLiteral("权限确认完毕，可以使用打折功能！    \n\r\n\r");
const QString kCorrectionReady3 = QStringLiteral("权限确认完毕，请修改数据！   \n\r\n\r");
const QString kCorrectionReady4 = QStringLiteral("权限确认完毕，请修改数据！    \n\r\n\r");
}  // namespace

PermissionResult confirmPermission(const QSqlDatabase& main, const QString& userName,
                                   const QString& password, ConfirmTrigger trigger)
{
    const auto found = readFirstRow(runSql(main, kFindOperator, {userName}), [](RowReader& row) {
        return std::pair{row.text("密码"), row.text("客房管理级别")};
    });
    if (!found.ok())
        return {false, databaseFailureText(found.error)};
    if (!found.value)
        return {false, PermissionText::unknownUser};
    const auto& [storedPassword, level] = *found.value;
    if (!verifyPassword(password, storedPassword))
        return {false, trigger == ConfirmTrigger::Enter ? PermissionText::wrongPasswordByEnter
                                                        : PermissionText::wrongPassword};
    if (!isManagerLevel(level))
        return {false, PermissionText::managerOnly};
    return {true, QString()};
}

QString permissionConfirmedText(PermissionWindow window, ConfirmTrigger trigger)
{
    const bool byEnter = trigger == ConfirmTrigger::Enter;
    switch (window) {
    case PermissionWindow::CheckIn:
    case PermissionWindow::RoomChange:
        return kDiscountReady4;
    case PermissionWindow::AddRoom:
        return byEnter ? kDiscountReady4 : kDiscountReady3;
    // The blanks are the reverse of AddRoom: Enter gives three here and the button four.
    case PermissionWindow::CleaningRecords:
        return byEnter ? kCorrectionReady3 : kCorrectionReady4;
    }
    // Reached only by a value outside the enumeration, since the switch handles each named window.
    return QString();
}
