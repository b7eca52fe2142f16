#include "roomdesk/core/shift_operator_switch.h"

#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "schema/sql_run.h"

namespace {

constexpr auto kFindOperator =
    R"(SELECT "姓名", "客房管理级别", "客房细化权限" FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";

const QString kReminderWindow = QStringLiteral("ReservationReminderWindow");

}  // namespace

ShiftOperatorSwitch switchShiftOperator(const QSqlDatabase& main, const QString& userName, DeskSession& session,
                                        const CommandSwitches& commands, WindowHost& host)
{
    SqlResult found = runSql(main, QString::fromUtf8(kFindOperator), {userName});
    if (!found.ok())
        return {false, databaseFailureText(found.error)};
    if (!found.query.next())
        return {false, ShiftOperatorText::unknownUser};
    const QString name = found.query.value(0).toString();
    const QString level = found.query.value(1).toString();
    const QString rights = found.query.value(2).toString();
    found.query.finish();

    session.roomFineRights = rights;
    ApplyRoomFineRights(RoomFineRights(rights), commands);
    session.setOperator(name, level);
    // From the main window: the handover window closes right after, the reminder stays.
    if (host.isRegistered(kReminderWindow))
        host.open(kReminderWindow);
    return {true, {}};
}
