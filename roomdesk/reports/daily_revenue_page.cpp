/*
 * Lays out a day's figures as one printed page: a title block, a ruled table of items and
 * subtotals, and the averages below it. reportJob wraps the page that reportPage builds in a print
 * job. The table is driven by reportRows, whose entries point into the item sums by index or name
 * a subtotal, and valueOf resolves each entry once per period. Vertical positions run down from
 * the table's top in row heights, so the rules and the averages move along when rows are added.
 */
#include "roomdesk/reports/daily_revenue_page.h"

#include "platform/text_format.h"
#include "roomdesk/core/business_audit.h"
#include "roomdesk/core/hotel_header.h"

#include <vector>

namespace DailyRevenue {

namespace {

const QString kTitle = QStringLiteral("营 业 收 入 日 报 表");
const PageSetup kA4Portrait{QSizeF(210, 297), QMarginsF(10, 10, 10, 10)};

// Column edges of the table and where each column's text starts.
constexpr double kTableTop = 42;
// The heading and 22 report rows take 23 × 8 = 184, so the table ends at 42 + 184 = 226 on a page
// 297 high. Further or taller rows push the lines below it down.
constexpr double kRowHeight = 8;
// Six edges bound five columns. addCells picks the left edge by cell number, so the text of column
// 1 starts at 32 + 2 = 34.
constexpr double kEdges[] = {12, 32, 72, 112, 152, 196};
constexpr double kTextInset = 2;
constexpr double kTextDrop = 2.2;

PrintFont song(double size, bool bold = false)
{
    return {QStringLiteral("宋体"), size, bold};
}

// One printed row: an item (its index in itemColumns) or a subtotal.
enum class Subtotal { None, Rooms, Catering, Recreation, Total };
// A row is either an item or a subtotal. Item rows have a subtotal of None and a number one above
// their item index; subtotal rows have number 0 and item -1.
struct ReportRow {
    int number;  // 0: a subtotal row, not numbered
    const char* caption;
    int item;
    Subtotal subtotal;
};

const std::vector<ReportRow>& reportRows()
{
    // Printed from top to bottom in this order. Each group's items are followed by their subtotal,
    // while items 13 to 17 lead straight to the grand total. The groups must match the indexes
    // summed in subtotalsOf.
    static const std::vector<ReportRow> rows = {
        {1, "客             房", 0, Subtotal::None},
        {2, "客     房     吧", 1, Subtotal::None},
        {3, "洗     衣     费", 2, Subtotal::None},
        {4, "棋     牌     室", 3, Subtotal::None},
        {5, "会     议     室", 4, Subtotal::None},
        {0, "客  房  合  计", -1, Subtotal::Rooms},
        {6, "中     餐     厅", 5, Subtotal::None},
        {7, "歌     舞     厅", 6, Subtotal::None},
        {8, "会     议     室", 7, Subtotal::None},
        {0, "餐 饮 部 合 计", -1, Subtotal::Catering},
        {9, "保     龄     球", 8, Subtotal::None},
        {10, "大     堂     吧", 9, Subtotal::None},
        {11, "台     球     室", 10, Subtotal::None},
        {12, "棋     牌     室", 11, Subtotal::None},
        {13, "棋 牌 酒 水 吧", 12, Subtotal::None},
        {0, "康乐中心合计", -1, Subtotal::Recreation},
        {14, "商  务  中  心", 13, Subtotal::None},
        {15, "票  务  中  心", 14, Subtotal::None},
        {16, "电     话     费", 15, Subtotal::None},
        {17, "精     品     屋", 16, Subtotal::None},
        {18, "其  它  收  入", 17, Subtotal::None},
        {0, "     合            计", -1, Subtotal::Total},
    };
    return rows;
}

// Called with the day, month and year sums in turn, so one row description fills all three amount
// columns.
double valueOf(const ReportRow& row, const Items& sums)
{
    const Subtotals s = subtotalsOf(sums);
    switch (row.subtotal) {
    case Subtotal::Rooms: return s.rooms;
    case Subtotal::Catering: return s.catering;
    case Subtotal::Recreation: return s.recreation;
    case Subtotal::Total: return s.total;
    case Subtotal::None: break;
    }
    // Reached only by item rows; a subtotal row has returned above, before its -1 could be used as
    // an index.
    return sums[row.item];
}

// addText takes the distance from the top first and the distance from the left second. No more
// than five cells may be passed, or the text of the last would start at or past the right edge.
void addCells(PageContent& page, double top, const QStringList& cells, const PrintFont& font)
{
    for (int column = 0; column < cells.size(); ++column)
        page.addText(top + kTextDrop, kEdges[column] + kTextInset, cells[column], font);
}

}  // namespace

QString weekdayText(const QDate& day)
{
    static const QStringList names = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                      QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                      QStringLiteral("天")};
    // Qt numbers Monday 1 to Sunday 7, hence the minus one. An invalid date gives 0, which would
    // index before the list, so it yields an empty text instead.
    return day.isValid() ? names[day.dayOfWeek() - 1] : QString();
}

// "ABC" becomes "A B C", with no blank at either end. An empty text stays empty, which reportPage
// relies on to spot a missing name.
QString letterSpaced(const QString& text)
{
    QStringList characters;
    for (const QChar c : text)
        characters << QString(c);
    return characters.join(QLatin1Char(' '));
}

PageContent reportPage(const Figures& figures, const HotelHeader& hotel)
{
    PageContent page;
    const QString name = letterSpaced(hotel.name.trimmed());
    // Without a hotel name the title stands alone, with no leading gap.
    page.addText(12, 20, name.isEmpty() ? kTitle : name + QStringLiteral("  ") + kTitle, song(18, true));
    page.addText(22, 20, hotel.address, song(10));
    page.addText(32, 14, QStringLiteral("日期："), song(11));
    page.addText(32, 28, BusinessAudit::dayText(figures.day), song(11));
    page.addText(32, 150, QStringLiteral("星期："), song(11));
    page.addText(32, 164, weekdayText(figures.day), song(11));

    const PrintFont cell = song(10);
    addCells(page, kTableTop,
             {QStringLiteral("序  号"), QStringLiteral("收 入 项 目"), QStringLiteral(" 当 日 收 入 "),
              QStringLiteral("本 月 累 计 收 入"), QStringLiteral("本 年 累 计 收 入")},
             song(10, true));
    // The heading fills the first row, from 42 to 50, so the report rows start at 50.
    double top = kTableTop + kRowHeight;
    for (const ReportRow& row : reportRows()) {
        const bool subtotal = row.subtotal != Subtotal::None;
        addCells(page, top,
                 {subtotal ? QString() : QStringLiteral("    ") + QString::number(row.number),
                  QString::fromUtf8(row.caption), numberText(valueOf(row, figures.daySums)),
                  numberText(valueOf(row, figures.monthSums)), numberText(valueOf(row, figures.yearSums))},
                 subtotal ? song(10, true) : cell);
        top += kRowHeight;
    }
    const double bottom = top;
    // Draws 24 rules, at 42, 50 and so on to 226, the first and last heavy. The small tolerance
    // keeps the closing rule, and its weight, should repeated adding of a fractional row height
    // drift from the exact bottom.
    for (double y = kTableTop; y <= bottom + 0.001; y += kRowHeight)
        page.addHorizontalRule(y, kEdges[0], kEdges[5], y == kTableTop || y > bottom - 0.001 ? kHeavyPenMm : kThinPenMm);
    for (double x : kEdges)
        page.addVerticalRule(x, kTableTop, bottom, x == kEdges[0] || x == kEdges[5] ? kHeavyPenMm : kThinPenMm);

    // Measured from the end of the table, so these lines keep their distance from it whatever the
    // number of rows.
    const double averages = bottom + 8;
    page.addText(averages, 14, QStringLiteral("平均房租："), cell);
    page.addText(averages, 36, QString::number(figures.averageRent), cell);
    page.addText(averages, 60, QStringLiteral("元"), cell);
    page.addText(averages, 112, QStringLiteral("平均出租率："), cell);
    page.addText(averages, 138, QString::number(figures.averageOccupancy), cell);
    page.addText(averages, 160, QStringLiteral("%"), cell);
    page.addText(averages + 8, 14, QStringLiteral("房含早餐："), cell);
    page.addText(averages + 8, 60, QStringLiteral("元"), cell);
    page.addText(averages + 8, 112, QStringLiteral("累计房含早餐："), cell);
    page.addText(averages + 8, 160, QStringLiteral("元"), cell);
    page.addText(averages + 20, 14, QStringLiteral("制表人：                              复核人：           "), cell);
    return page;
}

PrintJob reportJob(const Figures& figures, const HotelHeader& hotel)
{
    PrintJob job;
    job.name = QStringLiteral("营业收入日报表");
    job.title = job.name;
    job.page = kA4Portrait;
    job.zoom = PreviewZoom::WholePage;
    job.pages.push_back(reportPage(figures, hotel));
    return job;
}

}  // namespace DailyRevenue
