#pragma once
// The desk's commands, in one table: every item of the main window's menu bar in menu order
// (menus, submenus, items, the separator), the commands that only the board reaches, and the
// other controls that run the same command (quick buttons, board page buttons, popup items,
// double-clicks). A row gives the command's exact caption and shortcut, the fine-rights
// position that enables it, the checks it makes before it acts with their refusal texts, the
// hand-over values it sets, and the window it opens (a window id of the window host).
//
// RightsMap is read from here, so the positions that ApplyRoomFineRights switches and the
// commands the desk shows come from one list.

#include <QString>
#include <span>

enum class CommandKind {
    Menu,       // a menu of the menu bar
    Submenu,    // a submenu; its items follow it
    Item,       // a command; in no menu when its menu is null (a board route only)
    Separator,
};

enum class CommandRun {
    None,            // menus, submenus and the separator
    OpenWindow,      // the checks, the hand-over values, then the window
    FeeMonitorPass,  // one fee-monitor pass, then the room-state recount; opens nothing
    Relogin,
    CloseDesk,
    OpenHomePage,
    Nothing,         // enabled by its position and does nothing
    Board,           // the board runs it with its own checks; only its position is read here
};

// What a check refuses on. The board's views are read as last re-read.
enum class CheckKind {
    NoCleanRooms,
    NoOccupiedRooms,
    NoOccupiedOrNoCleanRooms,
    NoStays,
    NoValidReservation,
    InspectionOff,  // the base data say rooms need no inspection before check-out
    RightWithheld,  // the position's character is not '1' when the command runs
};

struct CommandCheck {
    CheckKind kind = CheckKind::RightWithheld;
    const char* text = nullptr;  // UTF-8; null: the command ends without a word
    int position = 0;            // RightWithheld only
};

// Values a command hands the window it opens, set once every check has passed.
enum CommandHandOver : unsigned {
    NoHandOver = 0,
    CheckoutFromRoom = 1,      // CheckoutFromList := 0
    CheckoutFromStay = 2,      // CheckoutFromList := 1
    ReservationToCheckIn = 4,  // ReservationToCheckIn := 1
    CurrentStay = 8,           // the board's current stay
};

struct CommandRow {
    static constexpr int kMaxChecks = 2;

    CommandKind kind = CommandKind::Item;
    const char* menu = nullptr;     // the caption of its menu (its own for a Menu row)
    const char* submenu = nullptr;  // the caption of its submenu
    const char* caption = nullptr;  // UTF-8, exact: blanks and mnemonics kept
    // The command key: the window id for a command that opens a window, a name for the others,
    // the menu-level keys for menus and submenus that a position switches; null otherwise.
    const char* key = nullptr;
    int position = 0;  // 0: no position drives it
    CommandRun run = CommandRun::None;
    const char* window = nullptr;
    const char* shortcut = nullptr;
    CommandCheck checks[kMaxChecks] = {};
    int checkCount = 0;
    unsigned handOver = NoHandOver;

    QString captionText() const { return QString::fromUtf8(caption); }
    QString keyText() const { return QString::fromLatin1(key); }
    QString windowId() const { return QString::fromLatin1(window); }
    std::span<const CommandCheck> checkList() const { return {checks, std::size_t(checkCount)}; }

    // Builders for the table.
    constexpr CommandRow keyed(const char* k) const { CommandRow r = *this; r.key = k; return r; }
    constexpr CommandRow in(const char* sub) const { CommandRow r = *this; r.submenu = sub; return r; }
    constexpr CommandRow withShortcut(const char* s) const { CommandRow r = *this; r.shortcut = s; return r; }
    constexpr CommandRow refusing(CheckKind kind, const char* text) const
    {
        CommandRow r = *this;
        r.checks[r.checkCount++] = {kind, text, 0};
        return r;
    }
    constexpr CommandRow needing(int rightPosition, const char* text) const
    {
        CommandRow r = *this;
        r.checks[r.checkCount++] = {CheckKind::RightWithheld, text, rightPosition};
        return r;
    }
    constexpr CommandRow handing(unsigned values) const { CommandRow r = *this; r.handOver = values; return r; }
};

// The controls of the main window and its board that run a command of the table.
// GridDoubleClick: a double click on one column of the page's room grid; the caption names
// that column's field.
enum class RouteKind { QuickButton, PageButton, PopupItem, DoubleClick, GridDoubleClick, CashDisplayDoubleClick };
enum class RoutePage { None, Clean, Occupied, Repair, Cleaning, Reservations, Stays };

struct CommandRoute {
    const char* key;
    RouteKind kind;
    RoutePage page;
    const char* caption;  // UTF-8, exact; null for double-clicks (a grid's: its column field)

    QString keyText() const { return QString::fromLatin1(key); }
    QString captionText() const { return QString::fromUtf8(caption); }
};

namespace CommandTable {
// Menu-bar order; the rows in no menu come last.
std::span<const CommandRow> rows();
// The row of a command key; null when none.
const CommandRow* find(const QString& key);
// Quick buttons in their order on the main window, then the board's routes page by page.
std::span<const CommandRoute> routes();
}  // namespace CommandTable
