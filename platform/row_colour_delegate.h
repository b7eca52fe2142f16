#pragma once
// Row colouring of the lists that paint their own cells: odd rows (counted from 1) white,
// even rows pale green (a list may have its own even-row colour); the selected cell light
// orange with a red font (a list may have its own).

#include <QColor>
#include <QStyledItemDelegate>

struct CellColours {
    QColor background;
    QColor text;  // invalid: the style's own
};

// The usual even-row colour, a Delphi colour value (blue-green-red).
inline constexpr quint32 kEvenRowColour = 0xE7FED1;
// The front desk's selected cell: light orange with red text, Delphi colour values.
inline constexpr quint32 kSelectedCellColour = 0xA5DFFC;
inline constexpr quint32 kSelectedTextColour = 0x0000FF;

// The selected cell's background and text (a list may have its own).
struct SelectedCellColours {
    quint32 background = kSelectedCellColour;
    quint32 text = kSelectedTextColour;
};

// row: 0-based model row.
CellColours rowColours(int row, bool selected, quint32 evenRow = kEvenRowColour,
                       SelectedCellColours selectedCell = {});

class RowColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RowColourDelegate(QObject* parent = nullptr, quint32 evenRow = kEvenRowColour,
                               SelectedCellColours selectedCell = {})
        : QStyledItemDelegate(parent), m_evenRow(evenRow), m_selectedCell(selectedCell)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    quint32 m_evenRow;
    SelectedCellColours m_selectedCell;
};
