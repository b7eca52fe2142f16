/*
 * Assembles the front desk's window and keeps it current from the timers. The constructor builds
 * the widgets first, then ties them to the session's signals and hands the periodic work to
 * m_timers, so the callbacks can use the labels and the board without null tests. Session state
 * flows one way into the widgets: the enabled flag, the operator and the desk clock's texts are
 * read from there, while showing and hiding the window report its visibility back. Room counts
 * come from the board's selection, cash texts from the database.
 */
#include "roomdesk/desk/room_desk_main_window.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/desk/customer_display_place.h"
#include "roomdesk/desk/customer_display_window.h"
#include "roomdesk/desk/message_board_panel.h"
#include "roomdesk/desk/room_board.h"
#include "schema/database.h"
#include "schema/server_link.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QCloseEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// A pointSize of 0 keeps the font size the label starts with. The object name lets style sheets
// and findChild reach the label.
QLabel* label(QWidget* parent, const char* name, int pointSize = 0, bool bold = false)
{
    auto* made = new QLabel(parent);
    made->setObjectName(QLatin1String(name));
    QFont font = made->font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    made->setFont(font);
    return made;
}

// Puts the primary screen first and the others after it in Qt's order: with screens A, B and C and
// B primary, the list is B, A, C. Without a primary screen it holds just what screens() returns,
// possibly nothing.
QList<QRect> screenGeometries()
{
    QList<QRect> geometries;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        geometries << primary->geometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            geometries << screen->geometry();
    return geometries;
}

}  // namespace

// The order of the steps matters: the desk clock is refreshed before buildLayout writes its texts
// into the labels, and the layout must exist before followEnabled touches the central widget.
RoomDeskMainWindow::RoomDeskMainWindow(HotelDb& db, DeskSession& session, WindowHost& host, const SystemClock& clock,
                                       MessageService& messages, QWidget* parent)
    : QMainWindow(parent),
      m_db(db),
      m_session(session),
      m_host(host),
      m_clock(clock),
      m_messages(messages),
      m_timers(session.mainWindow(), session.deskClock(), clock, messages),
      m_customerDisplay(std::make_unique<CustomerDisplayWindow>())
{
    setWindowTitle(QStringLiteral("客房管理"));
    setWindowState(Qt::WindowMaximized);
    // The windows the desk opens stay above it.
    m_host.setMainWidget(this);
    m_session.sortAscending = true;
    m_session.deskClock().refresh(m_clock.now());

    buildLayout();
    buildTray();

    connect(&m_session.mainWindow(), &MainWindowState::enabledChanged, this, &RoomDeskMainWindow::followEnabled);
    connect(&m_session, &DeskSession::operatorChanged, this, &RoomDeskMainWindow::showOperator);
    // Made hidden and disabled: the first login enables and shows it.
    m_session.mainWindow().lock(MainWindowState::Lock::Login);
    // Called directly as well, so the widgets match the session's flag even if taking the lock
    // emitted no change.
    followEnabled(m_session.mainWindow().isEnabled());

    m_timers.addSecondWork([this] { secondWork(); });
    // The count is read after the board's own work of the same second.
    m_timers.addSecondWork([this] {
        m_roomBoard->secondWork();
        setReservedRoomCount(m_roomBoard->selection().reservationRoomCount());
    });
    // fiveSecondWork asks this counter; setStayRoomCounter can replace it later.
    setStayRoomCounter([this] { return m_roomBoard->selection().stayRoomCount(); });
    m_timers.addFiveSecondWork([this] { fiveSecondWork(); });
    m_timers.setReachable([this] { return serverReachable(m_db.main()); });
    // Not a box: the timers wait while one is open, and the desk would stand still after the
    // server came back until someone clicked it away.
    connect(&m_timers, &DeskTimers::databaseAway, this, [this] { showServerAway(true); });
    connect(&m_timers, &DeskTimers::databaseBack, this, [this] { showServerAway(false); });
    // Started last, when the works and the reachability test are in place.
    m_timers.startMinuteTimer();
}

// Defined here because the unique_ptr needs the complete CustomerDisplayWindow to delete it, and
// the header only declares that class.
RoomDeskMainWindow::~RoomDeskMainWindow() = default;

// Creates the widgets under the central widget, which therefore owns them and passes its enabled
// state on to them. The server notice goes to the status bar instead, outside that switch.
void RoomDeskMainWindow::buildLayout()
{
    auto* central = new QWidget(this);

    m_quickButtons = new QWidget(central);
    m_quickButtons->setObjectName(QStringLiteral("quickButtonArea"));
    auto* quickLayout = new QHBoxLayout(m_quickButtons);
    quickLayout->setContentsMargins(0, 0, 0, 0);

    m_board = new QFrame(central);
    m_board->setObjectName(QStringLiteral("boardArea"));
    // The member is a plain QWidget pointer, so the frame call needs the cast; the object made
    // above is a QFrame.
    static_cast<QFrame*>(m_board)->setFrameShape(QFrame::StyledPanel);
    auto* boardLayout = new QVBoxLayout(m_board);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    m_roomBoard = new RoomBoard(m_db, m_session, m_host, m_clock, m_messages, m_board);
    boardLayout->addWidget(m_roomBoard);

    m_reservedRooms = label(central, "reservedRoomsLabel");
    m_stayRooms = label(central, "stayRoomsLabel");
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_reservedRooms);
    countRow->addStretch();
    countRow->addWidget(m_stayRooms);

    m_messageBoard = new MessageBoardPanel(m_db.main(), m_session, m_clock, m_messages, central);

    auto* desk = new QFrame(central);
    desk->setObjectName(QStringLiteral("deskPanel"));
    desk->setFrameShape(QFrame::StyledPanel);
    desk->setMinimumWidth(240);
    m_date = label(desk, "dateLabel", 16, true);
    m_time = label(desk, "timeLabel", 16, true);
    m_operator = label(desk, "operatorLabel");
    m_level = label(desk, "levelLabel");
    m_cashTitle = label(desk, "cashTitleLabel", 11, true);
    m_cashValue = label(desk, "cashValueLabel", 15, true);
    m_cashValue->setStyleSheet(QStringLiteral("color: #c00000;"));
    for (QLabel* centred : {m_date, m_time})
        centred->setAlignment(Qt::AlignCenter);
    auto* deskLayout = new QVBoxLayout(desk);
    deskLayout->addWidget(m_date);
    deskLayout->addWidget(m_time);
    deskLayout->addSpacing(8);
    deskLayout->addWidget(m_operator);
    deskLayout->addWidget(m_level);
    deskLayout->addStretch();
    deskLayout->addWidget(m_cashTitle);
    deskLayout->addWidget(m_cashValue);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_messageBoard, 1);
    bottomRow->addWidget(desk);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_quickButtons);
    // The board takes three parts of the spare height to the bottom row's one.
    layout->addWidget(m_board, 3);
    layout->addLayout(countRow);
    layout->addLayout(bottomRow, 1);
    setCentralWidget(central);
    menuBar();  // its place; the menu code fills it

    m_serverAway = label(this, "serverAwayLabel", 0, true);
    m_serverAway->setStyleSheet(QStringLiteral("color: #c00000;"));
    statusBar()->addWidget(m_serverAway, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();  // shown only while there is something to tell

    // Filled now so that the labels aren't blank until the first one-second work.
    m_date->setText(m_session.deskClock().dateText());
    m_time->setText(m_session.deskClock().timeText());
}

// On a desktop without a tray m_tray stays null, so any later use of it needs a test.
void RoomDeskMainWindow::buildTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(QIcon(QPixmap::fromImage(statePictureImage(StatePicture::NormalStay))), this);
    m_tray->setToolTip(windowTitle());
    // setContextMenu takes no ownership, so the window is the menu's parent. As it belongs to
    // neither the menu bar nor the central widget, followEnabled leaves it usable while the desk
    // is locked.
    auto* menu = new QMenu(this);
    // Goes through close(), so closeEvent can still refuse it.
    connect(menu->addAction(QStringLiteral("退出系统")), &QAction::triggered, this, &QWidget::close);
    m_tray->setContextMenu(menu);
    m_tray->show();
}

// Switches the two areas the operator works in. The window itself stays enabled, and so does the
// status bar with its notice.
void RoomDeskMainWindow::followEnabled(bool enabled)
{
    centralWidget()->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
}

// Runs on operatorChanged; until the first such signal both labels are empty.
void RoomDeskMainWindow::showOperator()
{
    m_operator->setText(QStringLiteral("当前登录：") + m_session.operatorCaption());
    m_level->setText(QStringLiteral("权  限：") + m_session.operatorLevel() + QStringLiteral("    "));
}

// The whole status bar appears and disappears with the notice, so any other message put there
// would be hidden when the server comes back.
void RoomDeskMainWindow::showServerAway(bool away)
{
    m_serverAway->setText(away ? kServerAwayText : QString());
    statusBar()->setVisible(away);
}

void RoomDeskMainWindow::setReservedRoomCount(int rooms)
{
    m_reservedRooms->setText(QStringLiteral("预订房间列表：   共   ") + QString::number(rooms) + QStringLiteral("   间  "));
}

// The display's phase and the two labels are reset together, so the next five-second work
// continues from the opening texts.
void RoomDeskMainWindow::resetCashDisplay()
{
    m_cashDisplay.reset();
    m_cashTitle->setText(CashDisplayText::firstShowingTitle);
    m_cashValue->setText(CashDisplayText::firstShowingValue);
}

void RoomDeskMainWindow::showCustomerDisplay()
{
    if (!m_customerDisplayInUse)
        return;
    m_customerDisplay->move(customerDisplayPosition(screenGeometries()));
    m_customerDisplay->show();
}

// Runs each second, so a display that was dragged away, or whose place changed with the screens,
// is back within about a second. One already at its place is left alone, which avoids needless
// moves and shows.
void RoomDeskMainWindow::keepCustomerDisplayInPlace()
{
    if (!m_customerDisplayInUse)
        return;
    const QPoint place = customerDisplayPosition(screenGeometries());
    if (m_customerDisplay->pos() == place)
        return;
    m_customerDisplay->move(place);
    m_customerDisplay->show();
}

// Only copies the desk clock's texts; it doesn't advance that clock.
void RoomDeskMainWindow::secondWork()
{
    m_date->setText(m_session.deskClock().dateText());
    m_time->setText(m_session.deskClock().timeText());
    keepCustomerDisplayInPlace();
}

void RoomDeskMainWindow::fiveSecondWork()
{
    m_messageBoard->reload();
    // An unset counter counts as 0 rooms; calling an empty std::function would throw.
    const int stayRooms = m_stayRoomCount ? m_stayRoomCount() : 0;
    m_stayRooms->setText(QStringLiteral("所开在住房间列表：共 ") + QString::number(stayRooms) + QStringLiteral(" 间"));
    // Each call moves the cash display on by one step. On failure the labels keep their last
    // texts, the error is reported and the work goes on.
    const Result<CashDisplayTexts> cash = m_cashDisplay.next(m_db.main());
    if (cash.ok()) {
        m_cashTitle->setText(cash.value.title);
        m_cashValue->setText(cash.value.amount);
    } else {
        reportDatabaseFailure(m_messages, QStringLiteral("cash labels"), cash.error);
    }
    // Reached whether or not the cash query succeeded. The hook is the one given to setLoginHook,
    // and is empty until then.
    runClockGuard(m_db.settings(), m_session.mainWindow(), m_clock.now(), m_messages, m_login);
}

// Spontaneous events come from the window system, such as restoring a minimised window. They
// neither touch the session's visible flag nor reload the notes; only a show() from the program
// does.
void RoomDeskMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    m_session.mainWindow().setVisible(true);
    // The incoming shift reads the notes at once, not at the first 5-second work (which the
    // fee timer starts only a minute later).
    m_messageBoard->reload();
}

// With no request set the window closes freely. Otherwise the request is asked once per close
// event, and its false leaves the window open.
void RoomDeskMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeRequest && !m_closeRequest())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

// The counterpart of showEvent: minimising is spontaneous and leaves the session's flag at
// visible, while hide() clears it.
void RoomDeskMainWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        m_session.mainWindow().setVisible(false);
}
