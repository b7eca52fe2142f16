/*
 * Paints one board item from top to bottom: selection frame, the style's picture, a bold title, a
 * subtitle, an optional mark badge and a row of small pictures made from stored bytes. The style
 * names the fields to show, and their values are read by name through the index's model while
 * painting. Decoded small pictures stay in a cache shared by the items this delegate paints.
 */
#include "roomdesk/desk/board_item_delegate.h"

#include "platform/text_format.h"
#include "roomdesk/desk/board_view.h"

#include <QPainter>

namespace {

// Pixel offsets from the item's top edge, tied to the text heights used when painting: the title's
// 46 + 16 ends at 62, where the subtitle starts, and 62 + 14 = 76 leaves one pixel before the
// small pictures at 77.
constexpr int kPictureTop = 4;
constexpr int kTitleTop = 46;
constexpr int kSubtitleTop = 62;
constexpr int kSmallPictureTop = 77;
constexpr int kSmallPicture = 16;

}  // namespace

BoardItemDelegate::BoardItemDelegate(BoardItemStyle style, QObject* parent)
    : QStyledItemDelegate(parent), m_style(std::move(style))
{
}

QSize BoardItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_style.size;
}

QVariant BoardItemDelegate::field(const QModelIndex& index, const QString& name) const
{
    // The model must be the BoardView itself: behind a proxy model the cast gives null and the
    // item loses its texts, badge and small pictures.
    const auto* view = qobject_cast<const BoardView*>(index.model());
    if (!view)
        return {};
    return view->value(index.row(), name);
}

const QPixmap& BoardItemDelegate::storedPicture(const QByteArray& bytes) const
{
    auto found = m_pictures.find(bytes);
    if (found == m_pictures.end()) {
        QPixmap pixmap;
        pixmap.loadFromData(bytes);
        if (!pixmap.isNull())
            pixmap = pixmap.scaled(kSmallPicture, kSmallPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Bytes that fail to decode are cached as a null pixmap too, so they are not decoded again
        // at each repaint; the caller skips them.
        found = m_pictures.emplace(bytes, pixmap).first;
    }
    return found->second;
}

void BoardItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(colorFromBgr(0x0000FF), 1));
        painter->setBrush(colorFromBgr(0xA5DFFC));
        painter->drawRoundedRect(cell, 4, 4);
    }

    const QPixmap& picture = m_style.picture;
    const int left = cell.left() + (cell.width() - picture.width()) / 2;
    painter->drawPixmap(left, option.rect.top() + kPictureTop, picture);

    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.state & QStyle::State_Selected ? colorFromBgr(0x0000FF) : option.palette.color(QPalette::Text));
    const QString title = field(index, m_style.title).toString();
    // The metrics are taken after setFont, so the title is elided by its bold width.
    painter->drawText(QRect(cell.left(), option.rect.top() + kTitleTop, cell.width(), 16),
                      Qt::AlignHCenter | Qt::AlignVCenter, painter->fontMetrics().elidedText(title, Qt::ElideRight, cell.width()));
    font.setBold(false);
    painter->setFont(font);
    const QString subtitle = field(index, m_style.subtitle).toString();
    painter->drawText(QRect(cell.left(), option.rect.top() + kSubtitleTop, cell.width(), 14),
                      Qt::AlignHCenter | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(subtitle, Qt::ElideRight, cell.width()));

    if (!m_style.markField.isEmpty()) {
        const QString mark = field(index, m_style.markField).toString().trimmed();
        if (!mark.isEmpty()) {
            const QRect badge(cell.right() - 17, cell.top() + 1, 17, 17);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(200, 30, 30));
            painter->drawEllipse(badge);
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, mark);
        }
    }

    int x = cell.left() + 2;
    // x moves on only after a drawn picture, so an empty or unreadable field leaves no gap: drawn
    // ones start 2, 20 and 38 pixels into the cell.
    for (const QString& pictureField : m_style.pictureFields) {
        const QByteArray bytes = field(index, pictureField).toByteArray();
        if (bytes.isEmpty())
            continue;
        const QPixmap& small = storedPicture(bytes);
        if (small.isNull())
            continue;
        painter->drawPixmap(x, option.rect.top() + kSmallPictureTop, small);
        x += kSmallPicture + 2;
    }
    // Undoes the pen, brush and font set above, which would otherwise carry over to whatever is
    // drawn next with this painter.
    painter->restore();
}
