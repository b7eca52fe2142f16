#pragma once
// What every window of the front desk reaches outside itself, in one place: each window takes
// DeskServices& in its constructor (plus what is truly its own) and keeps the reference. The
// program builds it once, after the main window and its board; tests build it over fakes.
// Every window is made at its first opening, so every hook below is set by then.

#include "roomdesk/desk/board_selection.h"

#include <QString>
#include <QVariant>
#include <functional>

class CommandSwitches;
class CustomerDisplayWindow;
class DeskSession;
class FeeMonitor;
class GridPrinter;
class HotelDb;
class MessageService;
class PrintOutput;
class SlipPrintReport;
class SystemClock;
class WindowHost;

struct DeskServices {
    HotelDb& db;
    DeskSession& session;
    WindowHost& host;
    const SystemClock& clock;
    MessageService& messages;

    // Every print goes through the output; slips and grids are laid out by their printers.
    PrintOutput& printOutput;
    SlipPrintReport& slipPrinter;
    GridPrinter& gridPrinter;

    // The board's current rows as it last read them.
    const BoardSelection& board;
    // The board's room and stay views read again (without writing the counts).
    std::function<void()> rereadBoard;
    std::function<void()> recountRoomStates;
    // Moves a page's current row to the row of this key, as a click on its item would: 客房号
    // on a room page, the number 预订单号 or 业务单编号 on the reservation or stay page. A window
    // that picks a room moves the board.
    std::function<void(BoardPage page, const QVariant& key)> moveBoard;
    // Null where there is no customer display (tests).
    CustomerDisplayWindow* customerDisplay = nullptr;
    // One fee-monitor pass, through the timers' minute tick, so the tick counter moves as with
    // every other caller.
    std::function<void()> feeMonitorPass;
    // The rights switches of the desk's commands, by command key.
    CommandSwitches& switches;
    // Null where there is no monitor (tests): its passFinished re-reads the goods-order window.
    FeeMonitor* feeMonitor = nullptr;
};
