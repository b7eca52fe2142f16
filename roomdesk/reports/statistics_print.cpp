/*
 * Prepares what the statistics windows print and leaves the printing to the caller. For a grid,
 * the settings carry the texts and margins while a separate column list says which model columns
 * go on paper; the occupancy report instead becomes a ready PrintJob with one page of placed text.
 * Nothing is kept between calls.
 */
#include "roomdesk/reports/statistics_print.h"

#include "platform/grid_sort.h"
#include "roomdesk/reports/guest_statistics.h"

#include <QAbstractItemModel>

GridPrintSettings statisticsPrintSettings(const QString& title)
{
    GridPrintSettings settings;
    settings.title = title;
    // The % names are passed on as plain text; no page or record count is known here.
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    settings.margins = QMarginsF(1, 1, 1, 1);
    // Fitted to the page rather than at natural width: the jjtj grid's last columns would
    // otherwise fall off the right edge.
    return settings;
}

std::vector<GridPrintColumn> printedColumns(const QAbstractItemModel& model, const QStringList& leftOut)
{
    std::vector<GridPrintColumn> columns;
    // Columns keep the model's order and are matched by field name, not by caption. Leaving out
    // field 1 of three yields columns 0 and 2.
    for (int column = 0; column < model.columnCount(); ++column)
        if (!leftOut.contains(gridFieldName(model, column)))
            columns.push_back({column, false});
    return columns;
}

PrintJob occupancyReport(const Occupancy& occupancy, const QString& title)
{
    constexpr double kLeft = 25;
    constexpr double kFirstLine = 30;
    constexpr double kLineStep = 12;
    const PrintFont font{QStringLiteral("宋体"), 12};
    PageContent page;
    const QStringList lines{occupancy.timeText(), occupancy.individualText(), occupancy.groupText(),
                            occupancy.hourlyText()};
    // The vertical position comes first in addText: the four lines stand at 30, 42, 54 and 66, all
    // starting at 25 from the left.
    for (int i = 0; i < lines.size(); ++i)
        page.addText(kFirstLine + i * kLineStep, kLeft, lines[i], font);
    PrintJob job;
    job.name = title;
    job.title = title;
    job.page = {QSizeF(210, 297), QMarginsF(10, 10, 10, 10)};
    job.zoom = PreviewZoom::WholePage;
    job.pages.push_back(page);
    return job;
}
