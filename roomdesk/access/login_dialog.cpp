/*
 * Builds the login window, paints its background and turns the operator's actions into signals,
 * without judging the name or password. Enter and the login button meet in requestLogin, which
 * passes on the fields as typed; the exit button and a close from the window system both end in
 * exitRequested. Each show event resets the fields before shown goes out.
 */
#include "roomdesk/access/login_dialog.h"

#include "platform/form_widgets.h"
#include "roomdesk/core/login.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

LoginLook deskLook()
{
    // Filled by position, in the order of LoginLook's fields: four label texts, the picture's
    // title, then the band's left and right colours. Two swapped texts would still compile.
    return {QStringLiteral("用户名：    "),       QStringLiteral("密    码：     "),
            QStringLiteral("系统管理员：admin      "), QStringLiteral("初始密码：794      "),
            QStringLiteral("客房管理"),           QColor(24, 64, 112),
            QColor(52, 118, 160)};
}

}  // namespace

LoginDialog::LoginDialog(QWidget* parent) : LoginDialog(deskLook(), parent) {}

// The Qt::Window flag keeps this a top-level window even when a parent is given.
LoginDialog::LoginDialog(const LoginLook& look, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_userName(lineEdit(this, "userNameEdit")),
      m_password(lineEdit(this, "passwordEdit")),
      m_login(new QPushButton(QStringLiteral("登  录 &Y"), this)),
      m_exit(new QPushButton(QStringLiteral("退  出 &C "), this)),
      m_pictureTitle(look.pictureTitle),
      m_bandFrom(look.bandFrom),
      m_bandTo(look.bandTo)
{
    setWindowTitle(QStringLiteral("登录窗口"));
    setFixedSize(420, 260);
    m_password->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(look.userLabel, this), 0, 0);
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(new QLabel(look.passwordLabel, this), 1, 0);
    fields->addWidget(m_password, 1, 1);
    fields->addWidget(new QLabel(look.administratorHint, this), 2, 1);
    fields->addWidget(new QLabel(look.passwordHint, this), 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    // The top margin of 70 keeps the fields clear of the 52-pixel title band that paintEvent
    // draws; a taller band needs a larger margin.
    layout->setContentsMargins(48, 70, 48, 28);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    // A plain widget, not a QDialog: no default button turns Enter into a click.
    const auto byEnter = [this] { requestLogin(LoginPath::Enter); };
    connect(m_userName, &QLineEdit::returnPressed, this, byEnter);
    connect(m_password, &QLineEdit::returnPressed, this, byEnter);
    connect(m_login, &QPushButton::clicked, this, [this] { requestLogin(LoginPath::Button); });
    connect(m_exit, &QPushButton::clicked, this, &LoginDialog::exitRequested);

    // Centres the window in the area left free by panels. With 1920 x 1040 available from (0, 0),
    // the centres are (959, 519) and (209, 129), so it moves to (750, 390).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void LoginDialog::requestLogin(LoginPath path)
{
    // Slots connected directly to loginAsked have run before loginRequested goes out, so a
    // listener can note the path before the login itself starts.
    emit loginAsked(path, m_userName->text(), m_password->text());
    emit loginRequested(m_userName->text(), m_password->text());
}

void LoginDialog::selectPassword()
{
    m_password->setFocus();
    m_password->selectAll();
}

void LoginDialog::showEvent(QShowEvent* event)
{
    // What was typed before is gone; the password is never pre-filled. The user name is, so
    // the password is what the clerk types first.
    m_userName->setText(LoginText::defaultUser);
    m_password->clear();
    m_password->setFocus();
    QWidget::showEvent(event);
    // Last, so that listeners find the fields already reset.
    emit shown();
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
    // Closed by the operator (no frame, but the system still offers a close): the same as
    // the exit button, which asks before the program ends.
    if (event->spontaneous()) {
        // Ignoring the event keeps the window up while exitRequested is handled. A close() called
        // by the program is not spontaneous and goes through to QWidget below.
        event->ignore();
        emit exitRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void LoginDialog::paintEvent(QPaintEvent*)
{
    // The background picture, drawn here: a calm gradient under a title band.
    QPainter p(this);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0.0, QColor(226, 236, 244));
    back.setColorAt(1.0, QColor(188, 206, 222));
    p.fillRect(rect(), back);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0.0, m_bandFrom);
    band.setColorAt(1.0, m_bandTo);
    p.fillRect(QRect(0, 0, width(), 52), band);
    p.setPen(Qt::white);
    // A copy of the widget's font, so the larger bold title does not change the fields and labels.
    QFont title = font();
    title.setPixelSize(22);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(20, 0, width() - 40, 52), Qt::AlignLeft | Qt::AlignVCenter, m_pictureTitle);
    p.setPen(QColor(120, 140, 160));
    // The outline's right and bottom edges fall one pixel beyond the rectangle's size: drawn at
    // 419 x 259, they land on the last column and row of the 420 x 260 window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
