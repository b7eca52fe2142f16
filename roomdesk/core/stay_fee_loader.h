#pragma once
// Reads StayFeeRule's inputs for one room: its krrzk row (an open stay) or its rzjl row (the
// permanent check-in record), the fjlx row of its type and the base-data row. Each gives none
// when the row is missing, or the driver's text.

#include "roomdesk/core/stay_fee_rule.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

struct StayFeeInputs {
    StayFeeRoom room;
    QString roomType;                     // 房间类型
    std::optional<StayFeeRoomType> type;  // empty when no fjlx row has that 房型
    StayFeeBase base;
};

// The krrzk row of the stay's room.
Result<std::optional<StayFeeInputs>> loadStayFeeFromStay(const QSqlDatabase& main, qint64 stayNumber,
                                                         const QString& room);
// The rzjl row of the stay's room with that check-in time (stored text).
Result<std::optional<StayFeeInputs>> loadStayFeeFromRecord(const QSqlDatabase& main, qint64 stayNumber,
                                                           const QString& room, const QString& checkInTime);

// The shared rows alone, for callers that evaluate many rooms and read them once.
Result<std::optional<StayFeeRoomType>> loadStayFeeRoomType(const QSqlDatabase& main, const QString& roomType);
// Missing only in a damaged database: reported as an error, since no fee is sound without it.
Result<StayFeeBase> loadStayFeeBase(const QSqlDatabase& main);
