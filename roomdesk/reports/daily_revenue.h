#pragma once
// The daily revenue report: one rbb row per day holds the day's room income, taken from the
// audited ledger (ywk), and seventeen incomes typed for the other outlets. The report gives each
// item's day, month and year sums, the group subtotals and the averages of the day.
//
// Days are compared as exact "yyyy-MM-dd" texts (ywk.审核日期, rbb.日期; BusinessAudit::dayText).
// A day's row is the first rbb row by rid that carries its text.

#include "schema/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class HotelDb;

namespace DailyRevenue {

inline constexpr int kTypedCount = 17;
inline constexpr int kItemCount = 18;

// The rbb amount columns in report order: 客房 first, then the seventeen typed ones.
const std::array<const char*, kItemCount>& itemColumns();
// The typed columns alone (itemColumns without 客房).
const char* typedColumn(int index);

// The row the window shows: its key, its 日期 text and its seventeen typed amounts.
struct ShownDay {
    qint64 rid = 0;
    QString dayText;
    std::array<double, kTypedCount> typed{};
};

struct RoomIncome {
    ShownDay row;
    double roomIncome = 0;
    int auditedRows = 0;  // C: the ywk rows summed
};

// Sums ywk.合计金额 of the day and stores it as the day row's 客房 (making the row with only
// 日期 and 客房 when there is none); hands back that row as stored.
Result<RoomIncome> roomIncomeOfDay(const HotelDb& db, const QDate& day);

// Writes the seventeen typed amounts of the shown row. When another program deleted that row
// meanwhile, the day's row is made again (as roomIncomeOfDay makes it) and takes them; row.rid
// then names it. Returns the error text.
QString saveShownDay(const HotelDb& db, ShownDay& row);

using Items = std::array<double, kItemCount>;

// The four subtotals of a column of item sums.
struct Subtotals {
    double rooms = 0;      // 客房, 客房吧, 洗衣费, 棋牌室, 会议室1
    double catering = 0;   // 中餐厅, 歌舞厅, 会议室2
    double recreation = 0; // 保龄球, 大堂吧, 台球室, 棋牌室2, 棋牌酒水吧
    double total = 0;      // all eighteen
};
Subtotals subtotalsOf(const Items& items);

struct Figures {
    QDate day;
    Items daySums{};
    Items monthSums{};
    Items yearSums{};
    int dayRows = 0;  // rbb rows carrying the day
    qint64 averageRent = 0;
    qint64 averageOccupancy = 0;
    // Due before the preview, in order; none stops it.
    QStringList messages;
};

// The report of day D, with C the audited row count of the last room-income computation. Rows
// whose 日期 is no readable day are left out of every sum; the month and year sums take the
// whole month and year, later days included.
Result<Figures> reportFigures(const HotelDb& db, const QDate& day, int auditedRows);

namespace Text {
inline const QString noAudit =
    QStringLiteral("当日无审核记录，请使用审核功能先对当日营业情况进行审核！           \n\r\n\r");
inline const QString noDayRow =
    QStringLiteral("当日的各种营业数据没录入，请录入数据后再执行预览打印！           \n\r\n\r");
inline const QString noRooms = QStringLiteral("该酒店设置无房间！           \n\r\n\r");
}  // namespace Text

}  // namespace DailyRevenue
