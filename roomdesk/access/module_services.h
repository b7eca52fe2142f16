#pragma once
// The house of a small program (staffdesk, memberdesk, mgrdesk), as DeskServices and
// DeskProgram are the front desk's:
//   ModuleServices  what every window of the program takes in its constructor
//                   (ModuleServices& services, QWidget* parent = nullptr) and keeps;
//   ModuleProgram   owns the session, the main window's state, the window host and the
//                   printers, builds the services once ModuleStart::begin() has succeeded,
//                   and shows the main window after the login;
//   registerModuleWindow<W>(services)  one line per window in <program>_windows.cpp.
// main.cpp: ModuleStart with the program's policy, begin(), ModuleProgram, the registration,
// the main window, setMainWindow(), start().

#include "platform/grid_printer.h"
#include "platform/main_window_state.h"
#include "platform/print_output.h"
#include "platform/window_host.h"
#include "roomdesk/core/module_login.h"

#include <QPointer>

class HotelDb;
class MessageService;
class ModuleStart;
class QWidget;
class SystemClock;

struct ModuleServices {
    HotelDb& db;
    ModuleSession& session;
    WindowHost& host;
    const SystemClock& clock;
    MessageService& messages;
    // Every print goes through the output; grids are laid out by the grid printer.
    PrintOutput& printOutput;
    GridPrinter& gridPrinter;
};

// Registers the window with the host under its class name (windowId<W>()).
template <typename W>
void registerModuleWindow(ModuleServices& services)
{
    registerWindow<W>(services.host, services);
}

class ModuleProgram {
public:
    // start.begin() has returned Started.
    ModuleProgram(ModuleStart& start, const SystemClock& clock, MessageService& messages);
    ~ModuleProgram();
    ModuleProgram(const ModuleProgram&) = delete;
    ModuleProgram& operator=(const ModuleProgram&) = delete;

    ModuleServices& services() { return m_services; }
    ModuleSession& session() { return m_session; }
    MainWindowState& mainWindowState() { return m_mainWindowState; }

    // The main window: hidden until a login, the opener of the windows the host opens;
    // closing it ends the program.
    void setMainWindow(QWidget& window);
    // The login window; the main window follows a successful login.
    void start();

private:
    void showMainWindow(const ModuleSession& session);

    ModuleStart& m_start;
    ModuleSession m_session;
    MainWindowState m_mainWindowState;
    WindowHost m_host;
    DefaultPrinterAccess m_printers;
    DialogPrintPreview m_preview;
    PrintOutput m_output;
    GridPrinter m_grids;
    ModuleServices m_services;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<QObject> m_closeWatch;
};
