#pragma once
// The front desk once its start has begun: the session, the window host, the main window with
// its board, the printers, the fee monitor, the commands and the services every window takes.
// The program registers each folder's windows between the construction and start().

#include "platform/grid_printer.h"
#include "platform/print_output.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/desk/room_desk_main_window.h"

class DeskStart;

// The printers, previews and PDF folder every print of the program goes through.
struct DeskPrinting {
    DeskPrinting(HotelDb& db, MessageService& messages, const SystemClock& clock);

    DefaultPrinterAccess printers;
    DialogPrintPreview preview;
    PrintOutput output;
    GridPrinter grids;
    SlipPrintReport slips;
};

class DeskProgram {
public:
    // start.begin() has returned Started.
    DeskProgram(DeskStart& start, const SystemClock& clock, MessageService& messages);
    DeskProgram(const DeskProgram&) = delete;
    DeskProgram& operator=(const DeskProgram&) = delete;

    DeskCommands& commands() { return m_commands; }
    DeskServices& services() { return m_services; }

    // The menu, the board's commands, the login and the first showing; then the cover and the
    // login window.
    void start();

private:
    DeskServices makeServices(const SystemClock& clock, MessageService& messages);
    void connectBoard();
    void connectLogin();
    void connectFirstShowing();

    DeskStart& m_start;
    const SystemClock& m_clock;
    DeskSession m_session;
    WindowHost m_host;
    RoomDeskMainWindow m_mainWindow;
    DeskPrinting m_printing;
    FeeMonitor m_feeMonitor;
    DeskCommands m_commands;
    DeskServices m_services;
};
