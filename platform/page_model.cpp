/*
 * Fills a page's lists of texts, rules, shapes and pictures in call order, copies finished content
 * into a page at an offset, and finds placed texts again by position or wording. Nothing is
 * measured or painted here.
 */
#include "platform/page_model.h"

#include <cmath>

namespace {
// Shifts added by append leave rounding in the last digits, as 0.1 + 0.2 is not exactly 0.3, so
// positions are compared with a tolerance.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.001;
}
}  // namespace

void PageContent::addText(double top, double left, const QString& text, const PrintFont& font)
{
    if (!text.isEmpty())
        texts.push_back({top, left, text, font});
}

void PageContent::addHorizontalRule(double y, double fromX, double toX, double penWidth)
{
    lines.push_back({QPointF(fromX, y), QPointF(toX, y), penWidth, PenStyle::Solid});
}

void PageContent::addVerticalRule(double x, double fromY, double toY, double penWidth)
{
    lines.push_back({QPointF(x, fromY), QPointF(x, toY), penWidth, PenStyle::Solid});
}

void PageContent::addShape(PrintShape::Kind kind, const QRectF& rect, double penWidth, PenStyle style,
                           quint32 penColour)
{
    shapes.push_back({kind, rect, penWidth, style, penColour});
}

void PageContent::addPicture(const QRectF& rect, const QImage& image)
{
    if (!image.isNull())
        pictures.push_back({rect, image});
}

void PageContent::append(const PageContent& other, double dx, double dy)
{
    const QPointF shift(dx, dy);
    // Items are copied by value, so other stays as it is and can be appended again lower down. It
    // must be a different page: the loops push into this page's vectors while they walk other's.
    for (PrintText text : other.texts) {
        text.top += dy;
        text.left += dx;
        texts.push_back(text);
    }
    for (PrintLine line : other.lines) {
        line.from += shift;
        line.to += shift;
        lines.push_back(line);
    }
    for (PrintShape shape : other.shapes) {
        shape.rect.translate(shift);
        shapes.push_back(shape);
    }
    for (PrintPicture picture : other.pictures) {
        picture.rect.translate(shift);
        pictures.push_back(picture);
    }
}

const PrintText* PageContent::textAt(double top, double left) const
{
    // The result points into texts and is good only until that vector next changes.
    for (const PrintText& text : texts) {
        if (near(text.top, top) && near(text.left, left))
            return &text;
    }
    return nullptr;
}

const PrintText* PageContent::findText(const QString& wanted) const
{
    for (const PrintText& text : texts) {
        if (text.text == wanted)
            return &text;
    }
    return nullptr;
}

QStringList PageContent::allTexts() const
{
    QStringList out;
    for (const PrintText& text : texts)
        out << text.text;
    return out;
}
