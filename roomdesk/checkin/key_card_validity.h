#pragma once
// The door key card's validity and the prompts around it. The card starts a day before the
// check-in and ends at the planned departure.
// Check-in, adding rooms, re-issuing a card and changing rooms all show these texts; no
// device is driven.

#include <QString>

struct KeyCardValidity {
    QString start;  // date-time text of the card's first moment
    QString end;    // date-time text of its last moment
    QString text;   // as shown: "2024-03-04  10:00:00 到 2024-03-07  12:00:00"
};

// checkInTime: the room's check-in date-time text. Hourly rooms (billingMode "小时"): the card
// ends plannedStay hours after check-in. Any other mode counts by the day: the card ends on the
// check-in date + plannedStay whole days, one day less when checked in before dayStartHour
// (base data 时间一) o'clock, at checkOutHour (base data 时间二) o'clock, shown without a leading
// zero. A planned stay below 0 counts as 0. Date arithmetic is naive (no daylight-saving
// shift). A malformed check-in time gives empty texts.
KeyCardValidity keyCardValidity(const QString& checkInTime, const QString& billingMode, double plannedStay,
                                int dayStartHour, int checkOutHour);

namespace KeyCardPrompt {
inline const QString question = QStringLiteral("酒店管理系统将开始进行刷制客人卡操作，确定需要刷卡吗？\n\r\n\r");
// Shown when the operator declines the card.
inline const QString declined = QStringLiteral("你选择了不制作客人卡，如果是误操作，请使用【票据＆房卡】菜单下的【补刷在住客人卡】功能进行刷制客人卡。\n\r\n\r");
// The box asking to insert the card for one room.
QString insertCard(const QString& roomNumber, const KeyCardValidity& validity);
}  // namespace KeyCardPrompt
