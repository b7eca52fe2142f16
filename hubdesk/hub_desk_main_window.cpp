/*
 * Builds a frameless start window whose buttons launch the other programs, and lets it shrink to a
 * tray icon. The constructor lays every control on one painted picture and wires the clicks;
 * presses on the picture and the header arrive through eventFilter instead. hideToTray and
 * restoreFromTray swap the window for the icon and back. The close button and the tray menu both
 * end in closeEvent, where the operator confirms before the program quits.
 */
#include "hubdesk/hub_desk_main_window.h"

#include "hubdesk/hub_start.h"
#include "hubdesk/hub_texts.h"
#include "platform/gui_message_service.h"
#include "platform/message_service.h"
#include "platform/program_launcher.h"
#include "roomdesk/core/home_page.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Our own background: a calm gradient with the hotel's name, painted once.
class BackgroundPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(24, 64, 112));
        gradient.setColorAt(0.55, QColor(58, 118, 170));
        gradient.setColorAt(1, QColor(196, 220, 236));
        painter.fillRect(rect(), gradient);
        painter.setPen(QColor(255, 255, 255, 40));
        // Each line rises to the right at 45 degrees over the full height, so its top end lies
        // height() further right. Starting at -height() lets the lines cover the upper left corner
        // too.
        for (int x = -height(); x < width(); x += 28)
            painter.drawLine(x, height(), x + height(), 0);
        QFont font = painter.font();
        font.setPointSize(20);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 56, width(), 48), Qt::AlignCenter, HubText::title);
    }
};

// The icon is drawn in code, so the tray needs no image file.
QIcon trayPicture()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(24, 64, 112));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("璟"));
    return QIcon(pixmap);
}

}  // namespace

const std::vector<HubProgramButton>& hubProgramButtons()
{
    // Built once, at the first call. The order here is the order in the grid, and program is the
    // name handed to startProgram.
    static const std::vector<HubProgramButton> buttons{
        {"roomDeskButton", QStringLiteral("客房管理"), QStringLiteral("roomdesk")},
        {"mgrDeskButton", QStringLiteral("经理查询"), QStringLiteral("mgrdesk")},
        {"memberDeskButton", QStringLiteral("会员设置"), QStringLiteral("memberdesk")},
        {"staffDeskButton", QStringLiteral("员工权限"), QStringLiteral("staffdesk")},
        {"serviceDeskButton", QStringLiteral("服务项目"), QStringLiteral("servicedesk")},
        {"stockDeskButton", QStringLiteral("库房管理"), QStringLiteral("stockdesk")},
    };
    return buttons;
}

HubDeskMainWindow::HubDeskMainWindow(MessageService& messages, ProgramLauncher& launcher, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_messages(messages),
      m_launcher(launcher),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_quit([] { QCoreApplication::exit(0); }),
      m_moveWindow([this] {
          // The native window does not exist until the widget is first created on screen, so the
          // handle may be null. Without a frame there is no title bar to drag, and the window
          // system is asked to do the move.
          if (QWindow* handle = windowHandle())
              handle->startSystemMove();
      }),
      m_trayAvailable(QSystemTrayIcon::isSystemTrayAvailable())
{
    setObjectName(QStringLiteral("HubDeskMainWindow"));
    setWindowTitle(HubText::title);
    // Set before any child is placed, because the positions below are computed from width() and
    // height(): the button grid becomes 640 - 120 = 520 wide and the support button starts at 460,
    // 350.
    setFixedSize(640, 400);

    m_picture = new BackgroundPicture(this);
    m_picture->setObjectName(QStringLiteral("backgroundPicture"));
    m_picture->setGeometry(rect());
    // The picture covers the whole window, so presses on the bare background go to it and not to
    // the window itself.
    m_picture->installEventFilter(this);

    auto* header = new QLabel(HubWindowText::serverMark + QStringLiteral("  ") + HubWindowText::build, m_picture);
    header->setObjectName(QStringLiteral("headerLabel"));
    header->setStyleSheet(QStringLiteral("color: white;"));
    header->setCursor(Qt::PointingHandCursor);
    header->move(16, 12);
    header->installEventFilter(this);
    m_header = header;

    auto* trayButton = new QPushButton(QStringLiteral("－"), m_picture);
    trayButton->setObjectName(QStringLiteral("trayButton"));
    trayButton->setToolTip(QStringLiteral("隐藏到托盘"));
    trayButton->setGeometry(width() - 64, 8, 26, 22);
    connect(trayButton, &QPushButton::clicked, this, &HubDeskMainWindow::hideToTray);
    auto* closeButton = new QPushButton(QStringLiteral("×"), m_picture);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    closeButton->setGeometry(width() - 34, 8, 26, 22);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QWidget(m_picture);
    auto* grid = new QGridLayout(buttons);
    grid->setSpacing(14);
    int index = 0;
    for (const HubProgramButton& entry : hubProgramButtons()) {
        auto* button = new QPushButton(entry.caption, buttons);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        button->setMinimumSize(150, 44);
        const QString program = entry.program;
        connect(button, &QPushButton::clicked, this, [this, program] { startProgram(m_launcher, m_messages, program); });
        // Three buttons to a row: index 4, serviceDeskButton, goes to row 1, column 1.
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    buttons->setGeometry(60, 140, width() - 120, 130);

    auto* support = new QPushButton(HubWindowText::support, m_picture);
    support->setObjectName(QStringLiteral("supportButton"));
    support->setGeometry(width() - 180, height() - 50, 160, 32);
    connect(support, &QPushButton::clicked, this, &HubDeskMainWindow::openSupportPage);

    m_trayMenu = new QMenu(this);
    QAction* restore = m_trayMenu->addAction(HubWindowText::restore);
    restore->setObjectName(QStringLiteral("restoreAction"));
    connect(restore, &QAction::triggered, this, &HubDeskMainWindow::restoreFromTray);
    QAction* closeAction = m_trayMenu->addAction(HubWindowText::close);
    closeAction->setObjectName(QStringLiteral("closeAction"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    m_tray = new QSystemTrayIcon(trayPicture(), this);
    m_tray->setToolTip(HubText::title);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a plain click. Other reasons, such as the right click that opens the menu,
        // must not bring the window back.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
}

// The picture, the tray menu and the tray icon are children of this window, so Qt deletes them
// with it.
HubDeskMainWindow::~HubDeskMainWindow() = default;

void HubDeskMainWindow::hideToTray()
{
    // Without a tray a hidden window would leave the operator no icon to bring it back, so it is
    // minimized instead.
    if (!m_trayAvailable) {
        showMinimized();
        return;
    }
    m_tray->show();
    hide();
}

void HubDeskMainWindow::restoreFromTray()
{
    // show() alone would keep a minimized window minimized; showNormal() clears that state. The
    // other branch serves a window hidden in the tray.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    m_tray->hide();
}

void HubDeskMainWindow::openSupportPage()
{
    // An unset opener and one that reports failure lead to the same message.
    if (!m_openUrl || !m_openUrl(HomePage::url()))
        m_messages.info(HomePageText::homePageFailed);
}

void HubDeskMainWindow::showReport(const QString& text)
{
    // While the window is hidden in the tray the box gets no parent and stands as a window of its
    // own.
    auto* box = new QMessageBox(QMessageBox::Information, HubText::title, messageDisplayText(text), QMessageBox::Ok,
                                isVisible() ? this : nullptr);
    // show() returns at once and the caller goes on, so the box lives on the heap and deletes
    // itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void HubDeskMainWindow::closeEvent(QCloseEvent* event)
{
    // Once the exit is confirmed, a further close event passes without a second question.
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    if (m_messages.question(HubText::exitQuestion) != MessageService::Yes) {
        event->ignore();
        return;
    }
    // Set before m_quit, so that a close event raised while quitting finds the answer already
    // given.
    m_exitConfirmed = true;
    event->accept();
    m_tray->hide();
    // Ends the program by an explicit call, so it does not depend on whether a report box is still
    // open.
    m_quit();
}

bool HubDeskMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // button() is the button that caused this press, while buttons() below is the set held
        // down. Returning true ends the handling here, so a click on the header does not also
        // start a window move.
        if (watched == m_header && mouse->button() == Qt::LeftButton) {
            openSupportPage();
            return true;
        }
        if (watched == m_picture && (mouse->buttons() & Qt::LeftButton)) {
            m_moveWindow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
