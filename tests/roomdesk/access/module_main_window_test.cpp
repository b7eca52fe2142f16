/*
 * Builds a small main window of opener buttons and checks when they are enabled: the window behind
 * a button must be registered, the main window must not be locked, and a condition given with the
 * button must hold. A click opens the window through the host, whose lock keeps the buttons
 * disabled until that window closes.
 */
#include "platform/desk_window.h"
#include "roomdesk/access/module_main_window.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// An empty window; only its registration under its class name and whether it is open matter here.
class BuiltWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit BuiltWindow(ModuleServices& services, QWidget* parent = nullptr) : DeskWindow(services.host, parent) {}
};

// A main window with one opener of a built window, one of a window not built yet, and one
// with a condition of its own.
class Launcher : public ModuleMainWindow {
public:
    Launcher(ModuleServices& services, bool& allowed) : ModuleMainWindow(services)
    {
        openerButton({"builtButton", QStringLiteral("打开"), windowId<BuiltWindow>()});
        openerButton({"missingButton", QStringLiteral("未建"), QStringLiteral("NotBuiltWindow")});
        // The condition captures the flag by reference, so the test can change it later; the flag
        // must outlive the launcher.
        openerButton({"conditionButton", QStringLiteral("条件"), windowId<BuiltWindow>()}, [&allowed] { return allowed; });
    }
    using ModuleMainWindow::refreshControls;
};

TEST(ModuleMainWindow, OpenersFollowTheRegistrationTheMainWindowAndTheirOwnCondition)
{
    HotelFixture hotel;
    FakeSystemClock clock;
    RecordingMessageService messages;
    TestModuleServices fixture(hotel.db(), clock, messages);
    registerModuleWindow<BuiltWindow>(fixture.services);
    bool allowed = false;
    Launcher launcher(fixture.services, allowed);
    auto* built = window_probe::child<QPushButton>(launcher, "builtButton");
    auto* missing = window_probe::child<QPushButton>(launcher, "missingButton");
    auto* condition = window_probe::child<QPushButton>(launcher, "conditionButton");
    EXPECT_TRUE(built->isEnabled());
    // Nothing is registered under "NotBuiltWindow", so this button stays disabled while its
    // neighbour works.
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_FALSE(condition->isEnabled());
    allowed = true;
    // Changing a plain bool sends no signal, so the buttons have to be told to evaluate their
    // conditions again.
    launcher.refreshControls();
    EXPECT_TRUE(condition->isEnabled());

    built->click();
    EXPECT_TRUE(window_probe::isOpen(fixture.host, windowId<BuiltWindow>()));
    // The open window disables the main window's controls until it closes.
    EXPECT_FALSE(built->isEnabled());
    EXPECT_FALSE(condition->isEnabled());
    window_probe::window(fixture.host, windowId<BuiltWindow>())->close();
    // No refreshControls() is called here: the closing itself, by lifting the lock, brings the
    // buttons back.
    EXPECT_TRUE(built->isEnabled());
    EXPECT_TRUE(condition->isEnabled());
}

}  // namespace

#include "module_main_window_test.moc"
