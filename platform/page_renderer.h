#pragma once
// Paints the page model with QPainter on a QPrinter (a real printer, the preview's printer or
// a PDF file), and measures texts for layouts that size themselves (the grid printer).

#include "platform/page_model.h"

#include <QFont>
#include <QString>

class QPrinter;

// The installed font that stands in for a design font: "宋体" is Noto Serif CJK SC, "Arial"
// and "黑体" are Noto Sans CJK SC (which also carries the Latin letters); others are kept.
QString printFontFamily(const QString& designFamily);
QFont printFont(const PrintFont& font);

// Text extent in millimetres, as the renderer will paint it.
double textWidthMm(const PrintFont& font, const QString& text);
double lineHeightMm(const PrintFont& font);

// Custom paper of the job's size, portrait, the whole sheet addressable (positions are
// measured from the paper's corner; margins only steer the banded layout).
void preparePrinter(QPrinter& printer, const PageSetup& page);

// Paints every page of the job. Returns the error text, empty on success.
QString renderJob(QPrinter& printer, const PrintJob& job);

// Writes the job as a PDF file. Returns the error text, empty on success.
QString writePdf(const PrintJob& job, const QString& path);
