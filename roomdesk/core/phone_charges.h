#pragma once
// The calls a room owes for: the telephone billing system files each call under its extension,
// which is the room's 客房代码 (the room's first kfztk row by 客房号). A call counts when it
// ended strictly after the check-in and strictly before now; its amount is taken as it stands,
// refunds included. A room without a kfztk row owes for no calls. The fee monitor and the
// interim bill read the charges here.

#include "schema/result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// Every stay room (krrzk) with calls, by its krrzk rid.
Result<QHash<qint64, double>> phoneChargesOfStayRooms(const QSqlDatabase& main, const QString& systemNow);

// Which calls of a room count: every amount, or only those above 0 (the room change leaves
// refunds out).
enum class CallAmounts { All, AboveZero };

// One room checked in at checkInTime (stored text); 0 when it has no calls.
Result<double> phoneChargeOfRoom(const QSqlDatabase& main, const QString& room, const QString& checkInTime,
                                 const QString& systemNow, CallAmounts amounts = CallAmounts::All);
