#pragma once
// Where print jobs go. "Print straight away" sends one job to the default printer, or, on a
// machine without one, writes it as a PDF file into the prints folder of the data folder;
// the preview shows the job and returns when it is closed. Failures come back as texts:
// nothing here throws, and the caller decides what the operator is told.

#include "platform/page_model.h"

#include <QString>
#include <QStringList>
#include <functional>

class MessageService;
class QPrinter;
class SystemClock;

// The machine's default printer. Tests replace it (none, recording, failing).
class PrinterAccess {
public:
    virtual ~PrinterAccess() = default;
    virtual bool hasPrinter() const = 0;
    // One job on the default printer. Returns the error text, empty on success.
    virtual QString print(const PrintJob& job) = 0;
};

class DefaultPrinterAccess : public PrinterAccess {
public:
    bool hasPrinter() const override;
    QString print(const PrintJob& job) override;
};

// Shows a job on a printer prepared for it (the default printer, or a PDF file where there
// is none); its print button runs print, which prints the job straight away. Returns when the
// preview is closed: the error of painting the pages or of that print, empty when none.
class PrintPreview {
public:
    virtual ~PrintPreview() = default;
    virtual QString show(QPrinter& printer, const PrintJob& job, const std::function<QString()>& print) = 0;
};

// PrintPreviewDialog over the window in use, maximised and on top, zoomed as the job says.
class DialogPrintPreview : public PrintPreview {
public:
    QString show(QPrinter& printer, const PrintJob& job, const std::function<QString()>& print) override;
};

// <data folder>/prints: the PDF files of a machine without a printer.
QString printsFolderPath(const QString& dataFolder);

// The message after a run that wrote PDF files: the prefix, the paths one per line, "\n\r\n\r".
QString savedPdfMessage(const QStringList& paths);

class PrintOutput {
public:
    // pdfFolder: where jobs go when there is no printer (printsFolderPath of the data folder;
    // tests give their own). The clock names the files.
    PrintOutput(PrinterAccess& printers, PrintPreview& preview, MessageService& messages,
                const SystemClock& clock, QString pdfFolder);

    // Straight away: the default printer, or a new PDF file "<job>-yyyyMMdd-HHmmss-<n>.pdf"
    // in the PDF folder (made when needed). Returns the error text, empty on success.
    QString print(const PrintJob& job);
    // The preview's print button prints straight away and names a PDF file at once.
    QString preview(const PrintJob& job);
    QString output(const PrintJob& job, bool preview) { return preview ? this->preview(job) : print(job); }

    // After a run: one message naming the PDF files written since the last report, if any.
    void reportSavedPdfs();
    const QStringList& savedPdfs() const { return m_saved; }

    bool hasPrinter() const;
    // A file name for the next PDF of this job, not yet used in the PDF folder.
    QString nextPdfPath(const QString& jobName) const;
    const QString& pdfFolder() const { return m_pdfFolder; }

private:
    PrinterAccess& m_printers;
    PrintPreview& m_preview;
    MessageService& m_messages;
    const SystemClock& m_clock;
    QString m_pdfFolder;
    QStringList m_saved;
};
