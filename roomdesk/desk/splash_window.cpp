/*
 * Paints the start-up cover once into an image, shapes the window to that image and moves a thin
 * progress bar along its lower edge. The constructor does the painting, masking and placing and
 * starts the timer; after that each tick calls advance, and paintEvent only copies the finished
 * image. Hiding the window stops the timer.
 */
#include "roomdesk/desk/splash_window.h"

#include "platform/text_format.h"

#include <QBitmap>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

namespace {

constexpr QSize kSize(480, 300);

// Drawn here rather than shipped: a night view of a small hotel on a rounded card.
QImage coverPicture(const QColor& key)
{
    QImage image(kSize, QImage::Format_RGB32);
    // The whole image starts in the key colour; what the card leaves uncovered at the corners is
    // what the window mask later cuts away.
    image.fill(key);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);  // the key colour must stay exact at the edge

    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, kSize.width(), kSize.height()), 28, 28);
    QLinearGradient sky(0, 0, 0, kSize.height());
    sky.setColorAt(0.0, QColor(18, 42, 86));
    sky.setColorAt(0.7, QColor(40, 96, 140));
    sky.setColorAt(1.0, QColor(196, 150, 92));
    p.fillPath(card, sky);
    // Keeps all later drawing inside the card, so the full-width ground cannot paint over the key
    // colour in the lower corners.
    p.setClipPath(card);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 200));
    p.drawEllipse(QPoint(392, 64), 26, 26);
    p.setBrush(QColor(255, 255, 255, 170));
    for (const QPoint star : {QPoint(60, 40), QPoint(140, 70), QPoint(250, 30), QPoint(310, 90), QPoint(440, 130)})
        p.drawEllipse(star, 2, 2);

    // The building: a tower and two wings with lit windows.
    p.setBrush(QColor(22, 30, 48));
    p.drawRect(200, 96, 84, 170);
    p.drawRect(128, 160, 80, 106);
    p.drawRect(276, 150, 92, 116);
    p.setBrush(QColor(255, 214, 120));
    // Counted row by row from 0, windows 1, 5, 9, 13 and 17 stay dark, which leaves 16 of 21 lit.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 3; ++col)
            if ((row * 3 + col) % 4 != 1)
                p.drawRect(212 + col * 24, 110 + row * 21, 12, 11);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            if ((row + col) % 3 != 0)
                p.drawRect(140 + col * 22, 174 + row * 21, 11, 10);
            if ((row + 2 * col) % 3 != 1)
                p.drawRect(290 + col * 26, 164 + row * 24, 12, 11);
        }
    // Drawn after the building: the walls end at 266 and the ground starts at 262, so their feet
    // are covered without a gap.
    p.setBrush(QColor(30, 52, 40));
    p.drawRect(0, 262, kSize.width(), kSize.height() - 262);

    p.setPen(QColor(255, 255, 255));
    QFont title = p.font();
    title.setPixelSize(38);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(24, 14, 300, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("客房管理"));
    return image;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(coverPicture(colorFromBgr(kKeyColour))),
      m_progress(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("启动封面"));
    setFixedSize(kSize);
    // The key colour is cut out of the window, as a transparent colour.
    setMask(QBitmap::fromImage(
        m_picture.createMaskFromColor(colorFromBgr(kKeyColour).rgb(), Qt::MaskOutColor)));

    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(40, kSize.height() - 22, kSize.width() - 80, 6);
    m_progress->hide();

    // The window's size must be fixed before this, as its own centre is subtracted. With no screen
    // the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &SplashWindow::advance);
    m_timer.start();
}

int SplashWindow::progress() const
{
    return m_progress->value();
}

bool SplashWindow::progressShown() const
{
    return m_progress->isVisible();
}

void SplashWindow::advance()
{
    // The cap matters at the end: 33 ticks reach 99, and the next would ask for 102, which
    // QProgressBar ignores as out of range; capped, it becomes 100.
    if (m_progress->value() <= 190)
        m_progress->setValue(std::min(m_progress->value() + 3, m_progress->maximum()));
}

void SplashWindow::showEvent(QShowEvent* event)
{
    // The constructor hid the bar explicitly, and Qt does not show such a child along with its
    // parent.
    m_progress->show();
    QWidget::showEvent(event);
}

void SplashWindow::hideEvent(QHideEvent* event)
{
    // Nothing shows the cover again once the login window has hidden it.
    m_timer.stop();
    QWidget::hideEvent(event);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_picture);
}
