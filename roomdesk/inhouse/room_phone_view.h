#pragma once
// A room's stored telephone settings as the telephone window shows them. Values the window
// cannot show are told apart from the values it can: an unknown right or language letter
// leaves the window's choice as it was; an unset mark reads "0" (off); an empty or
// unreadable wake-up time, count or interval shows the system now, 3 or 60.

#include "roomdesk/inhouse/room_phone_commands.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace RoomPhoneLimits {
inline constexpr int minCount = 1;
inline constexpr int maxCount = 99;
inline constexpr int defaultCount = 3;
inline constexpr int minInterval = 1;
inline constexpr int maxInterval = 9999;
inline constexpr int defaultInterval = 60;
}  // namespace RoomPhoneLimits

struct RoomPhoneView {
    std::optional<int> right;  // a stored digit 1-4
    std::optional<PhoneLanguage> serviceLanguage;
    std::optional<PhoneLanguage> wakeUpLanguage;
    bool doNotDisturb = false;
    bool wakeUp = false;
    QDateTime wakeTime;
    int count = RoomPhoneLimits::defaultCount;
    int interval = RoomPhoneLimits::defaultInterval;
};

// A room the table lacks shows as a room with nothing stored.
Result<RoomPhoneView> readRoomPhoneView(const QSqlDatabase& main, const QString& room, const QDateTime& systemNow);
