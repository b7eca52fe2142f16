#pragma once
// Paints one item of a board page: the page's picture, two texts (the room number and type,
// the booker and reservation number, the guest and stay number), a mark letter ("订", "查")
// and the small state pictures stored with the row (客房图1-3, 客人图1-2).

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>
#include <map>

struct BoardItemStyle {
    QSize size;
    QPixmap picture;
    QString title;     // field shown bold under the picture
    QString subtitle;  // field shown under the title
    QString markField;  // a mark letter, shown when not blank; empty: none
    QStringList pictureFields;  // picture columns (PNG bytes), shown small
};

class BoardItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BoardItemDelegate(BoardItemStyle style, QObject* parent = nullptr);

    const BoardItemStyle& style() const { return m_style; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVariant field(const QModelIndex& index, const QString& name) const;
    const QPixmap& storedPicture(const QByteArray& bytes) const;

    BoardItemStyle m_style;
    mutable std::map<QByteArray, QPixmap> m_pictures;  // the same few pictures in every row
};
