#pragma once
// Printing fakes and PDF readers shared by the printing tests (header only, so the
// roomdesk/core tests include it too).

#include "platform/print_output.h"

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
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

// The PDF writer names each glyph by the lowest code point that maps to it in the font, so
// an ideograph whose glyph a radical shares (方 and ⽅, 页 and ⻚) reads back as the radical.
// This maps the radicals back to the ideographs with the same glyph in the print fonts.
inline QString readableCjk(const QString& text)
{
    static const QHash<char32_t, char32_t> radicals = [] {
        QHash<char32_t, char32_t> map;
        for (const char* family : {"Noto Sans CJK SC", "Noto Serif CJK SC"}) {
            for (bool bold : {false, true}) {
                QFont font(QString::fromLatin1(family));
                font.setBold(bold);
                const QRawFont raw = QRawFont::fromFont(font);
                QHash<quint32, char32_t> ideographOfGlyph;
                for (char32_t c = 0x4E00; c <= 0x9FFF; ++c) {
                    const auto glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
                    if (!glyphs.isEmpty() && glyphs[0] != 0 && !ideographOfGlyph.contains(glyphs[0]))
                        ideographOfGlyph.insert(glyphs[0], c);
                }
                for (char32_t c = 0x2E80; c <= 0x2FDF; ++c) {
                    const auto glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
                    if (!glyphs.isEmpty() && ideographOfGlyph.contains(glyphs[0]))
                        map.insert(c, ideographOfGlyph.value(glyphs[0]));
                }
            }
        }
        return map;
    }();
    QString out;
    for (char32_t c : text.toUcs4()) {
        const char32_t mapped = radicals.value(c, c);
        out += QString::fromUcs4(&mapped, 1);
    }
    return out;
}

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
    return readableCjk(QString::fromUtf8(tool.readAllStandardOutput())).simplified();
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
