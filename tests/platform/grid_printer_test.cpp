/*
 * Turns table models into print jobs and checks the pages both as placed texts and lines and as
 * text read back from a written PDF. A job takes its cells from the model, its title, header and
 * footer from GridPrintSettings, and overriding values from an INI file chosen by the title.
 * GridPrintTest gives each test its own temporary folder and a fixed clock, so page setup files do
 * not leak between tests and printed times are known. Some tests call gridPrintJob directly, past
 * the page setup file.
 */
#include "platform/grid_printer.h"
#include "platform/page_renderer.h"
#include "platform/print_output.h"
#include "tests/support/fakes.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Rooms, amounts and counts: a sum that shows the 15-digit rule (120.5 + 80 + 99.3).
void fillNumbers(QStandardItemModel& model, int rows = 3)
{
    // Amounts repeat every three rows, so any row count divisible by three has a sum that is easy
    // to work out: 299.8 for each group.
    model.setColumnCount(3);
    model.setHorizontalHeaderLabels({QStringLiteral("房间号"), QStringLiteral("金额"), QStringLiteral("数量")});
    const double amounts[] = {120.5, 80, 99.3};
    for (int r = 0; r < rows; ++r) {
        // Pads the number to at least two digits: row 0 gives "0101", row 99 gives "01100". The
        // paging test counts rows by the leading "01".
        auto* room = new QStandardItem(QStringLiteral("01%1").arg(r + 1, 2, 10, QLatin1Char('0')));
        auto* amount = new QStandardItem;
        // Stored as a number and not as text, unlike the room, so that the column can be summed.
        amount->setData(amounts[r % 3], Qt::DisplayRole);
        auto* count = new QStandardItem;
        count->setData(r + 1, Qt::DisplayRole);
        model.appendRow({room, amount, count});
    }
}

// The flag marks the columns to be summed: amount and count, but not the room number.
const std::vector<GridPrintColumn> kColumns = {{0, false}, {1, true}, {2, true}};

// The title does double duty: it is printed, and it names the page setup file and the section
// looked up for it.
GridPrintSettings auditSettings()
{
    GridPrintSettings settings;
    settings.title = QStringLiteral("营业审核");
    settings.headerCenter = QStringLiteral("历史开房记录列表");
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    return settings;
}

// Hands out its rows ten at a time, as a SQL model does.
class LazyModel : public QAbstractTableModel {
public:
    explicit LazyModel(int total) : m_total(total) {}
    // Reports only the rows fetched so far, at first none, so a printer that does not fetch would
    // find an empty grid.
    int rowCount(const QModelIndex& = {}) const override { return m_loaded; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(1.5 * (index.row() + 1)) : QVariant();
    }
    QVariant headerData(int, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("金额")) : QVariant();
    }
    bool canFetchMore(const QModelIndex&) const override { return m_loaded < m_total; }
    void fetchMore(const QModelIndex&) override
    {
        // The last batch may be smaller: with 35 rows the loaded count goes 10, 20, 30, 35.
        const int next = std::min(m_total, m_loaded + 10);
        // The last row is inclusive, hence next - 1. The count may change only between the begin
        // and end calls, and canFetchMore() must have been true, or the range would be empty.
        beginInsertRows({}, m_loaded, next - 1);
        m_loaded = next;
        endInsertRows();
    }

private:
    int m_total;
    int m_loaded = 0;
};

double rightmostLine(const PageContent& page)
{
    // Looks at both ends of every line, so the direction in which a line was drawn does not
    // matter. A page without lines gives 0.
    double right = 0;
    for (const PrintLine& line : page.lines)
        right = std::max({right, line.from.x(), line.to.x()});
    return right;
}

}  // namespace

TEST(GridPrinter, PageMacrosInBothSpellings)
{
    // One-digit month, day, hour, minute and second show that the parts are padded with zeros.
    const QDateTime now(QDate(2024, 3, 1), QTime(9, 5, 7));
    EXPECT_EQ(expandPageMacros(QStringLiteral("第 %PageNo/%PageCount 页 %Date %Time 共有 %RecordCount 条"), 2, 12, now, 345),
              QStringLiteral("第 2/12 页 2024-03-01 09:05:07 共有 345 条"));
    // The spaces around the macros belong to the text and must stay as they are.
    EXPECT_EQ(expandPageMacros(QStringLiteral("      打印时间：  &[date]   &[time]  第 &[Page] 页      共 &[Pages] 页"),
                               3, 4, now, 0),
              QStringLiteral("      打印时间：  2024-03-01   09:05:07  第 3 页      共 4 页"));
    // A lone percent sign is not a macro and stays.
    EXPECT_EQ(expandPageMacros(QStringLiteral("no macro %"), 1, 1, now, 0), QStringLiteral("no macro %"));
}

class GridPrintTest : public ::testing::Test {
protected:
    // Declared first, because the paths of output and printer are taken from it; it is also
    // destroyed last, after everything that uses the folder. output in turn must come before
    // printer, which is built on it.
    QTemporaryDir dir;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    RecordingMessageService messages;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:05:09")};
    PrintOutput output{printers, preview, messages, clock, printsFolderPath(dir.path())};
    GridPrinter printer{output, dir.path(), clock};
    QStandardItemModel model;

    // Writes through QSettings itself and not through writePageSetupValue, so that reading is
    // tested apart from the program's own writer.
    void writePageSetup(const QString& title, const QString& key, const QString& value)
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("INI"))));
        QSettings file(pageSetupFilePath(dir.path(), title), QSettings::IniFormat);
        file.beginGroup(title);
        file.setValue(key, value);
        // Forces the value onto the disk before the status is read, so a failed write is noticed
        // here and the reader finds the file complete.
        file.sync();
        ASSERT_EQ(file.status(), QSettings::NoError);
    }
};

TEST_F(GridPrintTest, PdfCarriesTitleHeaderFooterCountAndSums)
{
    fillNumbers(model);
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    // An empty string means success; otherwise the text of the error would appear in the failure.
    ASSERT_EQ(writePdf(printer.job(model, kColumns, auditSettings()), path), QString());

    // The sums line "299.8 6" comes from 120.5 + 80 + 99.3 and 1 + 2 + 3.
    const QString text = pdfText(path);
    for (const QString& expected :
         {QStringLiteral("营业审核"), QStringLiteral("历史开房记录列表"), QStringLiteral("第 1/1 页"),
          QStringLiteral("房间号 金额 数量"), QStringLiteral("0101 120.5 1"), QStringLiteral("0103 99.3 3"),
          QStringLiteral("299.8 6"), QStringLiteral("打印日期: 2024-03-01 14:05:09"), QStringLiteral("共有 3 条记录")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
    // A percent sign left over would be a macro that was not replaced.
    EXPECT_FALSE(text.contains(QStringLiteral("%")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // The page is 210 mm wide, compared in points with a tolerance of one.
    EXPECT_NEAR(info.widthPt, mmToPt(210), 1.0);
}

TEST_F(GridPrintTest, PageSetupFileReplacesTheCallersSettings)
{
    EXPECT_EQ(pageSetupFilePath(dir.path(), QStringLiteral("营业审核")),
              dir.path() + QStringLiteral("/INI/营业审核.ini"));
    const QString header = QStringLiteral("签 单 呆 账 挂 账 核 销 统 计 表    2024-05-01----2024-05-03");
    writePageSetup(QStringLiteral("营业审核"), QStringLiteral("HeaderCenter"), header);
    writePageSetup(QStringLiteral("营业审核"), QStringLiteral("Orientation"), QStringLiteral("Landscape"));
    writePageSetup(QStringLiteral("营业审核"), QStringLiteral("LeftMargin"), QStringLiteral("25"));
    // Another title's file changes nothing here.
    writePageSetup(QStringLiteral("库存查询"), QStringLiteral("FootRight"), QStringLiteral("x"));

    const GridPrintSettings applied = applyPageSetupFile(auditSettings(), dir.path());
    EXPECT_EQ(applied.headerCenter, header);
    EXPECT_EQ(applied.orientation, GridPrintSettings::Orientation::Landscape);
    // Only the left margin was in the file; the other three keep their 10 mm.
    EXPECT_EQ(applied.margins, QMarginsF(25, 10, 10, 10));
    // The footer remains the caller's, because the "x" was written to the file of a different
    // title.
    EXPECT_EQ(applied.footerRight, auditSettings().footerRight);

    fillNumbers(model);
    ASSERT_EQ(printer.preview(model, kColumns, auditSettings()), QString());
    ASSERT_EQ(preview.shown.size(), 1u);
    const PrintJob& shown = preview.shown.front();
    // Landscape swaps the sides of the 210 by 297 mm page.
    EXPECT_EQ(shown.page.size, QSizeF(297, 210));
    EXPECT_NE(shown.pages.front().findText(header), nullptr);
    // The caller's centre text must be gone, not printed beside the one from the file.
    EXPECT_EQ(shown.pages.front().findText(QStringLiteral("历史开房记录列表")), nullptr);

    const QString path = dir.filePath(QStringLiteral("ini.pdf"));
    ASSERT_EQ(writePdf(printer.job(model, kColumns, auditSettings()), path), QString());
    // The four spaces before the first date come back as one in the text read from the PDF.
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("签 单 呆 账 挂 账 核 销 统 计 表 2024-05-01----2024-05-03")));
}

TEST_F(GridPrintTest, WrittenPageSetupIsReadBackAndTheCallersCentreCanWin)
{
    // The folder is made by the writer; a second value joins the section.
    const QString title = QStringLiteral("营业审核");
    ASSERT_TRUE(writePageSetupValue(dir.path(), title, QStringLiteral("HeaderCenter"), QStringLiteral("旧表头")));
    ASSERT_TRUE(writePageSetupValue(dir.path(), title, QStringLiteral("FootRight"), QStringLiteral("尾")));
    GridPrintSettings settings = auditSettings();
    // Without headerCenterWins the file has the last word, even over a centre text set by the
    // caller.
    EXPECT_EQ(applyPageSetupFile(settings, dir.path()).headerCenter, QStringLiteral("旧表头"));

    settings.headerCenter = QStringLiteral("本次表头");
    // The flag protects the centre text alone: the right footer still comes from the file.
    settings.headerCenterWins = true;
    const GridPrintSettings applied = applyPageSetupFile(settings, dir.path());
    EXPECT_EQ(applied.headerCenter, QStringLiteral("本次表头"));
    EXPECT_EQ(applied.footerRight, QStringLiteral("尾"));

    // A file where the folder should be: nothing can be written.
    QTemporaryDir blocked;
    // A plain file takes the name of the folder, so the folder cannot be created and the writer
    // must report false.
    QFile blocker(QDir(blocked.path()).filePath(QStringLiteral("INI")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writePageSetupValue(blocked.path(), title, QStringLiteral("HeaderCenter"), QStringLiteral("x")));
}

TEST_F(GridPrintTest, WrittenPageSetupKeepsItsSectionNameAndReadsBackEveryValueWhole)
{
    const QString title = QStringLiteral("签单呆账挂账核销日统计表");
    const QString path = pageSetupFilePath(dir.path(), title);
    // A section another title's print wrote by QSettings' escapes, and a line of the operator's own.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // The inner block closes the file, so that its contents are on the disk before the writer
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; own note\r\n[%U7B7E%U5355%U5446%U8D26%U6302%U8D26%U6838%U9500%U65E5%U7EDF%U8BA1%U8868]\r\n"
                   "FootRight=\xE5\xB0\xBE\r\n");
    }
    GridPrintSettings settings = auditSettings();
    settings.title = title;
    // Each value holds something a plain INI reader may change: runs of spaces, a comma that
    // QSettings reads as a list, spaces at the ends, a leading @, quotes with a backslash and
    // semicolon, and nothing at all.
    for (const QString& value :
         {QStringLiteral("签 单 呆 账 挂 账 核 销 统 计 表    2024-05-01----2024-05-03"), QStringLiteral("甲, 乙"),
          QStringLiteral("  两端空格  "), QStringLiteral("@开头"), QStringLiteral("引号\"与\\斜杠;"), QString()}) {
        // Each round replaces the value of the one before. The last value is empty, which is why
        // the file ends with "HeaderCenter=".
        ASSERT_TRUE(writePageSetupValue(dir.path(), title, QStringLiteral("HeaderCenter"), value));
        EXPECT_EQ(applyPageSetupFile(settings, dir.path()).headerCenter, value) << value.toStdString();
    }
    // The other key of the section has to survive all the rewrites.
    EXPECT_EQ(applyPageSetupFile(settings, dir.path()).footerRight, QStringLiteral("尾"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole file: the note is kept, the escaped section has become the readable name
    // instead of gaining a twin, and the line ends are still \r\n.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("; own note\r\n[签单呆账挂账核销日统计表]\r\nFootRight=尾\r\nHeaderCenter=\r\n"));
}

TEST_F(GridPrintTest, LongGridPagesWithHeadingsEverywhereAndSumsAtTheEnd)
{
    // 150 rows are 50 groups of the three amounts, enough to fill at least three pages.
    fillNumbers(model, 150);
    const PrintJob job = printer.job(model, kColumns, auditSettings());
    const int pages = int(job.pages.size());
    ASSERT_GE(pages, 3);
    int rows = 0;
    for (int p = 0; p < pages; ++p) {
        const PageContent& page = job.pages[std::size_t(p)];
        EXPECT_NE(page.findText(QStringLiteral("房间号")), nullptr) << "page " << p + 1;
        EXPECT_NE(page.findText(QStringLiteral("第 %1/%2 页").arg(p + 1).arg(pages)), nullptr);
        EXPECT_NE(page.findText(QStringLiteral("共有 150 条记录")), nullptr);
        // The title belongs to the first page alone, while headings, page number and record count
        // stand on each page.
        EXPECT_EQ(page.findText(QStringLiteral("营业审核")) != nullptr, p == 0);
        // Only room cells begin with "01", as the amounts and counts have no leading zero. A row
        // lost or printed twice at a page break would change the total of 150.
        for (const PrintText& text : page.texts)
            rows += text.text.startsWith(QStringLiteral("01")) ? 1 : 0;
    }
    EXPECT_EQ(rows, 150);
    // 50 × (120.5 + 80 + 99.3) and 1 + … + 150, on the last page only.
    EXPECT_NE(job.pages.back().findText(QStringLiteral("14990")), nullptr);
    EXPECT_NE(job.pages.back().findText(QStringLiteral("11325")), nullptr);
    // The first page must not carry the final sum, or a reader could take it for a page total.
    EXPECT_EQ(job.pages.front().findText(QStringLiteral("14990")), nullptr);
}

TEST_F(GridPrintTest, LazyModelIsFetchedCompletely)
{
    // 35 is not a multiple of the batch of ten, so the short last batch is tested too.
    LazyModel lazy(35);
    GridPrintSettings settings;
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    const PrintJob job = gridPrintJob(lazy, {{0, true}}, settings, clock.now());
    EXPECT_NE(job.pages.back().findText(QStringLiteral("共有 35 条记录")), nullptr);
    EXPECT_NE(job.pages.back().findText(QStringLiteral("945")), nullptr);  // 1.5 × (1 + … + 35)
}

TEST_F(GridPrintTest, FitToPageWidthShrinksOrKeepsColumns)
{
    // Twelve columns with long texts are wider than the page, so the two settings must give
    // different results.
    model.setColumnCount(12);
    QList<QStandardItem*> row;
    std::vector<GridPrintColumn> columns;
    for (int c = 0; c < 12; ++c) {
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("很长的列标题%1").arg(c));
        row << new QStandardItem(QStringLiteral("一段相当长的单元格内容文字%1").arg(c));
        columns.push_back({c, false});
    }
    model.appendRow(row);

    GridPrintSettings settings;
    const PrintJob fitted = gridPrintJob(model, columns, settings, clock.now());
    // The right edge of the printable area: 210 mm less the 10 mm margin. The fitted grid fills
    // the width exactly.
    EXPECT_NEAR(rightmostLine(fitted.pages.front()), 200.0, 0.01);
    // The columns fit because the font shrinks below its normal 10 points, and the last heading is
    // still on the first page.
    EXPECT_LT(fitted.pages.front().findText(QStringLiteral("很长的列标题11"))->font.pointSize, 10.0);

    settings.fitToPageWidth = false;
    const PrintJob natural = gridPrintJob(model, columns, settings, clock.now());
    // Unfitted columns keep their size, and those that no longer fit are left off this page
    // instead of running into the margin. The last line may therefore end before 200.
    EXPECT_LE(rightmostLine(natural.pages.front()), 200.0);
    EXPECT_EQ(natural.pages.front().findText(QStringLiteral("很长的列标题11")), nullptr);
    EXPECT_EQ(natural.pages.front().findText(QStringLiteral("很长的列标题0"))->font.pointSize, 10.0);
}

TEST_F(GridPrintTest, WithoutGridLinesOnlyTheFrameAndHeadingsAreRuledAndTheCompanyFollowsTheTitle)
{
    fillNumbers(model);
    GridPrintSettings settings = auditSettings();
    // Counted with grid lines on, before the setting changes, as the number to compare with.
    const std::size_t ruled = printer.job(model, kColumns, settings).pages.front().lines.size();
    settings.gridLines = false;
    settings.company = QStringLiteral("业务单消费查询");
    const PageContent page = printer.job(model, kColumns, settings).pages.front();
    // Ruled: 2 heading rules, 3 row rules, 1 sum rule, 4 column rules. Plain: 2 heading rules,
    // the rule under the rows and under the sums, the two sides.
    EXPECT_EQ(ruled, 10u);
    EXPECT_EQ(page.lines.size(), 6u);
    // Searches for the exact text, because the position of the entry is needed and not just its
    // presence.
    const auto company = std::find_if(page.texts.begin(), page.texts.end(),
                                      [](const PrintText& text) { return text.text == QStringLiteral("业务单消费查询"); });
    ASSERT_NE(company, page.texts.end());
    const auto title = std::find_if(page.texts.begin(), page.texts.end(),
                                    [](const PrintText& text) { return text.text == QStringLiteral("营业审核"); });
    ASSERT_NE(title, page.texts.end());
    // top grows down the page, so the greater value means that the company stands below the title.
    EXPECT_GT(company->top, title->top);
}
