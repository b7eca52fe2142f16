#pragma once
// Row colouring of the lists that paint their own cells: odd rows (counted from 1) white,
// even rows pale green; the selected cell light orange with a red font.

#include <QColor>
#include <QStyledItemDelegate>

struct CellColours {
    QColor background;
    QColor text;  // invalid: the style's own
};

// row: 0-based model row.
CellColours rowColours(int row, bool selected);

class RowColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
