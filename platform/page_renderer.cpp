#include "platform/page_renderer.h"

#include "platform/print_fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace {

constexpr double kMmPerInch = 25.4;
// Texts are measured at print resolution so that what is measured is what is painted.
constexpr int kMeasureDpi = 1200;

const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kMeasureDpi / kMmPerInch * 1000.0);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// A text's box is its font's em box (typographic ascender to descender), the height the
// layouts were designed for. The CJK fonts' line metrics reach 0.28 em higher and 0.17 em
// lower than the glyphs: boxes that tall run into the rules and rows placed beneath them.
struct EmBox {
    double ascent = 0;   // in em
    double descent = 0;  // in em, positive below the baseline
};

EmBox emBox(const QFont& font)
{
    static QHash<QString, EmBox> known;
    const QString key = font.family() + (font.bold() ? QStringLiteral("/b") : QString());
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    EmBox box;
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const double units = raw.isValid() ? raw.unitsPerEm() : 0;
    if (os2.size() >= 74 && units > 0) {
        box.ascent = qFromBigEndian<qint16>(os2.constData() + 68) / units;
        box.descent = -qFromBigEndian<qint16>(os2.constData() + 70) / units;
    }
    if (box.ascent <= 0 || box.descent < 0) {
        const QFontMetricsF metrics(font, &measureDevice());
        const double em = font.pointSizeF() / 72.0 * kMeasureDpi;
        box = {metrics.ascent() / em, metrics.descent() / em};
    }
    known.insert(key, box);
    return box;
}

double pointsToMm(double points)
{
    return points / 72.0 * kMmPerInch;
}

Qt::PenStyle qtPenStyle(PenStyle style)
{
    return style == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine;
}

}  // namespace

QString printFontFamily(const QString& designFamily)
{
    if (designFamily == QStringLiteral("宋体"))
        return mendedCjkFamily(QStringLiteral("Noto Serif CJK SC"));
    if (designFamily == QStringLiteral("Arial") || designFamily == QStringLiteral("黑体"))
        return mendedCjkFamily(QStringLiteral("Noto Sans CJK SC"));
    return designFamily;
}

QFont printFont(const PrintFont& font)
{
    QFont qfont(printFontFamily(font.family));
    qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    // Unshaped text uses the font's own glyph for each character; shaping picks alternate
    // digit glyphs that the PDF's text layer cannot name, so they would not copy or search.
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    return qfont;
}

double textWidthMm(const PrintFont& font, const QString& text)
{
    const QFontMetricsF metrics(printFont(font), &measureDevice());
    return metrics.horizontalAdvance(text) / kMeasureDpi * kMmPerInch;
}

double lineHeightMm(const PrintFont& font)
{
    const EmBox box = emBox(printFont(font));
    return (box.ascent + box.descent) * pointsToMm(font.pointSize);
}

void preparePrinter(QPrinter& printer, const PageSetup& page)
{
    const QPageSize size(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
}

FittedText fitText(const PrintText& text)
{
    // A text made to fit leaves room for a last glyph whose ink reaches past its advance.
    constexpr double kOverhangMm = 0.3;
    FittedText fitted{text.font, text.text};
    if (text.width <= 0)
        return fitted;
    const double full = textWidthMm(text.font, text.text);
    if (full <= text.width)
        return fitted;
    const double room = text.width - kOverhangMm;
    // Widths scale with the size, all but the hinting: a hair below the share that would fit.
    const double share = std::max(kSmallestTextShare, room / full * 0.995);
    fitted.font.pointSize = text.font.pointSize * share;
    while (!fitted.text.isEmpty() && textWidthMm(fitted.font, fitted.text) > room)
        fitted.text.chop(fitted.text.size() >= 2 && fitted.text.back().isLowSurrogate() ? 2 : 1);
    return fitted;
}

void limitTextWidths(PageContent& page, double rightEdge)
{
    constexpr double kGapMm = 1.0;
    std::vector<double> heights;
    heights.reserve(page.texts.size());
    for (const PrintText& text : page.texts)
        heights.push_back(lineHeightMm(text.font));
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        PrintText& text = page.texts[i];
        double end = rightEdge;
        for (std::size_t j = 0; j < page.texts.size(); ++j) {
            const PrintText& other = page.texts[j];
            if (j == i || other.left <= text.left || other.left - kGapMm >= end)
                continue;
            const double overlap = std::min(text.top + heights[i], other.top + heights[j])
                                   - std::max(text.top, other.top);
            if (overlap >= std::min(heights[i], heights[j]) / 2)
                end = other.left - kGapMm;
        }
        // A text already past the edge keeps its content width rather than vanishing.
        text.width = end > text.left ? end - text.left : 0;
    }
}

void paintPage(QPainter& painter, const PageContent& page, double unitsPerMm)
{
    auto at = [unitsPerMm](const QPointF& mm) { return mm * unitsPerMm; };
    auto pen = [unitsPerMm](double widthMm, PenStyle style, quint32 colour = kBlackPen) {
        return QPen(QColor(QRgb(colour)), widthMm * unitsPerMm, qtPenStyle(style), Qt::FlatCap);
    };

    // Pictures first: rules and texts placed over them stay visible.
    for (const PrintPicture& picture : page.pictures)
        painter.drawImage(QRectF(at(picture.rect.topLeft()), at(picture.rect.bottomRight())), picture.image);
    painter.setBrush(Qt::NoBrush);
    for (const PrintShape& shape : page.shapes) {
        painter.setPen(pen(shape.penWidth, shape.style, shape.penColour));
        const QRectF rect(at(shape.rect.topLeft()), at(shape.rect.bottomRight()));
        if (shape.kind == PrintShape::Kind::Ellipse)
            painter.drawEllipse(rect);
        else
            painter.drawRect(rect);
    }
    for (const PrintLine& line : page.lines) {
        painter.setPen(pen(line.penWidth, line.style));
        painter.drawLine(at(line.from), at(line.to));
    }
    painter.setPen(QPen(Qt::black));
    for (const PrintText& text : page.texts) {
        const FittedText fitted = fitText(text);
        const QFont font = printFont(fitted.font);
        painter.setFont(font);
        // The item's position is the top of its box.
        const double baseline = text.top + emBox(font).ascent * pointsToMm(fitted.font.pointSize);
        painter.drawText(at(QPointF(text.left, baseline)), fitted.text);
    }
}

QString renderJob(QPrinter& printer, const PrintJob& job)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("the printer did not accept the job %1").arg(job.name);

    const double unitsPerMm = printer.resolution() / kMmPerInch;
    bool first = true;
    for (const PageContent& page : job.pages) {
        if (!first && !printer.newPage()) {
            painter.end();
            return QStringLiteral("the printer refused a new page of %1").arg(job.name);
        }
        first = false;
        paintPage(painter, page, unitsPerMm);
    }
    if (!painter.end())
        return QStringLiteral("the printer could not finish the job %1").arg(job.name);
    if (printer.printerState() == QPrinter::Error)
        return QStringLiteral("the printer reported an error for %1").arg(job.name);
    return {};
}

QString writePdf(const PrintJob& job, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(job.name);
    preparePrinter(printer, job.page);
    const QString error = renderJob(printer, job);
    return error.isEmpty() ? QString() : error + QStringLiteral(" (") + path + QLatin1Char(')');
}
