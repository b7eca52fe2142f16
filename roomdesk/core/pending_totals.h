#pragma once
// The pending consumption of a room: Σ 合计 of its goods (splsk), service (fwlsk) and damage
// (shlsk) lines. Lines belong to a room by 房间号 alone, whatever their stay, as the
// check-out and the room change move them. The fee monitor, the check-out desk and the order
// and damage windows read the sums here.

#include "schema/result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

struct PendingTotals {
    double goods = 0;
    double services = 0;
    double damages = 0;
};

Result<PendingTotals> pendingTotalsOfRoom(const QSqlDatabase& main, const QString& room);

// Every room with a stay row (krrzk) that has pending lines, by room number.
Result<QHash<QString, PendingTotals>> pendingTotalsOfStayRooms(const QSqlDatabase& main);

// A room total as the windows show it: 15 significant digits, "0" when there is none.
QString pendingTotalText(double total);
