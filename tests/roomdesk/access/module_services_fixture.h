#pragma once
// The services every window of a small program takes, over fakes: the test's own databases,
// clock and message service; a session, main-window state and window host of its own;
// printers that record. The session is logged in as "admin" (header only: the test folders
// of the small programs include it).

#include "platform/grid_printer.h"
#include "platform/main_window_state.h"
#include "platform/print_output.h"
#include "platform/window_host.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"
#include "tests/support/print_test_support.h"

class TestModuleServices {
public:
    TestModuleServices(HotelDb& db, const SystemClock& clock, MessageService& messages)
        : output(printers, preview, messages, clock, printsFolderPath(db.folder())),
          gridPrinter(output, db.folder(), clock),
          services{.db = db,
                   .session = session,
                   .host = host,
                   .clock = clock,
                   .messages = messages,
                   .printOutput = output,
                   .gridPrinter = gridPrinter}
    {
        mainWindow.setVisible(true);
    }
    TestModuleServices(const TestModuleServices&) = delete;
    TestModuleServices& operator=(const TestModuleServices&) = delete;

    ModuleSession session{QStringLiteral("admin"), QStringLiteral("admin"), false};
    MainWindowState mainWindow;
    WindowHost host{mainWindow};
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    PrintOutput output;
    GridPrinter gridPrinter;
    ModuleServices services;
};
