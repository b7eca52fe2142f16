#pragma once
// Paints the page model with QPainter on a QPrinter (a real printer, the preview's printer or
// a PDF file), and measures texts for layouts that size themselves (the grid printer).

#include "platform/page_model.h"

#include <QFont>
#include <QString>

class QPainter;
class QPrinter;

// The installed font that stands in for a design font: "宋体" is Noto Serif CJK SC, "Arial"
// and "黑体" are Noto Sans CJK SC (which also carries the Latin letters), each in its mended
// copy (print_fonts.h); others are kept.
QString printFontFamily(const QString& designFamily);
QFont printFont(const PrintFont& font);

// Text extent in millimetres, as the renderer will paint it.
double textWidthMm(const PrintFont& font, const QString& text);
double lineHeightMm(const PrintFont& font);

// What is painted of a text: its font, set smaller down to kSmallestTextShare of its size
// where the text is wider than its width, and as many of its characters as then fit.
inline constexpr double kSmallestTextShare = 0.75;
struct FittedText {
    PrintFont font;
    QString text;
};
FittedText fitText(const PrintText& text);

// Gives every text of the page its width: up to 1 mm before the nearest text to its right on
// its line (the two lines overlap by half a line or more), else up to rightEdge.
void limitTextWidths(PageContent& page, double rightEdge);

// Custom paper of the job's size, portrait, the whole sheet addressable (positions are
// measured from the paper's corner; margins only steer the banded layout).
void preparePrinter(QPrinter& printer, const PageSetup& page);

// Paints one page on a device at unitsPerMm device units per millimetre.
void paintPage(QPainter& painter, const PageContent& page, double unitsPerMm);

// Paints every page of the job. Returns the error text, empty on success.
QString renderJob(QPrinter& printer, const PrintJob& job);

// Writes the job as a PDF file. Returns the error text, empty on success.
QString writePdf(const PrintJob& job, const QString& path);
