#pragma once
// The services every window of the desk takes, over fakes: the test's own databases, clock
// and message service; a session and window host of its own; printers that record; a board
// whose current rows the test sets; hooks that count their calls. A test replaces a hook or
// sets the customer display where it follows one (header only: the test folders that build
// windows include it).

#include "platform/grid_printer.h"
#include "platform/print_output.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/board_selection.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "tests/support/fake_board_selection.h"
#include "tests/support/print_test_support.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

class TestDeskServices {
public:
    TestDeskServices(HotelDb& db, const SystemClock& clock, MessageService& messages)
        : output(printers, preview, messages, clock, printsFolderPath(db.folder())),
          gridPrinter(output, db.folder(), clock),
          slipPrinter(db.main(), output),
          services{
              .db = db,
              .session = session,
              .host = host,
              .clock = clock,
              .messages = messages,
              .printOutput = output,
              .slipPrinter = slipPrinter,
              .gridPrinter = gridPrinter,
              .board = board,
              .rereadBoard = [this] { ++boardReads; },
              .recountRoomStates = [this] { ++recounts; },
              .moveBoard = [this](BoardPage page, const QVariant& key) { boardMoves.emplace_back(page, key); },
              .customerDisplay = nullptr,
              .feeMonitorPass = [this] { ++feePasses; },
              .switches = switches,
          }
    {
    }
    TestDeskServices(const TestDeskServices&) = delete;
    TestDeskServices& operator=(const TestDeskServices&) = delete;

    DeskSession session;
    WindowHost host{session.mainWindow()};
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    PrintOutput output;
    GridPrinter gridPrinter;
    SlipPrintReport slipPrinter;
    FakeBoardSelection board;
    CommandSwitches switches;
    int boardReads = 0;
    int recounts = 0;
    int feePasses = 0;
    std::vector<std::pair<BoardPage, QVariant>> boardMoves;
    DeskServices services;
};
