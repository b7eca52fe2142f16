#pragma once
// Prints the rows of a grid's model: a title on the first page, page header and footer texts
// (left, centre, right) with page macros, the column headings on every page and column sums
// after the last row. A page-setup file INI/<title>.ini in the data folder, section <title>,
// replaces what the caller set, so a site can adjust a print without a new program.
//
// Keys of the page-setup file: HeaderLeft, HeaderCenter, HeaderRight, FootLeft, FootCenter,
// FootRight (texts); Orientation (Portrait or Landscape); LeftMargin, TopMargin, RightMargin,
// BottomMargin (millimetres); FitToPageWidth (true or false).

#include "platform/page_model.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>
#include <vector>

class PrintOutput;
class QAbstractItemModel;
class SystemClock;

struct GridPrintColumn {
    int column = 0;    // model column
    bool sum = false;  // print the column's sum after the last row
};

struct GridPrintSettings {
    enum class Orientation { Portrait, Landscape };

    QString title;
    QString headerLeft, headerCenter, headerRight;
    QString footerLeft, footerCenter, footerRight;
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // millimetres: left, top, right, bottom
    // Columns shrink (type included) or widen to the width between the margins; otherwise
    // they keep their natural width and columns beyond the right margin are left out.
    bool fitToPageWidth = true;
    // Rules between rows and columns; without them only the frame and the headings are ruled.
    bool gridLines = true;
    // A line under the title on the first page; none when empty.
    QString company;
    // The header centre above wins over the page-setup file's for this print.
    bool headerCenterWins = false;
};

// <data folder>/INI/<title>.ini: the one place page setups are read from and written to.
QString pageSetupFilePath(const QString& dataFolder, const QString& title);

// The caller's settings with every key of the title's page-setup file applied; unchanged when
// there is no file or no section for the title.
GridPrintSettings applyPageSetupFile(GridPrintSettings settings, const QString& dataFolder);
// Writes one key into the title's section of its page-setup file, making the INI folder when
// missing. False when the folder or the file cannot be written.
bool writePageSetupValue(const QString& dataFolder, const QString& title, const QString& key, const QString& value);

// Fills %PageNo, %PageCount, %Date, %Time, %RecordCount and the spellings &[Page], &[Pages],
// &[date], &[time]. Dates read yyyy-MM-dd, times HH:mm:ss.
QString expandPageMacros(QString text, int page, int pageCount, const QDateTime& now, int recordCount);

// The pages of the grid on A4. Fetches every row of the model first, so the record count and
// the sums cover all rows.
PrintJob gridPrintJob(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns,
                      const GridPrintSettings& settings, const QDateTime& now);

class GridPrinter {
public:
    GridPrinter(PrintOutput& output, QString dataFolder, const SystemClock& clock);

    // The job as it prints: the page-setup file applied, the macros filled with the clock.
    PrintJob job(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns,
                 const GridPrintSettings& settings) const;
    // Opens the print preview, from which the operator prints. Returns the error text.
    QString preview(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns,
                    const GridPrintSettings& settings);

private:
    PrintOutput& m_output;
    QString m_dataFolder;
    const SystemClock& m_clock;
};
