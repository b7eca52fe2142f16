#pragma once
// The business of a day, a month or a year: the audited ledger (ywk) summed by fee and payment
// kind, the desk retail of the period (spxfzk, document 888) and the credit still open now.
// A month or year run also rewrites the scratch rows (yyytj by 日, ndyytj by 月) in one
// transaction; a failure there rolls back and shows nothing of the run.
//
// Periods are texts: a day "yyyy-MM-dd", a month "yyyy-MM", a year "yyyy" (ASCII digits only).
// Desk sales count in [start 00:00:00, next start 00:00:00), so the days add up to the month.

#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "roomdesk/cash/write_offs.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class HotelDb;

namespace BusinessStats {

enum class Period { Day, Month, Year };

struct Sums {
    double roomTotal = 0;
    double rent = 0;     // 房费
    double goods = 0;    // 商品费
    double phone = 0;    // 电话费
    double damage = 0;   // 赔偿费
    double service = 0;  // 服务费
    double cash = 0;
    double signedBill = 0;
    double creditCard = 0;
    double cheque = 0;
    double storedValue = 0;
    double points = 0;
    double deskRetail = 0;
    OutstandingCreditSums open;

    double fees() const { return rent + goods + phone + damage + service; }
};

// One scratch row: a day of the month or a month of the year.
struct ScratchRow {
    int key = 0;
    double turnover = 0;  // 营业额
    int rooms = 0;        // 总出租房间
    int dayRooms = 0;     // 日租房数量
    double dayRent = 0;   // 日租房费用
    int hourRooms = 0;    // 钟点房数量
    double hourRent = 0;  // 钟点房费用
};

// A caption of the report and the text beside it.
struct ReportLine {
    QString caption;
    QString value;
};

// The report's texts; the fee block in the window's own order, each value bound by its meaning.
struct ReportFields {
    QString title;
    QString periodCaption;  // "日  期： " and the like
    QString period;
    QString roomCaption;    // "当日客房营业额" and the like
    QString classCaption;   // "当日客房营业额分类："
    QString dynamicCaption; // "当日客房营业数据动态："
    QString roomTotal;
    QString deskRetail;
    QString total;
    std::vector<ReportLine> kinds;  // 现金, 信用卡, 支票, 会员卡, 签单
    QString outstanding;
    std::vector<ReportLine> fees;   // five
    QString subtotal;
    QString operatorName;
    QString printTime;
};

enum class Status { Found, NotFound, Invalid, Failed };

struct Outcome {
    Status status = Status::Invalid;
    QString message;     // shown to the operator; empty when found
    QString error;       // the driver's text of a failed read or write
    Sums sums;
    QString firstLine;   // the panel's red line
    QString secondLine;  // the panel's kinds line
    QString outstanding;
    ReportFields report; // filled when found or not found
    std::vector<ScratchRow> scratch;  // month and year, when found
};

// Runs the statistic of one period. now is the computer's clock (the report's print time).
Outcome run(const HotelDb& db, Period period, const QString& periodText, const QDateTime& now,
            const QString& operatorCaption);

// The report before the first run.
ReportFields designReport(Period period);

// The chart's group caption of a month or year.
QString chartCaption(Period period, const QString& periodText);

// The day grid over the ledger, read a page at a time: every row, or (dayLedgerGrid, bound
// once) the rows of one audited day; by 业务单编号 until a title click sorts it.
LedgerQuery ledgerView();
QString dayLedgerGrid();
// The month grid (yyytj) or the year grid (ndyytj).
KeyedQuery scratchView(Period period);

// The month text of a date: always two digits ("2024-05").
QString monthText(const QDate& day);

namespace Text {
inline const QString noDay =
    QStringLiteral("在数据库中无此日期审核记录，请检查是否审核当日业务！            \n\r\n\r");
inline const QString noMonth =
    QStringLiteral("在数据库中无此月内日期审核记录，请检查是否审核本月份业务！            \n\r\n\r");
inline const QString noYear =
    QStringLiteral("在数据库中无此年内期审核记录，请检查是否审核本月份业务！            \n\r\n\r");
inline const QString badMonth = QStringLiteral("请输入正确的统计年月（例如：2006-05）！\n\r\n\r");
inline const QString badYear = QStringLiteral("请输入正确的统计年份（例如：2006）！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
inline const QString waiting = QStringLiteral("正在进行数据统计，请稍候......                          ");
}  // namespace Text

}  // namespace BusinessStats
