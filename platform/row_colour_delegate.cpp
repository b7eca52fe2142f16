/*
 * Paints list cells in alternating row colours with a separate pair for selected cells.
 * rowColours() makes the choice, and paint() puts it into a copy of the style option before the
 * widget's style draws the cell.
 */
#include "platform/row_colour_delegate.h"

#include "platform/text_format.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr quint32 kOddRow = 0xFFFFFF;
}  // namespace

CellColours rowColours(int row, bool selected, quint32 evenRow, SelectedCellColours selectedCell)
{
    if (selected)
        return {colorFromBgr(selectedCell.background), colorFromBgr(selectedCell.text)};
    // Row 0 counts as 1 and is white; row 1 counts as 2 and takes evenRow. The invalid text colour
    // leaves the palette alone.
    return {colorFromBgr((row + 1) % 2 == 1 ? kOddRow : evenRow), QColor()};
}

void RowColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // Reads the selected state before it is cleared below.
    const CellColours colours = rowColours(index.row(), cell.state & QStyle::State_Selected, m_evenRow, m_selectedCell);
    // Our colours replace the style's highlight.
    cell.state &= ~QStyle::State_Selected;
    cell.backgroundBrush = colours.background;
    if (colours.text.isValid())
        cell.palette.setColor(QPalette::Text, colours.text);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}
