#include "roomdesk/core/shift_operator_switch.h"

#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/window_ids.h"
#include "schema/row_reader.h"

namespace {

constexpr auto kFindOperator =
    R"(SELECT "姓名", "客房管理级别", "客房细化权限" FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";

}  // namespace

ShiftOperatorSwitch switchShiftOperator(const QSqlDatabase& main, const QString& userName, DeskSession& session,
                                        const CommandSwitches& commands, WindowHost& host)
{
    struct Found {
        QString name;
        QString level;
        QString rights;
    };
    const auto found = readFirstRow(runSql(main, kFindOperator, {userName}), [](RowReader& row) {
        return Found{row.text("姓名"), row.text("客房管理级别"), row.text("客房细化权限")};
    });
    if (!found.ok())
        return {false, databaseFailureText(found.error)};
    if (!found.value)
        return {false, ShiftOperatorText::unknownUser};
    const auto& [name, level, rights] = *found.value;

    session.roomFineRights = rights;
    ApplyRoomFineRights(RoomFineRights(rights), commands);
    session.setOperator(name, level, userName);
    // From the main window: the handover window closes right after, the reminder stays.
    if (host.isRegistered(WindowId::reservationReminder))
        host.open(WindowId::reservationReminder);
    return {true, {}};
}
