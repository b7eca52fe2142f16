/*
 * Draws the board's fixed pictures with QPainter, so no image files are needed. boardPicture is
 * the way in: the first request for a picture goes through draw to the routine for its kind, and
 * the result stays in a map for the rest of the run. Each routine starts from a transparent canvas
 * and paints back to front.
 */
#include "roomdesk/desk/board_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <map>

namespace {

constexpr int kSize = 40;

QPixmap canvas(int size)
{
    // A new pixmap's contents are undefined, so the fill is needed before anything is painted on
    // it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A door with a key tag in the colour of its state.
QPixmap roomPicture(const QColor& colour)
{
    // The outline and the round knob are shades of the state colour: for the clean room's green,
    // 128, darker(160) gives 128 / 1.6 = 80. A new state needs only its colour.
    QPixmap pixmap = canvas(kSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 1.5));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(8, 3, 24, 34), 3, 3);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(12, 7, 16, 12), 2, 2);
    p.setBrush(colour.darker(180));
    p.drawEllipse(QPointF(27, 24), 2, 2);
    return pixmap;
}

QPixmap reservationPicture()
{
    QPixmap pixmap = canvas(kSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(5, 7, 30, 28), 3, 3);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(5, 7, 30, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 120));
    // The last cell starts at 9 + 3 * 6.5 = 28.5 and 18 + 2 * 5.5 = 29, so it ends at 32.5 both
    // ways, inside the sheet's edge at 35.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(9 + column * 6.5, 18 + row * 5.5, 4, 3.5));
    return pixmap;
}

QPixmap guestPicture()
{
    QPixmap pixmap = canvas(kSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(40, 110, 190);
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour.lighter(130));
    p.drawEllipse(QPointF(20, 12), 7, 7);
    QPainterPath body;
    body.moveTo(6, 37);
    // The curve peaks at y = 25.75, clear of the head, which ends at 19.
    body.cubicTo(6, 22, 34, 22, 34, 37);
    body.closeSubpath();
    p.setBrush(colour);
    p.drawPath(body);
    return pixmap;
}

QPixmap monthMark()
{
    QPixmap pixmap = canvas(14);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(6, 10), QPointF(10.5, 4)}));
    return pixmap;
}

QPixmap draw(BoardPicture picture)
{
    switch (picture) {
    case BoardPicture::CleanRoom: return roomPicture(QColor(0, 128, 0));
    case BoardPicture::OccupiedRoom: return roomPicture(QColor(0, 0, 255));
    case BoardPicture::RepairRoom: return roomPicture(QColor(230, 200, 0));
    case BoardPicture::CleaningRoom: return roomPicture(QColor(255, 0, 0));
    case BoardPicture::Reservation: return reservationPicture();
    case BoardPicture::Guest: return guestPicture();
    case BoardPicture::MonthMark: return monthMark();
    }
    return {};
}

}  // namespace

const QPixmap& boardPicture(BoardPicture picture)
{
    static std::map<BoardPicture, QPixmap> drawn;
    auto found = drawn.find(picture);
    if (found == drawn.end())
        found = drawn.emplace(picture, draw(picture)).first;
    // A std::map does not move its elements, so references handed out earlier stay valid as more
    // pictures are added.
    return found->second;
}
