/*
 * Follows a print job from layout to output: bands are stacked into pages, pages are painted on an
 * image or written to a PDF, and the job then goes to a printer, a preview or a PDF folder.
 * Positions are in millimetres, so layouts are checked by adding up margins, band heights and
 * offsets, and PDFs by reading back their size, page count and text. The output tests share a
 * fixture of fakes that record what reaches them. Tests that open the real preview queue a zero
 * timer first, since showing the dialog blocks until that timer's code closes it or prints.
 */
#include "platform/banded_report.h"
#include "platform/page_renderer.h"
#include "platform/print_output.h"
#include "platform/print_preview_dialog.h"
#include "tests/support/fakes.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const PrintFont kArial10{QStringLiteral("Arial"), 10, false};

Band band(double height, const QString& text)
{
    // The text lies 1 mm below the band's top and 2 mm from its left edge: addText() takes the top
    // first, while the rectangles used for pictures take the left first.
    Band b{height, {}};
    b.content.addText(1.0, 2.0, text, kArial10);
    return b;
}

// 100 mm high, margins top 10 and bottom 10: 80 mm for bands.
BandedReport smallReport(int details)
{
    BandedReport report;
    // QMarginsF is left, top, right, bottom, so items start 3 mm from the left edge and 10 mm from
    // the top.
    report.page = PageSetup{QSizeF(150, 100), QMarginsF(3, 10, 1, 10)};
    report.title = band(30, QStringLiteral("title"));
    for (int i = 1; i <= details; ++i)
        report.details.push_back(band(20, QStringLiteral("row %1").arg(i)));
    report.summary = band(15, QStringLiteral("summary"));
    return report;
}

// Gives each page its own number in the text, so a test can tell the pages of a finished PDF
// apart.
PrintJob sampleJob(int pages)
{
    PrintJob job;
    job.name = QStringLiteral("Sample");
    job.page = PageSetup{QSizeF(210.06, 106.06), QMarginsF(2.54, 2.54, 2.54, 2.54)};
    for (int p = 1; p <= pages; ++p) {
        PageContent page;
        page.addText(8.5, 55.0, QStringLiteral("东方酒店   宾 客 入 住 登 记 单"), {QStringLiteral("宋体"), 18, true});
        page.addText(40.2, 23.3, QStringLiteral("第%1页 ￥180元/天").arg(p), kArial10);
        page.addHorizontalRule(78.7, 10.6, 201.3, kHeavyPenMm);
        page.addShape(PrintShape::Kind::Ellipse, QRectF(20, 50, 10, 10), kThinPenMm, PenStyle::Dotted);
        job.pages.push_back(page);
    }
    return job;
}

}  // namespace

TEST(BandedReport, StacksBandsFromTheirCornersAndBreaksPages)
{
    // 30 + 20 + 20 = 70 fits in 80; the third row starts page 2; 20 + 15 for the summary.
    const std::vector<PageContent> pages = layOutBands(smallReport(3));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].allTexts(), (QStringList{"title", "row 1", "row 2"}));
    EXPECT_EQ(pages[1].allTexts(), (QStringList{"row 3", "summary"}));
    // Each item sits at margin + band top + its own offset.
    EXPECT_NE(pages[0].textAt(10 + 1, 3 + 2), nullptr);
    // The second row: top margin 10, title 30 and first row 20 put its band at 60, and its text at
    // 61.
    EXPECT_NE(pages[0].textAt(10 + 30 + 20 + 1, 3 + 2), nullptr);
    // Page 2 has no title, so the summary follows one 20 mm row: its band is at 30 and its text at
    // 31.
    EXPECT_NE(pages[1].textAt(10 + 20 + 1, 3 + 2), nullptr);

    // The title is never repeated; the summary alone moves on when it no longer fits.
    const std::vector<PageContent> full = layOutBands(smallReport(6));
    // Rows 3 to 6 take 4 * 20 = 80 mm, exactly the room there is, so a band that just fits stays
    // on its page. Nothing is left for the 15 mm summary.
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[1].allTexts(), (QStringList{"row 3", "row 4", "row 5", "row 6"}));
    EXPECT_EQ(full[2].allTexts(), QStringList{"summary"});

    // No rows: title and summary on one page.
    EXPECT_EQ(layOutBands(smallReport(0)).front().allTexts(), (QStringList{"title", "summary"}));
}

TEST(BandedReport, BandTallerThanThePageStillPrintsOnce)
{
    BandedReport report;
    // 50 mm less the two margins leaves 40 mm, too little for the 60 mm band. It must go on the
    // first page without an empty page before it, and the next band must start a new page.
    report.page = PageSetup{QSizeF(150, 50), QMarginsF(0, 5, 0, 5)};
    report.details = {band(60, QStringLiteral("tall")), band(10, QStringLiteral("next"))};
    const std::vector<PageContent> pages = layOutBands(report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].allTexts(), QStringList{"tall"});
    EXPECT_EQ(pages[1].allTexts(), QStringList{"next"});
}

// A picture keeps its rectangle in millimetres: moved with its band and stretched over it when painted.
TEST(PageRenderer, PictureFillsItsRectangleAndMovesWithItsBand)
{
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    BandedReport report;
    report.page = PageSetup{QSizeF(60, 40), QMarginsF(5, 5, 5, 5)};
    // An empty band still takes up its height, which pushes the summary down by 10 mm.
    report.title = Band{10, {}};
    report.summary = Band{20, {}};
    report.summary->content.addPicture(QRectF(10, 2, 20, 10), red);
    report.summary->content.addPicture(QRectF(0, 0, 5, 5), QImage());  // nothing to place
    const std::vector<PageContent> pages = layOutBands(report);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    // Left is margin 5 + offset 10 = 15; top is margin 5 + title 10 + offset 2 = 17. The size is
    // unchanged.
    EXPECT_EQ(pages[0].pictures[0].rect, QRectF(15, 17, 20, 10));

    // Two device pixels per millimetre.
    QImage sheet(120, 80, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    paintPage(painter, pages[0], 2.0);
    painter.end();
    // At this scale the picture covers x 30 to 70 and y 34 to 54. The points lie within a few
    // pixels of its edges, inside and outside, so a shifted picture or one left at its own 4 by 2
    // pixels fails.
    EXPECT_EQ(sheet.pixelColor(31, 35), QColor(Qt::red));  // inside, near the top-left corner
    EXPECT_EQ(sheet.pixelColor(68, 52), QColor(Qt::red));  // inside, near the bottom-right corner
    EXPECT_EQ(sheet.pixelColor(28, 35), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(72, 35), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(40, 56), QColor(Qt::white));
}

// A saved PDF reads back as printed: ideographs whose glyphs radicals share are not read as the
// radicals, so a clerk finds "入住" or "现金" in a saved bill.
TEST(PageRenderer, SavedPdfTextIsThePrintedText)
{
    const QString printed = QStringLiteral("入住 现金 大小 一人 二月 用水 衣首 长页 见 金额");
    QTemporaryDir dir;
    for (const char* family : {"宋体", "Arial"}) {
        for (bool bold : {false, true}) {
            PrintJob job = sampleJob(1);
            // The sample's own texts go, because the text read back is compared whole and not
            // searched.
            job.pages.front().texts.clear();
            job.pages.front().addText(20, 10, printed, {QString::fromUtf8(family), 12, bold});
            const QString path = dir.filePath(QStringLiteral("saved.pdf"));
            ASSERT_EQ(writePdf(job, path), QString());
            EXPECT_EQ(pdfText(path), printed) << family << (bold ? " bold" : "");
        }
    }
}

TEST(PageRenderer, DesignFontsMapToInstalledCjkFonts)
{
    struct Case { const char* design; const char* installed; };
    // The installed fonts' mended copies (print_fonts.h).
    const Case cases[] = {{"宋体", "Desk Serif CJK"}, {"Arial", "Desk Sans CJK"}, {"黑体", "Desk Sans CJK"}};
    for (const Case& c : cases) {
        const QFont font = printFont({QString::fromUtf8(c.design), 10, false});
        EXPECT_EQ(font.family(), QString::fromUtf8(c.installed));
        // QFont only repeats the family asked for; QFontInfo tells which one was really found, so
        // this check notices a substitute font.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(c.installed)) << c.design << " is not installed";
    }
    // Wider text measures wider; CJK glyphs are not zero width.
    EXPECT_GT(textWidthMm(kArial10, QStringLiteral("宾客姓名")), textWidthMm(kArial10, QStringLiteral("宾客")));
    // 10 points are 10 / 72 * 25.4 = 3.5 mm, so a line cannot be lower than 3 mm unless the units
    // are mixed up.
    EXPECT_GT(lineHeightMm(kArial10), 3.0);
}

TEST(PageRenderer, PdfHasThePageSizeThePagesAndTheTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.pdf"));
    // An empty result means success; a failure returns its message.
    ASSERT_EQ(writePdf(sampleJob(2), path), QString());

    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 2);
    // 210.06 mm is about 595.4 points and 106.06 mm about 300.6; the tolerance of one point allows
    // for paper sizes rounded to whole points.
    EXPECT_NEAR(info.widthPt, mmToPt(210.06), 1.0);
    EXPECT_NEAR(info.heightPt, mmToPt(106.06), 1.0);
    // The three spaces after the hotel's name in the sample read back as one.
    EXPECT_TRUE(pdfText(path, 1).contains(QStringLiteral("东方酒店 宾 客 入 住 登 记 单")));
    EXPECT_TRUE(pdfText(path, 1).contains(QStringLiteral("第1页 ￥180元/天")));
    EXPECT_TRUE(pdfText(path, 2).contains(QStringLiteral("第2页")));

    // The parent folders don't exist, and writing must report that as an error.
    EXPECT_NE(writePdf(sampleJob(1), dir.filePath(QStringLiteral("missing/folder/x.pdf"))), QString());
}

// Members are built in the order they are declared: the folder path needs `dir`, and `output`
// needs everything above it, so it stays last. Each test gets a new fixture and so starts with an
// empty temporary folder.
class PrintOutputTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    RecordingMessageService messages;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:05:09")};
    QString pdfFolder = printsFolderPath(dir.path());
    PrintOutput output{printers, preview, messages, clock, pdfFolder};
};

TEST_F(PrintOutputTest, WithoutPrinterWritesPdfsAndNamesThemOnce)
{
    EXPECT_EQ(pdfFolder, dir.path() + QStringLiteral("/prints"));
    ASSERT_EQ(output.print(sampleJob(1)), QString());
    ASSERT_EQ(output.print(sampleJob(2)), QString());
    // The name is made of the job's name, the clock's time and a running number. The fake clock
    // gives both jobs the same second, so only the number keeps the second file from replacing the
    // first.
    const QStringList expected = {pdfFolder + QStringLiteral("/Sample-20240301-140509-1.pdf"),
                                  pdfFolder + QStringLiteral("/Sample-20240301-140509-2.pdf")};
    EXPECT_EQ(output.savedPdfs(), expected);
    EXPECT_EQ(pdfInfo(expected[1]).pages, 2);

    output.reportSavedPdfs();
    output.reportSavedPdfs();  // nothing new: no second message
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("本机没有可用的打印机，票据已保存为PDF文件：") + expected.join('\n')
                                        + QStringLiteral("\n\r\n\r")});
    EXPECT_TRUE(printers.printed.empty());
}

TEST_F(PrintOutputTest, PrinterPreviewAndFailure)
{
    printers.available = true;
    // The flag asks for a preview: false goes straight to the printer, true only to the preview,
    // which leaves one job in each list.
    EXPECT_EQ(output.output(sampleJob(1), false), QString());
    EXPECT_EQ(output.output(sampleJob(1), true), QString());
    EXPECT_EQ(printers.printed.size(), 1u);
    EXPECT_EQ(preview.shown.size(), 1u);
    output.reportSavedPdfs();
    EXPECT_TRUE(messages.all.isEmpty());
    // With a printer at hand, neither way creates the PDF folder.
    EXPECT_FALSE(QFileInfo::exists(pdfFolder));

    printers.failWith = QStringLiteral("paper jam");
    EXPECT_EQ(output.print(sampleJob(1)), QStringLiteral("paper jam"));
}

TEST_F(PrintOutputTest, PdfFolderThatCannotBeMadeIsAnError)
{
    QFile blocker(dir.filePath(QStringLiteral("prints")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    EXPECT_NE(output.print(sampleJob(1)), QString());
    // A failed save must not be listed, or the later message would name a file that doesn't exist.
    EXPECT_TRUE(output.savedPdfs().isEmpty());
}

TEST(DialogPrintPreview, OpensMaximisedOnTopZoomedAndReturnsWhenClosed)
{
    struct Case { PreviewZoom zoom; QPrintPreviewWidget::ZoomMode mode; };
    for (const Case c : {Case{PreviewZoom::WholePage, QPrintPreviewWidget::FitInView},
                         Case{PreviewZoom::PageWidth, QPrintPreviewWidget::FitToWidth}}) {
        PrintJob job = sampleJob(2);
        job.zoom = c.zoom;
        bool seen = false;
        // Runs once show() has entered the dialog's event loop. An ASSERT in here leaves only the
        // lambda, so `seen` tells the test outside that the dialog was really found.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
            EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(dialog->view().zoomMode(), c.mode);
            EXPECT_EQ(dialog->view().pageCount(), 2);
            dialog->close();
        });
        // PDF output lets the printer object work on a machine with no printer installed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        preparePrinter(printer, job.page);
        DialogPrintPreview preview;
        int prints = 0;
        // The callback stands for the actual printing. Closing the dialog must not call it, and
        // isn't a failure, so the result is empty.
        EXPECT_EQ(preview.show(printer, job, [&] { ++prints; return QString(); }), QString());
        EXPECT_TRUE(seen);
        EXPECT_EQ(prints, 0) << "closed without printing";
    }
}

TEST(DialogPrintPreview, TitledByTheLayoutElseByTheWindowItWasOpenedFrom)
{
    PrintJob job = sampleJob(1);
    QWidget opener;
    opener.setWindowTitle(QStringLiteral("加房登记"));
    EXPECT_EQ(PrintPreviewDialog::titleFor(job, &opener), QStringLiteral("加房登记"));
    job.title = QStringLiteral("宾客入住登记单");
    EXPECT_EQ(PrintPreviewDialog::titleFor(job, &opener), QStringLiteral("宾客入住登记单"));
}

// The preview's print button prints as "print straight away" does: the slip's own paper,
// to the default printer, or to a PDF file that a message names.
TEST_F(PrintOutputTest, PrintingFromThePreviewKeepsTheSlipsPaper)
{
    // The real dialog takes the place of the recording preview, while the printers, messages,
    // clock and folder remain the fixture's, so the results can be read there.
    DialogPrintPreview dialogs;
    PrintOutput shown(printers, dialogs, messages, clock, pdfFolder);
    // Must be called before each preview, as the timer fires once. The size is written through the
    // reference while preview() is still running, so the variable has to outlive that call.
    const auto pressPrint = [](QSizeF& previewPaper) {
        QTimer::singleShot(0, [&previewPaper] {
            auto* dialog = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const QPageLayout layout = dialog->printer().pageLayout();
            // The slip is wider than it is high, yet stays portrait: its width and height are used
            // as given, and landscape would swap them.
            EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
            previewPaper = layout.pageSize().size(QPageSize::Millimeter);
            dialog->printAction().trigger();
        });
    };

    QSizeF previewPaper;
    pressPrint(previewPaper);
    EXPECT_EQ(shown.preview(sampleJob(1)), QString());
    EXPECT_NEAR(previewPaper.width(), 210.06, 0.01);
    EXPECT_NEAR(previewPaper.height(), 106.06, 0.01);
    ASSERT_EQ(messages.infos.size(), 1) << "no printer: the PDF is named at once";
    const QStringList pdfs = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(messages.infos.first().contains(pdfs.first()));
    const PdfInfo info = pdfInfo(QDir(pdfFolder).filePath(pdfs.first()));
    EXPECT_NEAR(info.widthPt, mmToPt(210.06), 1.0);
    EXPECT_NEAR(info.heightPt, mmToPt(106.06), 1.0);

    // The same button now reaches the printer, and the job keeps its own page size.
    printers.available = true;
    pressPrint(previewPaper);
    EXPECT_EQ(shown.preview(sampleJob(1)), QString());
    ASSERT_EQ(printers.printed.size(), 1u);
    EXPECT_EQ(printers.printed.front().page.size, QSizeF(210.06, 106.06));

    printers.failWith = QStringLiteral("paper jam");
    pressPrint(previewPaper);
    EXPECT_EQ(shown.preview(sampleJob(1)), QStringLiteral("paper jam")) << "the caller reports the failure";
}
