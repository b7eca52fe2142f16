/*
 * Works out the period a guest card is valid for and the text that shows it. The start is the
 * check-in moved back one day. The end follows the billing mode: by the hour it is counted in
 * seconds from the check-in, otherwise it falls on the check-out hour of a computed date.
 * insertCard puts the finished text into the operator's box.
 */
#include "roomdesk/checkin/key_card_validity.h"

#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/vocabulary.h"

#include <algorithm>
#include <cmath>

namespace {

QString shownDateTime(const QString& dateTimeText)
{
    return dateTimeText.left(10) + QStringLiteral("  ") + dateTimeText.mid(11);
}

}  // namespace

KeyCardValidity keyCardValidity(const QString& checkInTime, const QString& billingMode, double plannedStay,
                                int dayStartHour, int checkOutHour)
{
    const auto checkIn = DateTimeText::parse(checkInTime);
    // A check-in time that cannot be parsed yields a default validity instead of a guessed period.
    if (!checkIn)
        return {};

    // A room change can leave a planned stay below 0; a card never ends before it starts.
    plannedStay = std::max(0.0, plannedStay);
    KeyCardValidity validity;
    validity.start = DateTimeText::addDays(checkInTime, -1);
    QString shownEnd;
    if (billingMode == BillingMode::byHour) {
        // A planned stay of 2.5 hours gives 9000 seconds, so a 14:00 check-in ends at 16:30.
        validity.end = DateTimeText::addSeconds(checkInTime, roundHalfEvenToInteger(plannedStay * 3600.0));
        shownEnd = shownDateTime(validity.end);
    } else {
        // Compared as times of day, not as texts: "6:00:00" sorts after "10:00:00".
        const bool beforeDayStart = checkIn->time().msecsSinceStartOfDay() < qint64(dayStartHour) * 3600 * 1000;
        // Part days are dropped, and an arrival before the day start belongs to the previous day.
        // With day start 6, a stay of 2 from 03:00 on the 10th ends on the 11th; from 08:00 it
        // ends on the 12th.
        const qint64 days = qint64(std::floor(plannedStay)) - (beforeDayStart ? 1 : 0);
        const QString endDate = DateTimeText::dateOnly(checkIn->date().addDays(days));
        validity.end = DateTimeText::addSeconds(endDate, qint64(checkOutHour) * 3600);
        shownEnd = endDate.left(10) + QStringLiteral("  ") + QString::number(checkOutHour) + QStringLiteral(":00:00");
    }
    validity.text = shownDateTime(validity.start) + QStringLiteral(" 到 ") + shownEnd;
    return validity;
}

namespace KeyCardPrompt {

QString insertCard(const QString& roomNumber, const KeyCardValidity& validity)
{
    return QStringLiteral("酒店宾馆系统将进行刷制  ") + roomNumber + QStringLiteral("    房间客人卡操作   \n\r\n\r")
        + QStringLiteral("客人卡有效时间：") + validity.text + QStringLiteral("\n\r\n\r") + QStringLiteral("请 插 卡！\n\r\n\r")
        + QStringLiteral("(注：为防止有些门锁内部时间比系统时间慢，故将卡的起始时间提前一天，终止时间不变。)");
}

}  // namespace KeyCardPrompt
