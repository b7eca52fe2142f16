/*
 * Sends a print job to the default printer or into a new PDF file, and runs the preview over
 * whichever of the two applies. Printing and previewing both ask m_printers which case holds, and
 * both take a PDF name from nextPdfPath(). Each PDF written goes into m_saved, which
 * reportSavedPdfs() turns into one message and empties. A caller that prints without the preview
 * has to call reportSavedPdfs() itself after its run.
 */
#include "platform/print_output.h"

#include "platform/message_service.h"
#include "platform/page_renderer.h"
#include "platform/system_clock.h"

#include "platform/print_preview_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

bool DefaultPrinterAccess::hasPrinter() const
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

QString DefaultPrinterAccess::print(const PrintJob& job)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QStringLiteral("no default printer");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(job.name);
    preparePrinter(printer, job.page);
    return renderJob(printer, job);
}

QString DialogPrintPreview::show(QPrinter& printer, const PrintJob& job, const std::function<QString()>& print)
{
    PrintPreviewDialog dialog(printer, job, print, QApplication::activeWindow());
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Fill the screen even where no window manager honours the maximize request.
    if (const QScreen* screen = dialog.screen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(Qt::WindowMaximized);
    // Blocks until the preview closes, so the printer and job the dialog refers to outlive it; the
    // error is read before the dialog is destroyed.
    dialog.exec();
    return dialog.error();
}

QString printsFolderPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("prints"));
}

QString savedPdfMessage(const QStringList& paths)
{
    return QStringLiteral("本机没有可用的打印机，票据已保存为PDF文件：") + paths.join(QLatin1Char('\n'))
           + QStringLiteral("\n\r\n\r");
}

PrintOutput::PrintOutput(PrinterAccess& printers, PrintPreview& preview, MessageService& messages,
                         const SystemClock& clock, QString pdfFolder)
    : m_printers(printers), m_preview(preview), m_messages(messages), m_clock(clock),
      m_pdfFolder(std::move(pdfFolder))
{
}

bool PrintOutput::hasPrinter() const
{
    return m_printers.hasPrinter();
}

QString PrintOutput::nextPdfPath(const QString& jobName) const
{
    // Two jobs of one name within the same second share this stem: the first gets "-1", and once
    // that file exists the second gets "-2".
    const QString stem = jobName + QLatin1Char('-') + m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir folder(m_pdfFolder);
    for (int n = 1;; ++n) {
        const QString path = folder.filePath(stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString PrintOutput::print(const PrintJob& job)
{
    if (m_printers.hasPrinter())
        return m_printers.print(job);

    if (!QDir().mkpath(m_pdfFolder))
        return QStringLiteral("cannot create the folder ") + m_pdfFolder;
    const QString path = nextPdfPath(job.name);
    const QString error = writePdf(job, path);
    // A failed write is not recorded, so the later message names finished files only.
    if (error.isEmpty())
        m_saved << path;
    return error;
}

QString PrintOutput::preview(const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    if (m_printers.hasPrinter()) {
        printer.setPrinterName(QPrinterInfo::defaultPrinterName());
    } else {
        // Printing from the preview then offers a PDF file in the same folder.
        QDir().mkpath(m_pdfFolder);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(nextPdfPath(job.name));
    }
    printer.setDocName(job.name);
    preparePrinter(printer, job.page);
    // The button does not use the printer prepared above: print() chooses its target, and any PDF
    // name, afresh. Capturing job by reference relies on show() returning only after the preview
    // is closed.
    return m_preview.show(printer, job, [this, &job] {
        const QString error = print(job);
        reportSavedPdfs();
        return error;
    });
}

void PrintOutput::reportSavedPdfs()
{
    if (m_saved.isEmpty())
        return;
    // Copied and cleared before the message, so a call made from within info() would not name the
    // same files again.
    const QStringList paths = m_saved;
    m_saved.clear();
    m_messages.info(savedPdfMessage(paths));
}
