#pragma once
// Printing fakes and PDF readers shared by the printing tests (header only, so the
// roomdesk/core tests include it too).

#include "platform/print_output.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <vector>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The default printer: none, recording, or failing.
class FakePrinterAccess : public PrinterAccess {
public:
    bool available = false;
    QString failWith;  // when set, every job fails with this text
    std::vector<PrintJob> printed;

    bool hasPrinter() const override { return available; }
    QString print(const PrintJob& job) override
    {
        if (!failWith.isEmpty())
            return failWith;
        printed.push_back(job);
        return {};
    }
};

class RecordingPrintPreview : public PrintPreview {
public:
    std::vector<PrintJob> shown;
    std::function<void()> onShow;  // runs while the preview is "open"
    bool pressPrint = false;       // the operator prints from the preview

    QString show(QPrinter&, const PrintJob& job, const std::function<QString()>& print) override
    {
        shown.push_back(job);
        if (onShow)
            onShow();
        return pressPrint ? print() : QString();
    }
};

// pdftotext of the file (or of one page), runs of blanks and line breaks made one blank:
// the tool does not keep runs of blanks, so exact blanks are tested on the page model.
inline QString pdfText(const QString& path, int page = 0)
{
    // -layout: lines in page order, as printed, rather than guessed text columns.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), args);
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

struct PdfInfo {
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};

inline PdfInfo pdfInfo(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {path});
    tool.waitForFinished(30000);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (size.hasMatch()) {
        info.widthPt = size.captured(1).toDouble();
        info.heightPt = size.captured(2).toDouble();
    }
    return info;
}

inline double mmToPt(double mm)
{
    return mm / 25.4 * 72.0;
}
