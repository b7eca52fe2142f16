#pragma once
// Row colouring of the lists that paint their own cells: odd rows (counted from 1) white,
// even rows pale green (a list may have its own even-row colour); the selected cell light
// orange with a red font.

#include <QColor>
#include <QStyledItemDelegate>

struct CellColours {
    QColor background;
    QColor text;  // invalid: the style's own
};

// The usual even-row colour, a Delphi colour value (blue-green-red).
inline constexpr quint32 kEvenRowColour = 0xE7FED1;

// row: 0-based model row.
CellColours rowColours(int row, bool selected, quint32 evenRow = kEvenRowColour);

class RowColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RowColourDelegate(QObject* parent = nullptr, quint32 evenRow = kEvenRowColour)
        : QStyledItemDelegate(parent), m_evenRow(evenRow)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    quint32 m_evenRow;
};
