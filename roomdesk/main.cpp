// The front-desk program: one copy per user, the databases of the working folder, the cover
// and the login; the main window takes over after the first login. Every window is wired
// to the main window and the session here.

#include "platform/desk_application.h"
#include "platform/desk_window.h"
#include "platform/grid_printer.h"
#include "platform/gui_message_service.h"
#include "platform/hosted_widget.h"
#include "platform/main_window_state.h"
#include "platform/print_output.h"
#include "platform/single_instance.h"
#include "platform/system_clock.h"
#include "platform/window_host.h"
#include "roomdesk/access/login_dialog.h"
#include "roomdesk/access/password_change_dialog.h"
#include "roomdesk/checkin/check_in_window.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_menu.h"
#include "roomdesk/desk/desk_start.h"
#include "roomdesk/desk/message_board_print.h"
#include "roomdesk/desk/room_board.h"
#include "roomdesk/desk/room_desk_main_window.h"
#include "roomdesk/desk/selection_board_state.h"
#include "roomdesk/settings/base_data_settings_window.h"
#include "roomdesk/settings/door_lock_settings_window.h"
#include "roomdesk/settings/legacy_member_list_window.h"
#include "roomdesk/settings/phone_billing_settings_window.h"
#include "roomdesk/settings/room_settings_window.h"
#include "roomdesk/settings/room_type_settings_window.h"
#include "roomdesk/settings/slip_print_settings_window.h"
#include "schema/database.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

namespace {

// The printers, previews and PDF folder every print of the program goes through.
struct DeskPrinting {
    DeskPrinting(HotelDb& db, MessageService& messages, const SystemClock& clock)
        : output(printers, preview, messages, clock, printsFolderPath(db.folder())),
          grids(output, db.folder(), clock),
          slips(db.main(), output)
    {
    }

    DefaultPrinterAccess printers;
    DialogPrintPreview preview;
    PrintOutput output;
    GridPrinter grids;
    SlipPrintReport slips;
};

void connectLogin(DeskStart& start, DeskSession& session, RoomDeskMainWindow& mainWindow)
{
    MainWindowState& state = session.mainWindow();
    start.lockMainWindow = [&state] { state.lock(MainWindowState::Lock::Login); };
    start.raiseMainWindow = [&mainWindow] {
        mainWindow.raise();
        mainWindow.activateWindow();
    };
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
        session.setOperator(row.name, row.level);
    };
    login.operatorTag = [&session] { return session.operatorTag(); };
    login.applyRoomFineRights = [&session](const QString& rights) { session.roomFineRights = rights; };
}

void connectFirstShowing(DeskStart& start, DeskSession& session, RoomDeskMainWindow& mainWindow,
                         DeskCommands& commands, const SystemClock& clock)
{
    FirstShowingHooks& first = start.firstShowingHooks;
    first.resetHandOverFlags = [&session] {
        session.checkoutFromList = 0;
        session.reservationToCheckIn = 0;
    };
    first.holdRoomFineRights = [&session](const QString& rights) { session.roomFineRights = rights; };
    first.startDeskClock = [&session, &mainWindow, &clock] {
        session.deskClock().refresh(clock.now());
        mainWindow.timers().startSecondTimer();
    };
    first.holdPrintCopies = [&session](int cashCheckInSlips, int cashBills, int signedBillSlips) {
        session.printCopies = {cashCheckInSlips, cashBills, signedBillSlips};
    };
    first.holdHotelHeader = [&session](const QString& name, const QString& address, const QString& phone) {
        session.hotelHeader = {name, address, phone};
    };
    // The opening texts and the display's phase go back together.
    first.showCashLabels = [&mainWindow](const QString&, const QString&) { mainWindow.resetCashDisplay(); };
    first.hideLoginWindow = [&start] {
        if (start.loginDialog())
            start.loginDialog()->hide();
    };
    first.enableMainWindow = [&session] { session.mainWindow().unlock(MainWindowState::Lock::Login); };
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

// The settings windows of the menu "系统设置 &S". The base data is read afresh by every
// fee pass, so closing its window needs no further re-read.
void registerSettingsWindows(DeskCommands& commands, HotelDb& db, DeskSession& session, WindowHost& host,
                             MessageService& messages, const SystemClock& clock, DeskPrinting& printing,
                             RoomBoard& board)
{
    commands.registerWindow(QStringLiteral("RoomSettingsWindow"), [&] {
        auto window = std::make_unique<RoomSettingsWindow>(db, session, host, messages);
        // "返回" shows the rooms as saved, without writing the board's counts.
        window->setBoardReread([&board] { board.reopenViews(); });
        return window;
    });
    commands.registerWindow(QStringLiteral("RoomTypeSettingsWindow"), [&] {
        return std::make_unique<RoomTypeSettingsWindow>(db, session, host, messages);
    });
    commands.registerWindow(QStringLiteral("BaseDataSettingsWindow"), [&] {
        return std::make_unique<BaseDataSettingsWindow>(db, host, messages);
    });
    commands.registerWindow(QStringLiteral("DoorLockSettingsWindow"), [&] {
        return std::make_unique<DoorLockSettingsWindow>(db, host, messages);
    });
    commands.registerWindow(QStringLiteral("PhoneBillingSettingsWindow"), [&] {
        return std::make_unique<PhoneBillingSettingsWindow>(db, host, messages);
    });
    commands.registerWindow(QStringLiteral("SlipPrintSettingsWindow"), [&] {
        return std::make_unique<SlipPrintSettingsWindow>(db, session, host, messages);
    });
    commands.registerWindow(QStringLiteral("LegacyMemberListWindow"), [&] {
        return std::make_unique<LegacyMemberListWindow>(db, host, messages, clock, printing.output);
    });
}

// The check-in window, opened by "  入  住    " and by "预订转入住登记": the board's current
// clean room and reservation, its re-read and recount, the customer display and the slips.
void registerCheckInWindow(DeskCommands& commands, HotelDb& db, DeskSession& session, WindowHost& host,
                           MessageService& messages, const SystemClock& clock, DeskPrinting& printing,
                           RoomDeskMainWindow& mainWindow)
{
    commands.registerWindow(QStringLiteral("CheckInWindow"), [&] {
        RoomBoard& board = mainWindow.roomBoard();
        CheckInWindowLinks links;
        links.board = &board.selection();
        links.reReadBoard = [&board] { board.reopenViews(); };
        links.recountRoomStates = [&board] { board.commands().recountRoomStates(); };
        links.customerDisplay = &mainWindow.customerDisplay();
        links.printSlip = [&printing](const CheckInSlipPrintout& printout) {
            return printCheckInSlip(printing.slips, printout);
        };
        return std::make_unique<CheckInWindow>(db, session, host, clock, messages, std::move(links));
    });
}

// The board runs the menu's commands on its own buttons, popups and double-clicks, and its
// buttons follow the commands' enabled state; the commands read the board's selection.
void connectBoard(RoomBoard& board, DeskCommands& commands, CommandSwitches& switches, DeskSession& session,
                  FeeMonitor& feeMonitor, DeskPrinting& printing, const SystemClock& clock)
{
    for (const QString& key : RoomBoard::commandKeys()) {
        QAction* action = commands.action(key);
        if (!action)
            continue;
        board.bindCommand(key, [&commands, key] { commands.run(key); });
        board.setCommandAllowed(key, action->isEnabled());
        QObject::connect(action, &QAction::changed, &board,
                         [&board, action, key] { board.setCommandAllowed(key, action->isEnabled()); });
    }
    // The repair end is the board's own opener, switched by its fine right.
    switches.add(BoardRoute::repairCompletion,
                 [&board](bool on) { board.setCommandAllowed(BoardRoute::repairCompletion, on); });
    board.setRightTest([&session](int position) { return RoomFineRights(session.roomFineRights).right(position); });
    board.setPrintOutput(&printing.output);

    BoardCommands& boardCommands = board.commands();
    feeMonitor.setRecountRoomStates([&boardCommands] { boardCommands.recountRoomStates(); });
    commands.setRecountRoomStates([&boardCommands] { boardCommands.recountRoomStates(); });
    commands.setMonthViewsReread([&board, &clock] { board.showMonthOf(clock.now().date()); });
}

// The commands' own services, and the windows the menu opens, each under its window id.
void connectCommands(DeskStart& start, RoomDeskMainWindow& mainWindow, DeskCommands& commands,
                     DeskSession& session, MessageService& messages, const SystemClock& clock,
                     DeskPrinting& printing)
{
    // Through the timers' entry point, so the tick counter moves as with every other caller.
    commands.setFeeMonitorPass([&mainWindow] { mainWindow.timers().minuteTick(); });
    commands.setRelogin([&start] { start.relogin(); });
    commands.setCloseRequest([&start] { return start.requestClose(); });

    WindowHost& host = mainWindow.host();
    HotelDb& db = start.db();
    commands.registerWindow(QStringLiteral("PasswordChangeDialog"), [&host, &db, &messages] {
        return hostWidget(host, std::make_unique<PasswordChangeDialog>(db.main(), messages),
                          &PasswordChangeDialog::closed);
    });
    registerSettingsWindows(commands, db, session, host, messages, clock, printing, mainWindow.roomBoard());
    registerCheckInWindow(commands, db, session, host, messages, clock, printing, mainWindow);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareDeskApplication();
    RealSystemClock clock;
    GuiMessageService messages(DeskStartText::applicationTitle);
    DeskStart start({QDir::currentPath(), SingleInstanceGuard::nameFor(QStringLiteral("roomdesk")), {}, {}},
                    clock, messages);
    switch (start.begin()) {
    case DeskStart::Begin::AlreadyRunning:
        return 0;
    case DeskStart::Begin::DatabaseFailed:
        return 1;
    case DeskStart::Begin::Started:
        break;
    }

    DeskSession session;
    WindowHost host(session.mainWindow());
    RoomDeskMainWindow mainWindow(start.db(), session, host, clock, messages);
    DeskPrinting printing(start.db(), messages, clock);
    connectMessageBoardPrint(mainWindow.messageBoard(), printing.grids, messages);
    FeeMonitor feeMonitor(start.db().main(), session, clock, messages);
    feeMonitor.registerWith(mainWindow.timers());
    DeskCommands commands(start.db().main(), session, host, messages, start.commands());
    connectCommands(start, mainWindow, commands, session, messages, clock, printing);
    installDeskMenu(mainWindow, commands, start.commands());
    SelectionBoardState boardState(mainWindow.roomBoard().selection());
    commands.setBoardState(&boardState);
    connectBoard(mainWindow.roomBoard(), commands, start.commands(), session, feeMonitor, printing, clock);
    connectLogin(start, session, mainWindow);
    connectFirstShowing(start, session, mainWindow, commands, clock);

    start.showLogin();
    return app.exec();
}
