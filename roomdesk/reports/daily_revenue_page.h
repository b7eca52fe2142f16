#pragma once
// The printed daily revenue report: one A4 portrait page of a day's figures.

#include "platform/page_model.h"
#include "roomdesk/reports/daily_revenue.h"

struct HotelHeader;

namespace DailyRevenue {

// Sunday "天", Monday "一" … Saturday "六".
QString weekdayText(const QDate& day);
// The hotel's name with a blank between its characters, as the title sets it.
QString letterSpaced(const QString& text);

PageContent reportPage(const Figures& figures, const HotelHeader& hotel);
PrintJob reportJob(const Figures& figures, const HotelHeader& hotel);

}  // namespace DailyRevenue
