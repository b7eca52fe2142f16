/*
 * Lays the rows of a table model out on A4 pages and reads and writes the page-setup files that
 * adjust such a print. GridPrinter::job puts the file's values over the caller's settings, then
 * gridPrintJob copies the model into texts, measures the columns, shares the rows out to pages and
 * draws them. Drawing comes last because a header or footer may show the page count. Lengths are
 * millimetres from the page's top left corner. writePageSetupValue edits the same file that
 * applyPageSetupFile reads, both finding it through pageSetupFilePath.
 */
#include "platform/grid_printer.h"

#include "platform/page_renderer.h"
#include "platform/print_output.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "schema/date_time_text.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {

const QString kArial = QStringLiteral("Arial");
constexpr double kCellPadding = 1.5;  // mm each side of a cell text
constexpr double kRowPadding = 1.0;   // mm added to a text line
constexpr double kBlockGap = 2.0;     // mm between the header, title and table
constexpr double kGridPen = 0.2;
const QSizeF kA4(210, 297);

// The variant's type picks the format, not its content: a number the model holds as a string
// prints as it stands.
QString cellText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDateTime:
        return DateTimeText::format(value.toDateTime());
    default:
        return value.toString();
    }
}

// Everything of the grid that does not depend on the page: texts and sums.
struct GridTexts {
    QStringList headings;
    std::vector<QStringList> rows;
    QStringList sums;  // empty entries for columns without a sum
    bool anySum = false;
};

GridTexts readGrid(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns)
{
    // A lazy model such as QSqlQueryModel loads its rows in batches and rowCount() counts only
    // those loaded, so this loop must run before the count is taken.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());

    GridTexts grid;
    // Indexed by position in columns, as are headings, cells and widths, and not by the model's
    // own column number.
    std::vector<double> sums(columns.size(), 0.0);
    for (const GridPrintColumn& column : columns)
        grid.headings << model.headerData(column.column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int rowCount = model.rowCount();
    grid.rows.reserve(std::size_t(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        QStringList cells;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QVariant value = model.data(model.index(row, columns[c].column), Qt::DisplayRole);
            cells << cellText(value);
            // The model's value is added, not the formatted text, so formatting cannot shift the
            // sum. A text that is no number converts to 0 and adds nothing.
            if (columns[c].sum)
                sums[c] += value.toDouble();
        }
        grid.rows.push_back(cells);
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        grid.sums << (columns[c].sum ? numberText(sums[c]) : QString());
        grid.anySum = grid.anySum || columns[c].sum;
    }
    return grid;
}

// Each job has its own copy, because fitting to the page width shrinks the heading, cell and sum
// type. Title and page text keep their size.
struct Fonts {
    PrintFont title{QStringLiteral("黑体"), 16, true};
    PrintFont pageText{kArial, 9, false};
    PrintFont heading{kArial, 10, true};
    PrintFont cell{kArial, 10, false};
    PrintFont sum{kArial, 10, true};
};

// Places up to three texts on one line: left, centred on the page, flush right.
void addThreeParts(PageContent& page, double top, double pageWidth, const QMarginsF& margins,
                   const PrintFont& font, const QString& left, const QString& centre, const QString& right)
{
    // A text is placed by its left edge, so the centred and right ones need their measured width.
    // On a 210 mm page with a 10 mm right margin, a 30 mm text starts at 90 when centred and at
    // 170 when flush right.
    page.addText(top, margins.left(), left, font);
    page.addText(top, (pageWidth - textWidthMm(font, centre)) / 2, centre, font);
    page.addText(top, pageWidth - margins.right() - textWidthMm(font, right), right, font);
}

}  // namespace

QString pageSetupFilePath(const QString& dataFolder, const QString& title)
{
    return QDir(dataFolder).filePath(QStringLiteral("INI/") + title + QStringLiteral(".ini"));
}

GridPrintSettings applyPageSetupFile(GridPrintSettings settings, const QString& dataFolder)
{
    const QString path = pageSetupFilePath(dataFolder, settings.title);
    // Without a title there is neither a file name nor a section to look up, so the caller's
    // settings stand.
    if (settings.title.isEmpty() || !QFileInfo::exists(path))
        return settings;

    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(settings.title);
    // A key that is present but empty blanks the caller's text; a missing key leaves it alone.
    auto text = [&file](const char* key, QString& target) {
        if (file.contains(QLatin1String(key)))
            target = file.value(QLatin1String(key)).toString();
    };
    text("HeaderLeft", settings.headerLeft);
    if (!settings.headerCenterWins)
        text("HeaderCenter", settings.headerCenter);
    text("HeaderRight", settings.headerRight);
    text("FootLeft", settings.footerLeft);
    text("FootCenter", settings.footerCenter);
    text("FootRight", settings.footerRight);

    // Case and surrounding blanks do not matter, and any other word keeps the caller's
    // orientation.
    if (file.contains(QStringLiteral("Orientation"))) {
        const QString value = file.value(QStringLiteral("Orientation")).toString().trimmed();
        if (value.compare(QStringLiteral("Landscape"), Qt::CaseInsensitive) == 0)
            settings.orientation = GridPrintSettings::Orientation::Landscape;
        else if (value.compare(QStringLiteral("Portrait"), Qt::CaseInsensitive) == 0)
            settings.orientation = GridPrintSettings::Orientation::Portrait;
    }
    // A missing key reads as an empty text, which fails the conversion, so it needs no check of
    // its own. Negative and unreadable margins are ignored in the same way; 0 is accepted.
    auto margin = [&file](const char* key, auto setter) {
        bool ok = false;
        const double value = file.value(QLatin1String(key)).toString().toDouble(&ok);
        if (ok && value >= 0)
            setter(value);
    };
    margin("LeftMargin", [&](double v) { settings.margins.setLeft(v); });
    margin("TopMargin", [&](double v) { settings.margins.setTop(v); });
    margin("RightMargin", [&](double v) { settings.margins.setRight(v); });
    margin("BottomMargin", [&](double v) { settings.margins.setBottom(v); });
    // QVariant takes an empty text, "0" and "false" in any case as false and every other text as
    // true, so "no" would switch fitting on.
    if (file.contains(QStringLiteral("FitToPageWidth")))
        settings.fitToPageWidth = file.value(QStringLiteral("FitToPageWidth")).toBool();
    return settings;
}

// Plain, case-sensitive replacement: on page 2 of 5, "%PageNo / %PageCount" becomes "2 / 5", while
// a spelling not handled here, such as "&[Date]", prints as typed.
QString expandPageMacros(QString text, int page, int pageCount, const QDateTime& now, int recordCount)
{
    const QString date = now.toString(QLatin1String(DateTimeText::kDateFormat));
    const QString time = now.toString(QLatin1String(DateTimeText::kTimeFormat));
    // The longer spellings first: &[Pages] contains &[Page].
    text.replace(QStringLiteral("%PageCount"), QString::number(pageCount));
    text.replace(QStringLiteral("%PageNo"), QString::number(page));
    text.replace(QStringLiteral("%RecordCount"), QString::number(recordCount));
    text.replace(QStringLiteral("%Date"), date);
    text.replace(QStringLiteral("%Time"), time);
    text.replace(QStringLiteral("&[Pages]"), QString::number(pageCount));
    text.replace(QStringLiteral("&[Page]"), QString::number(page));
    text.replace(QStringLiteral("&[date]"), date);
    text.replace(QStringLiteral("&[time]"), time);
    return text;
}

PrintJob gridPrintJob(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns,
                      const GridPrintSettings& settings, const QDateTime& now)
{
    const GridTexts grid = readGrid(model, columns);
    const bool landscape = settings.orientation == GridPrintSettings::Orientation::Landscape;
    const QSizeF size = landscape ? kA4.transposed() : kA4;
    const QMarginsF& margins = settings.margins;
    // The floor of 1 mm keeps the fitting factor positive when the margins take up the whole page.
    const double printableWidth = std::max(1.0, size.width() - margins.left() - margins.right());

    Fonts fonts;
    // Natural widths: the widest text of each column.
    std::vector<double> widths(columns.size(), 0.0);
    // Headings and sums are measured in their own bold fonts, since either can be wider than every
    // cell below. A widest text of 20 mm gives a column of 23 mm with its padding.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double widest = textWidthMm(fonts.heading, grid.headings[int(c)]);
        for (const QStringList& row : grid.rows)
            widest = std::max(widest, textWidthMm(fonts.cell, row[int(c)]));
        widest = std::max(widest, textWidthMm(fonts.sum, grid.sums[int(c)]));
        widths[c] = widest + 2 * kCellPadding;
    }
    double total = 0;
    for (double w : widths)
        total += w;

    // The number of leading columns that are drawn; it stays at all of them when the table is
    // fitted.
    std::size_t shown = columns.size();
    // With 190 mm printable, columns totalling 380 mm get factor 0.5 and 10 point type becomes 5
    // point; a total of 95 mm gets factor 2, which widens the columns and leaves the type alone.
    // The test on total avoids a division by zero when there are no columns.
    if (settings.fitToPageWidth && total > 0) {
        const double factor = printableWidth / total;
        if (factor < 1) {
            // Too wide: the type shrinks with the columns.
            fonts.heading.pointSize *= factor;
            fonts.cell.pointSize *= factor;
            fonts.sum.pointSize *= factor;
        }
        for (double& w : widths)
            w *= factor;
    } else {
        double used = 0;
        // Stops at the first column that does not fit, so a narrower one after it is left out too.
        // Widths of 80, 70 and 60 in 190 mm show two columns, as 150 + 60 is over. The first
        // column is kept whatever its width.
        for (shown = 0; shown < columns.size(); ++shown) {
            if (shown > 0 && used + widths[shown] > printableWidth)
                break;
            used += widths[shown];
        }
    }
    // One entry more than the columns shown: lefts[c] and lefts[c + 1] are the two edges of column
    // c, and the last entry is the table's right edge.
    std::vector<double> lefts(shown + 1, margins.left());
    for (std::size_t c = 0; c < shown; ++c)
        lefts[c + 1] = lefts[c] + widths[c];
    const double tableRight = lefts[shown];

    // Judged on the texts before their macros are filled. When all three are empty, no room is set
    // aside and the table gains the space.
    const bool hasHeader = !(settings.headerLeft.isEmpty() && settings.headerCenter.isEmpty()
                             && settings.headerRight.isEmpty());
    const bool hasFooter = !(settings.footerLeft.isEmpty() && settings.footerCenter.isEmpty()
                             && settings.footerRight.isEmpty());
    // Line heights are taken after the fitting above, so shrunken type also gives lower rows and
    // more of them on a page.
    const double pageTextHeight = lineHeightMm(fonts.pageText);
    const double rowHeight = lineHeightMm(fonts.cell) + kRowPadding;
    const double headingHeight = lineHeightMm(fonts.heading) + kRowPadding;
    // Kept apart from titleHeight, which includes it, so that the drawing below can find where the
    // company line starts under the title.
    const double companyHeight = settings.company.isEmpty() ? 0 : pageTextHeight + kBlockGap;
    const double titleHeight = (settings.title.isEmpty() ? 0 : lineHeightMm(fonts.title) + kBlockGap) + companyHeight;
    const double headerBottom = margins.top() + (hasHeader ? pageTextHeight + kBlockGap : 0);
    const double footerTop = size.height() - margins.bottom() - pageTextHeight;
    // The footer's line ends at the bottom margin and the table stops a gap above it. Without a
    // footer, a portrait page with a 10 mm margin lets the table run down to 287.
    const double tableBottom = hasFooter ? footerTop - kBlockGap : size.height() - margins.bottom();

    // Rows per page; the title takes room on the first page, the sums after the last row.
    std::vector<std::vector<int>> pageRows;
    std::vector<double> tableTops;
    {
        int next = 0;
        const int rowCount = int(grid.rows.size());
        bool sumsPlaced = !grid.anySum;
        // The first page is made even for an empty model, so its headings still print. If the last
        // row fills its page, one more pass adds a page without rows for the sums: with room for
        // 40 rows on each page, 40 rows and a sum take two pages.
        while (pageRows.empty() || next < rowCount || !sumsPlaced) {
            const double top = headerBottom + (pageRows.empty() ? titleHeight : 0);
            const double room = tableBottom - top - headingHeight;
            // The small addition keeps a quotient such as 9.9999999999 from losing a row that
            // fits. At least one row is granted however little room there is; otherwise the loop
            // would never end.
            int capacity = std::max(1, int(std::floor(room / rowHeight + 1e-9)));
            std::vector<int> rows;
            while (next < rowCount && capacity > 0) {
                rows.push_back(next++);
                --capacity;
            }
            // The sums take the place of one row, so they need a free one after the last record.
            if (next == rowCount && !sumsPlaced && capacity > 0)
                sumsPlaced = true;
            pageRows.push_back(rows);
            tableTops.push_back(top);
        }
    }

    // The name must not be empty, so an untitled print is called "grid"; simplified() turns line
    // breaks and runs of blanks in the title into single blanks.
    PrintJob job;
    job.name = settings.title.isEmpty() ? QStringLiteral("grid") : settings.title;
    job.title = settings.title.simplified();
    job.page = PageSetup{size, margins};
    job.zoom = PreviewZoom::PageWidth;
    const int pageCount = int(pageRows.size());
    const int recordCount = int(grid.rows.size());
    for (int p = 0; p < pageCount; ++p) {
        PageContent page;
        const bool last = p == pageCount - 1;
        // Pages are numbered from 1. Only header and footer texts pass through here; a macro in
        // the title, the company or a cell prints as typed.
        auto expand = [&](const QString& text) { return expandPageMacros(text, p + 1, pageCount, now, recordCount); };
        if (hasHeader)
            addThreeParts(page, margins.top(), size.width(), margins, fonts.pageText, expand(settings.headerLeft),
                          expand(settings.headerCenter), expand(settings.headerRight));
        if (hasFooter)
            addThreeParts(page, footerTop, size.width(), margins, fonts.pageText, expand(settings.footerLeft),
                          expand(settings.footerCenter), expand(settings.footerRight));
        if (p == 0 && !settings.title.isEmpty())
            page.addText(headerBottom, (size.width() - textWidthMm(fonts.title, settings.title)) / 2,
                         settings.title, fonts.title);
        // The difference is the title's share of the height. Without a title it is 0 and the
        // company line moves up to headerBottom.
        if (p == 0 && !settings.company.isEmpty())
            page.addText(headerBottom + titleHeight - companyHeight,
                         (size.width() - textWidthMm(fonts.pageText, settings.company)) / 2, settings.company,
                         fonts.pageText);

        // Moves down the page as lines are drawn; gridTop keeps the start for the vertical rules.
        double y = tableTops[std::size_t(p)];
        const double gridTop = y;
        page.addHorizontalRule(y, margins.left(), tableRight, kGridPen);
        for (std::size_t c = 0; c < shown; ++c)
            page.addText(y + kRowPadding / 2, lefts[c] + kCellPadding, grid.headings[int(c)], fonts.heading);
        y += headingHeight;
        page.addHorizontalRule(y, margins.left(), tableRight, kGridPen);
        for (int row : pageRows[std::size_t(p)]) {
            for (std::size_t c = 0; c < shown; ++c)
                page.addText(y + kRowPadding / 2, lefts[c] + kCellPadding, grid.rows[std::size_t(row)][int(c)],
                             fonts.cell);
            y += rowHeight;
            if (settings.gridLines)
                page.addHorizontalRule(y, margins.left(), tableRight, kGridPen);
        }
        // Without grid lines, this single rule closes the rows and, on the last page, separates
        // them from the sums.
        if (!settings.gridLines)
            page.addHorizontalRule(y, margins.left(), tableRight, kGridPen);
        // The page loop above ends only once the sums have their place, so the last page is the
        // one with room for them.
        if (last && grid.anySum) {
            for (std::size_t c = 0; c < shown; ++c)
                page.addText(y + kRowPadding / 2, lefts[c] + kCellPadding, grid.sums[int(c)], fonts.sum);
            y += rowHeight;
            page.addHorizontalRule(y, margins.left(), tableRight, kGridPen);
        }
        // Drawn last, because only now is y the table's lower end. There is one edge more than
        // columns, and without grid lines only the two outer ones are ruled.
        for (std::size_t c = 0; c <= shown; ++c)
            if (settings.gridLines || c == 0 || c == shown)
                page.addVerticalRule(lefts[c], gridTop, y, kGridPen);
        job.pages.push_back(std::move(page));
    }
    return job;
}

namespace {

// A section header as QSettings writes it: every character outside ASCII as %U and four hex
// digits. Files written that way are mended to the plain header.
QString escapedSectionName(const QString& name)
{
    // Works on UTF-16 units: "房" becomes "%U623F", and a character outside the basic plane becomes
    // two escapes. Only the digits are put in upper case.
    QString escaped;
    for (const QChar ch : name)
        escaped += ch.unicode() < 0x80 ? QString(ch)
                                       : QStringLiteral("%U") + QStringLiteral("%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return escaped;
}

// A value as the reader takes it back whole: quoted when a comma would split it into a list or
// its blanks at either end would be trimmed; a leading "@" doubled, as the reader drops one.
QString iniValue(QString value)
{
    if (value.startsWith(QLatin1Char('@')))
        value.prepend(QLatin1Char('@'));
    // Blanks inside the text are fine: "Page 1" stays bare, while "Room, floor" is quoted. An
    // empty value is also written bare and reads back as an empty text, which blanks the caller's.
    static const QRegularExpression plain(QStringLiteral("^[^\\s,;\"\\\\=]([^,;\"\\\\]*[^\\s,;\"\\\\])?$"));
    if (value.isEmpty() || plain.match(value).hasMatch())
        return value;
    QString quoted = value;
    // Backslashes come first; the other way round, those added before the quotes would be doubled
    // as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

// Written by hand rather than through QSettings, which would write the section's name as %U
// escapes: the file keeps "[<title>]" in plain UTF-8, and its other lines as they were.
bool writePageSetupValue(const QString& dataFolder, const QString& title, const QString& key, const QString& value)
{
    const QString path = pageSetupFilePath(dataFolder, title);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString text;
    // An existing file that cannot be read ends the call. Going on with an empty text would
    // replace the whole file with this one entry.
    if (QFile old(path); old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        text = QString::fromUtf8(old.readAll());
    }
    // A single CRLF makes CRLF the ending of the whole file, as every line is stripped and joined
    // again.
    const QString newline = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Splitting leaves an empty piece after the final newline, and for a new file that is the only
    // piece. It goes, because the write below adds the final newline itself.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString header = QLatin1Char('[') + title + QLatin1Char(']');
    const QString escapedHeader = QLatin1Char('[') + escapedSectionName(title) + QLatin1Char(']');
    const QString entry = key + QLatin1Char('=') + iniValue(value);
    // The first matching section is taken, and its header is rewritten in plain form even if it
    // was escaped.
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size() && section < 0; ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed == header || trimmed == escapedHeader) {
            lines[i] = header;
            section = i;
        }
    }
    if (section < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << header << entry;
    } else {
        // Where a new key is inserted: after the last line with content, so blank lines before the
        // next section stay there. With the header at 0, entries at 1 and 2 and a blank line at 3,
        // the new entry goes in at 3.
        qsizetype end = section + 1;  // after the section's last entry
        bool replaced = false;
        for (qsizetype i = section + 1; i < lines.size() && !lines[i].trimmed().startsWith(QLatin1Char('[')); ++i) {
            const QString trimmed = lines[i].trimmed();
            if (trimmed.isEmpty())
                continue;
            end = i + 1;
            // Compares the text before the first "=", case-sensitively. A line commented out with
            // ";" does not match and is kept.
            if (trimmed.section(QLatin1Char('='), 0, 0).trimmed() == key) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.insert(end, entry);
    }

    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failure
    // leaves the old setup whole. A failed write makes commit() return false, hence no check on
    // write() itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join(newline) + newline).toUtf8());
    return file.commit();
}

// The output and the clock are held by reference and must outlive the printer; the folder is its
// own copy.
GridPrinter::GridPrinter(PrintOutput& output, QString dataFolder, const SystemClock& clock)
    : m_output(output), m_dataFolder(std::move(dataFolder)), m_clock(clock)
{
}

PrintJob GridPrinter::job(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns,
                          const GridPrintSettings& settings) const
{
    // The setup file is read for each job, so an edit shows in the next print. The clock is read
    // once, giving every page the same time.
    return gridPrintJob(model, columns, applyPageSetupFile(settings, m_dataFolder), m_clock.now());
}

QString GridPrinter::preview(QAbstractItemModel& model, const std::vector<GridPrintColumn>& columns,
                             const GridPrintSettings& settings)
{
    return m_output.preview(job(model, columns, settings));
}
