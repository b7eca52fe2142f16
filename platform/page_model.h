#pragma once
// Printed pages described in millimetres and points, apart from any printer: slips, bills,
// lists, the printed room map and grid prints are built as this model, tested as data, and
// painted by one renderer (page_renderer.h).

#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

// Pens of the rules: heavy rules are three pixels at 96 dpi, the others thin.
inline constexpr double kThinPenMm = 0.25;
inline constexpr double kHeavyPenMm = 0.75;

// A design font name ("宋体", "Arial", "黑体"); the renderer maps it to an installed font.
struct PrintFont {
    QString family;
    double pointSize = 9;
    bool bold = false;
};

// Left-aligned, sized to its content; the top of the text (not its baseline) is at top. A
// text with a width keeps inside it: a longer text is set smaller, and what still does not
// fit is left off (fitText in page_renderer.h), so it never runs into its neighbour.
struct PrintText {
    double top = 0;
    double left = 0;
    QString text;
    PrintFont font;
    double width = 0;  // 0: as wide as its content
};

enum class PenStyle { Solid, Dotted };

struct PrintLine {
    QPointF from;
    QPointF to;
    double penWidth = kThinPenMm;
    PenStyle style = PenStyle::Solid;
};

// Pen colours, 0xRRGGBB.
inline constexpr quint32 kBlackPen = 0x000000;
inline constexpr quint32 kGreyPen = 0x808080;

// An outline (never filled): the pen tells solid from dotted.
struct PrintShape {
    enum class Kind { Rectangle, Ellipse };
    Kind kind = Kind::Rectangle;
    QRectF rect;
    double penWidth = kThinPenMm;
    PenStyle style = PenStyle::Solid;
    quint32 penColour = kBlackPen;
};

// An image stretched over its rectangle (a chart, a picture of the screen).
struct PrintPicture {
    QRectF rect;
    QImage image;
};

// What one page (or one band) holds; positions in millimetres from its top-left corner.
struct PageContent {
    std::vector<PrintText> texts;
    std::vector<PrintLine> lines;
    std::vector<PrintShape> shapes;
    std::vector<PrintPicture> pictures;

    // An empty text places nothing: an unfilled label prints nothing.
    void addText(double top, double left, const QString& text, const PrintFont& font);
    void addHorizontalRule(double y, double fromX, double toX, double penWidth = kThinPenMm);
    void addVerticalRule(double x, double fromY, double toY, double penWidth = kThinPenMm);
    void addShape(PrintShape::Kind kind, const QRectF& rect, double penWidth = kThinPenMm,
                  PenStyle style = PenStyle::Solid, quint32 penColour = kBlackPen);
    // A null image places nothing.
    void addPicture(const QRectF& rect, const QImage& image);
    // Copies every item of other, shifted by (dx, dy).
    void append(const PageContent& other, double dx, double dy);

    // The text placed at exactly this position (to 0.001 mm), or nullptr.
    const PrintText* textAt(double top, double left) const;
    // The first text item equal to text, or nullptr.
    const PrintText* findText(const QString& text) const;
    QStringList allTexts() const;
    bool isEmpty() const { return texts.empty() && lines.empty() && shapes.empty() && pictures.empty(); }
};

// Custom paper, always portrait; margins in QMarginsF order (left, top, right, bottom).
struct PageSetup {
    QSizeF size;
    QMarginsF margins;
};

// How the preview opens a job.
enum class PreviewZoom { WholePage, PageWidth };

// One print job: what one print call sends to the printer, the preview or one PDF file.
struct PrintJob {
    QString name;  // names the PDF file where there is no printer
    PageSetup page;
    PreviewZoom zoom = PreviewZoom::PageWidth;
    std::vector<PageContent> pages;
    QString title;  // the layout's own name, the preview's title; empty: the opener's caption
};
