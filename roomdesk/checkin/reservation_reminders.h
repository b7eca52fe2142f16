#pragma once
// The reminder window's marking: every reservation's 标志 to 0, then 1 on each valid one
// with a room arriving within the chosen list's bounds (ReservationRules::reminderBounds).
// The mark is one column shared by the house, so the marking and the read of what it marked
// are one transaction: the window lists those reservations until its own next marking.

#include "roomdesk/checkin/reservation_rules.h"
#include "roomdesk/checkin/reservations.h"
#include "schema/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace ReminderText {
inline const QString today = QStringLiteral("今日预订抵店客人     ");
inline const QString tomorrow = QStringLiteral("明日预订抵店客人        ");
inline const QString expired = QStringLiteral("过期失效预订                    ");
inline const QString close = QStringLiteral("  关 闭   &C");
// "预订房间列表：   共   " + n + "   间  "
QString roomCountText(int rooms);
}  // namespace ReminderText

// today: the computer's date. The marked reservations in table order; on failure nothing is
// written and the error is the driver's text.
Result<std::vector<ReservationRow>> markReminders(const QSqlDatabase& main, ReservationRules::ReminderList list,
                                                  const QDate& today);
