#pragma once
// The grid prints of the statistics windows: margins 1, fitted to the page, no sums, page and record
// count texts; and the occupancy report, its four lines on an A4 page.

#include "platform/grid_printer.h"
#include "platform/page_model.h"

#include <QStringList>

class QAbstractItemModel;
struct Occupancy;

GridPrintSettings statisticsPrintSettings(const QString& title);
// Every column of the model but the named fields, none summed.
std::vector<GridPrintColumn> printedColumns(const QAbstractItemModel& model, const QStringList& leftOut);
// Top to bottom: the time line, then the 散客, 团队 and 钟点房 lines.
PrintJob occupancyReport(const Occupancy& occupancy, const QString& title);
