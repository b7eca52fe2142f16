/*
 * Builds the main window, printing, fee monitor and commands around one session and connects them
 * with callbacks. The constructor creates the parts and makes the first connections; start() adds
 * the menu, the board and the login hooks, and shows the login last. From there control comes back
 * through the hooks stored in DeskStart: those of the login set the operator and rights in the
 * session, those of the first showing put settings into it and open the board's views. The
 * callbacks refer to these parts without owning them, so the parts must live as long as a callback
 * can be called.
 */
#include "roomdesk/desk/desk_program.h"

#include "platform/desk_window.h"
#include "roomdesk/access/login_dialog.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_menu.h"
#include "roomdesk/desk/desk_start.h"
#include "roomdesk/desk/message_board_print.h"
#include "roomdesk/desk/room_board.h"
#include "schema/database.h"

#include <QAction>

// output is handed on to grids and slips, and printers and preview to output. Members initialise
// in declaration order, so what is handed on must be declared before what receives it.
DeskPrinting::DeskPrinting(HotelDb& db, MessageService& messages, const SystemClock& clock)
    : output(printers, preview, messages, clock, printsFolderPath(db.folder())),
      grids(output, db.folder(), clock),
      slips(db.main(), output)
{
}

// makeServices() reads the session, main window, printing and fee monitor, so m_services has to be
// declared after them. Declaration order decides this, not the order of the list below.
DeskProgram::DeskProgram(DeskStart& start, const SystemClock& clock, MessageService& messages)
    : m_start(start),
      m_clock(clock),
      m_host(m_session.mainWindow()),
      m_mainWindow(start.db(), m_session, m_host, clock, messages),
      m_printing(start.db(), messages, clock),
      m_feeMonitor(start.db().main(), m_session, clock, messages),
      m_commands(start.db().main(), m_session, m_host, messages, start.commands()),
      m_services(makeServices(clock, messages))
{
    connectMessageBoardPrint(m_mainWindow.messageBoard(), m_printing.grids, messages);
    m_feeMonitor.registerWith(m_mainWindow.timers());
    // Each of these three setters refreshes the actions, which lets the commands resting on them
    // act from here on.
    m_commands.setFeeMonitorPass(m_services.feeMonitorPass);
    m_commands.setRelogin([&start] { start.relogin(); });
    m_commands.setCloseRequest([&start] { return start.requestClose(); });
}

DeskServices DeskProgram::makeServices(const SystemClock& clock, MessageService& messages)
{
    RoomBoard& board = m_mainWindow.roomBoard();
    DeskTimers& timers = m_mainWindow.timers();
    // Designated initialisers must follow the member order of DeskServices, so a new member
    // belongs here at its declared place.
    return DeskServices{
        .db = m_start.db(),
        .session = m_session,
        .host = m_host,
        .clock = clock,
        .messages = messages,
        .printOutput = m_printing.output,
        .slipPrinter = m_printing.slips,
        .gridPrinter = m_printing.grids,
        .board = board.selection(),
        .rereadBoard = [&board] { board.reopenViews(); },
        .recountRoomStates = [&board] { board.commands().recountRoomStates(); },
        .moveBoard = [&board](BoardPage page, const QVariant& key) { board.moveTo(page, key); },
        .customerDisplay = &m_mainWindow.customerDisplay(),
        // Through the timers' entry point, so the tick counter moves as with every other caller.
        .feeMonitorPass = [&timers] { timers.minuteTick(); },
        .switches = m_start.commands(),
        .feeMonitor = &m_feeMonitor,
    };
}

void DeskProgram::start()
{
    installDeskMenu(m_mainWindow, m_commands, m_start.commands());
    m_commands.setBoardSelection(&m_mainWindow.roomBoard().selection());
    connectBoard();
    connectLogin();
    connectFirstShowing();
    // Comes last, so that the hooks and board connections are in place when a login uses them.
    m_start.showLogin();
}

// The board runs the menu's commands on its own buttons, popups and double-clicks, and its
// buttons follow the commands' enabled state; the commands read the board's selection.
void DeskProgram::connectBoard()
{
    RoomBoard& board = m_mainWindow.roomBoard();
    DeskCommands& commands = m_commands;
    for (const QString& key : RoomBoard::commandKeys()) {
        QAction* action = commands.action(key);
        if (!action)
            continue;
        board.bindCommand(key, [&commands, key] { commands.run(key); });
        board.setCommandAllowed(key, action->isEnabled());
        // changed fires for other properties as well, so the state is read afresh and may be
        // passed on unaltered. The board as context ends the connection when it is destroyed.
        QObject::connect(action, &QAction::changed, &board,
                         [&board, action, key] { board.setCommandAllowed(key, action->isEnabled()); });
    }
    // The repair end is the board's own opener, switched by its fine right.
    m_start.commands().add(BoardRoute::repairCompletion,
                           [&board](bool on) { board.setCommandAllowed(BoardRoute::repairCompletion, on); });
    DeskSession& session = m_session;
    // The rights are read from the session at each test, so a login that replaces them there takes
    // effect on the next test.
    board.setRightTest([&session](int position) { return RoomFineRights(session.roomFineRights).right(position); });
    board.setPrintOutput(&m_printing.output);

    BoardCommands& boardCommands = board.commands();
    m_feeMonitor.setRecountRoomStates([&boardCommands] { boardCommands.recountRoomStates(); });
    commands.setRecountRoomStates([&boardCommands] { boardCommands.recountRoomStates(); });
    const SystemClock& clock = m_clock;
    // The date is read when the callback runs, not now: in a program started on 31 January, an
    // audit closed on 1 February shows February.
    commands.setMonthViewsReread([&board, &clock] { board.showMonthOf(clock.now().date()); });
}

void DeskProgram::connectLogin()
{
    DeskStart& start = m_start;
    DeskSession& session = m_session;
    RoomDeskMainWindow& mainWindow = m_mainWindow;
    MainWindowState& state = session.mainWindow();
    start.lockMainWindow = [&state] { state.lock(MainWindowState::Lock::Login); };
    start.raiseMainWindow = [&mainWindow] {
        mainWindow.raise();
        mainWindow.activateWindow();
    };
    // The first function opens the login, the second tells whether it is visible; a dialog that
    // does not exist counts as not visible.
    mainWindow.setLoginHook({[&start] { start.showLoginWindow(); },
                             [&start] { return start.loginDialog() && start.loginDialog()->isVisible(); }});
    mainWindow.setCloseRequest([&start] { return start.requestClose(); });

    LoginHooks& login = start.loginHooks;
    login.mainWindowShown = [&state] { return state.isVisible(); };
    login.showMainWindow = [&state, &mainWindow] {
        state.unlock(MainWindowState::Lock::Login);
        showMaximizedOnScreen(mainWindow);
    };
    login.showOperator = [&session](const OperatorRow& row, const LoginCaptions&) {
        session.setOperator(row.name, row.level, row.userName);
    };
    login.operatorTag = [&session] { return session.operatorTag(); };
    login.applyRoomFineRights = [&session](const QString& rights) { session.roomFineRights = rights; };
}

void DeskProgram::connectFirstShowing()
{
    DeskStart& start = m_start;
    DeskSession& session = m_session;
    RoomDeskMainWindow& mainWindow = m_mainWindow;
    DeskCommands& commands = m_commands;
    const SystemClock& clock = m_clock;
    FirstShowingHooks& first = start.firstShowingHooks;
    // Clears flags that DeskCommands::handOver() sets, so that none from an earlier command is
    // left waiting. The handed stay is held by DeskCommands and not touched here.
    first.resetHandOverFlags = [&session] {
        session.checkoutFromList = 0;
        session.reservationToCheckIn = 0;
    };
    first.holdRoomFineRights = [&session](const QString& rights) { session.roomFineRights = rights; };
    first.startDeskClock = [&session, &mainWindow, &clock] {
        // The desk clock gets its time before the second timer starts, so a reader does not depend
        // on the first tick.
        session.deskClock().refresh(clock.now());
        mainWindow.timers().startSecondTimer();
    };
    first.holdPrintCopies = [&session](int cashCheckInSlips, int cashBills, int signedBillSlips) {
        // The braces fill printCopies by position: 2, 1 and 3 arrive as 2 cash check-in slips, 1
        // cash bill and 3 signed bill slips. As the three are of one type, a swapped order would
        // still compile.
        session.printCopies = {cashCheckInSlips, cashBills, signedBillSlips};
    };
    first.holdHotelHeader = [&session](const QString& name, const QString& address, const QString& phone) {
        session.hotelHeader = {name, address, phone};
    };
    first.holdDoorLockValues = [&session](const QString& vendorCode, int lockInterface, int cardKind) {
        session.doorLock = {vendorCode, lockInterface, cardKind};
    };
    // The opening texts and the display's phase go back together.
    first.showCashLabels = [&mainWindow](const QString&, const QString&) { mainWindow.resetCashDisplay(); };
    first.hideLoginWindow = [&start] {
        if (start.loginDialog())
            start.loginDialog()->hide();
    };
    first.enableMainWindow = [&session] { session.mainWindow().unlock(MainWindowState::Lock::Login); };
    // Goes through run(), so the command's checks apply here too and nothing happens when it
    // cannot act. The outcome is dropped.
    first.runPrepaidFeeAudit = [&commands] { commands.run(QStringLiteral("PrepaidFeeAudit")); };
    RoomBoard& board = mainWindow.roomBoard();
    first.reopenBoardViews = [&board] { board.reopenViews(); };
    first.showOccupiedRoomsPage = [&board] { board.showPage(BoardPage::Occupied); };
    first.showOccupiedRoomsGroup = [&board] { board.secondWork(); };
    first.showMonth = [&board](const QDate& today) { board.showMonthOf(today); };
    first.focusCleanRoomSearch = [&board] { board.focusCleanRoomSearch(); };
    first.createRoomMapTiles = [&board] { board.createPlaceholderTiles(); };
    first.showCustomerDisplay = [&mainWindow] {
        mainWindow.setCustomerDisplayInUse(true);
        mainWindow.showCustomerDisplay();
    };
}
