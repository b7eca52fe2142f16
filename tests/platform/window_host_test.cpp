/*
 * Drives WindowHost first with recording fakes, then with real DeskWindow widgets. The host makes
 * a window from its registered factory when it is first needed, runs its show logic, blocks the
 * opener and makes the window visible; closing runs the close logic, hides the window and frees
 * the opener last. The opener is another window or the main window, whose enabled state depends on
 * separate lock reasons in MainWindowState. The fakes write their steps to a shared log, which
 * lets the tests compare the exact order.
 */
#include "platform/desk_window.h"
#include "platform/main_window_state.h"
#include "platform/window_host.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QStringList>
#include <functional>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Records what the host does to it and what its opener looked like at that moment.
class FakeWindow : public HostedWindow {
public:
    // The log and the main window's state are kept by reference and must outlive the window.
    // Without an opener the main window is taken as the opener.
    FakeWindow(QString name, QStringList& log, MainWindowState& main, const FakeWindow* opener = nullptr)
        : m_name(std::move(name)), m_log(log), m_main(main), m_opener(opener)
    {
    }
    bool blocked = false;
    bool visible = false;
    // Runs inside showLogic, before the opener is blocked and the window visible, so a test can
    // act at that very moment.
    std::function<void()> duringShow;

protected:
    void showLogic() override
    {
        // Logged before duringShow runs, so a close made in there appears after this entry.
        m_log << m_name + " show logic, opener " + openerState();
        if (duringShow)
            duringShow();
    }
    void closeLogic() override { m_log << m_name + " close logic, opener " + openerState(); }
    void makeVisible() override
    {
        visible = true;
        m_log << m_name + " visible, opener " + openerState();
    }
    void makeHidden() override
    {
        visible = false;
        m_log << m_name + " hidden";
    }
    void setBlocked(bool isBlocked) override
    {
        blocked = isBlocked;
        m_log << m_name + (isBlocked ? " blocked" : " unblocked");
    }

private:
    QString openerState() const
    {
        // Read at the moment of logging, not stored: the same opener can be enabled in one entry
        // and disabled in the next.
        const bool enabled = m_opener ? !m_opener->blocked : m_main.isEnabled();
        return enabled ? QStringLiteral("enabled") : QStringLiteral("disabled");
    }
    QString m_name;
    QStringList& m_log;
    MainWindowState& m_main;
    const FakeWindow* m_opener;
};

// Registers two windows on one host: W sits over the main window, V reads W as its opener. The log
// and the main window's state are declared before the host because the windows it makes refer to
// both, and members are destroyed in reverse order.
class WindowHostTest : public ::testing::Test {
protected:
    WindowHostTest()
    {
        // Registering only stores the factory; the counter shows how often it really runs.
        host.registerWindow(QStringLiteral("W"), [this] {
            ++made;
            return std::make_unique<FakeWindow>(QStringLiteral("W"), log, main);
        });
        host.registerWindow(QStringLiteral("V"), [this] {
            // W is looked up when V is made, not at registration, so V holds the instance the host
            // keeps.
            return std::make_unique<FakeWindow>(QStringLiteral("V"), log, main,
                                                static_cast<FakeWindow*>(host.window(QStringLiteral("W"))));
        });
    }
    // The key must be one of the two registered above, since the result is cast and dereferenced
    // directly. Looking a window up makes it if need be, even before it is opened.
    FakeWindow& window(const char* key) { return *static_cast<FakeWindow*>(host.window(QLatin1String(key))); }

    QStringList log;
    MainWindowState main;
    WindowHost host{main};
    int made = 0;
};

TEST_F(WindowHostTest, ShowLogicSeesTheOpenerEnabledAndCloseLogicSeesItDisabled)
{
    ASSERT_TRUE(host.open(QStringLiteral("W")));
    EXPECT_FALSE(main.isEnabled());
    host.close(window("W"));
    EXPECT_TRUE(main.isEnabled());
    // The main window is disabled between the first two entries and enabled again only after the
    // last, which is why the close logic still reads it as disabled.
    EXPECT_EQ(log, QStringList({"W show logic, opener enabled", "W visible, opener disabled",
                                "W close logic, opener disabled", "W hidden"}));
}

TEST_F(WindowHostTest, AWindowClosingItselfInItsShowLogicIsNeverShown)
{
    // The lookup makes the window ahead of its first opening, so the hook is in place when the
    // show logic runs.
    window("W").duringShow = [this] { host.close(window("W")); };
    ASSERT_TRUE(host.open(QStringLiteral("W")));
    EXPECT_FALSE(host.isOpen(window("W")));
    EXPECT_FALSE(window("W").visible);
    EXPECT_TRUE(main.isEnabled());
    // Neither "visible" nor "hidden" appears: the close comes before the opener is blocked, so the
    // host stops after the show logic. open() still returns true, because the window exists and
    // its show logic ran.
    EXPECT_EQ(log, QStringList({"W show logic, opener enabled", "W close logic, opener enabled"}));

    // The same instance must open normally afterwards; the early close may leave nothing behind in
    // the host.
    window("W").duringShow = nullptr;
    host.open(QStringLiteral("W"));
    EXPECT_TRUE(host.isOpen(window("W")));
    EXPECT_FALSE(main.isEnabled());
}

TEST_F(WindowHostTest, AWindowOpenedFromAWindowBlocksThatWindowNotTheMainWindow)
{
    host.open(QStringLiteral("W"));
    // Drops the entries of W's own opening, so that the comparison below starts with V.
    log.clear();
    ASSERT_TRUE(host.open(QStringLiteral("V"), &window("W")));
    EXPECT_TRUE(window("W").blocked);
    EXPECT_TRUE(main.isLocked(MainWindowState::Lock::OpenWindow));  // by W alone

    host.close(window("V"));
    EXPECT_FALSE(window("W").blocked);
    EXPECT_FALSE(main.isEnabled());  // W is still open
    // Blocking and unblocking touch only W, the direct opener; the main window keeps the lock it
    // got when W was opened. W is unblocked after V is hidden, so the two are never both usable on
    // screen.
    EXPECT_EQ(log, QStringList({"V show logic, opener enabled", "W blocked", "V visible, opener disabled",
                                "V close logic, opener disabled", "V hidden", "W unblocked"}));

    host.close(window("W"));
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(WindowHostTest, OneInstancePerKeyMadeAtTheFirstOpening)
{
    EXPECT_EQ(made, 0);
    host.open(QStringLiteral("W"));
    host.close(window("W"));
    host.open(QStringLiteral("W"));
    // Closing hides the window but keeps the instance: two openings, one run of the factory.
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(host.open(QStringLiteral("unknown")));

    // Opening it again while open only brings it up: one lock, lifted by one close.
    host.open(QStringLiteral("W"));
    host.close(window("W"));
    // If the repeated opening had taken a second lock, one close would leave the main window
    // disabled.
    EXPECT_TRUE(main.isEnabled());
    host.close(window("W"));  // not open: nothing
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(WindowHostTest, LockReasonsAreLiftedSeparately)
{
    // With one shared flag, the first unlock would enable the main window too early. Here
    // OpenWindow and Login are held apart: after taking both and lifting Login, OpenWindow remains
    // and keeps it disabled.
    host.open(QStringLiteral("W"));
    main.lock(MainWindowState::Lock::Login);  // a relogin while W is open
    main.unlock(MainWindowState::Lock::Login);
    EXPECT_FALSE(main.isEnabled()) << "the login must not lift the open window's lock";
    host.close(window("W"));
    EXPECT_TRUE(main.isEnabled());

    // The same the other way round: the login lock is taken first, and a window opened and closed
    // in between must leave it alone.
    main.lock(MainWindowState::Lock::Login);
    host.open(QStringLiteral("W"));
    host.close(window("W"));
    EXPECT_FALSE(main.isEnabled()) << "closing a window must not lift the login lock";
    main.unlock(MainWindowState::Lock::Login);
    EXPECT_TRUE(main.isEnabled());
}

// Counts the runs of the close logic, so that a refused close and a doubled one both show in the
// number.
class PlainDeskWindow : public DeskWindow {
public:
    using DeskWindow::DeskWindow;
    int closeLogicRuns = 0;

protected:
    void closeLogic() override { ++closeLogicRuns; }
};

TEST(DeskWindow, ClosingTheWidgetGoesThroughTheHost)
{
    MainWindowState main;
    WindowHost host(main);
    host.registerWindow(QStringLiteral("W"), [&host] { return std::make_unique<PlainDeskWindow>(host); });
    host.registerWindow(QStringLiteral("V"), [&host] { return std::make_unique<PlainDeskWindow>(host); });
    // These references stay valid over opening and closing, because the host keeps one instance
    // for each key.
    auto& w = *static_cast<PlainDeskWindow*>(host.window(QStringLiteral("W")));
    auto& v = *static_cast<PlainDeskWindow*>(host.window(QStringLiteral("V")));

    host.open(QStringLiteral("W"));
    ASSERT_TRUE(w.openFromHere(QStringLiteral("V")));
    EXPECT_FALSE(w.isEnabled());
    // QWidget::close() returns false when the close event is ignored. The count of 1 for w at the
    // end shows that this refused attempt did not run its close logic either.
    EXPECT_FALSE(w.close()) << "a window waits for the window it opened";

    EXPECT_TRUE(v.close());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.close());
    EXPECT_EQ(w.closeLogicRuns, 1);
    EXPECT_EQ(v.closeLogicRuns, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(main.isEnabled());
}

}  // namespace

namespace {

TEST(DeskWindow, AnOpenedWindowIsTransientForItsOpener)
{
    MainWindowState main;
    WindowHost host(main);
    QWidget mainWidget;
    // Gives the host a widget whose native window can stand behind windows opened without another
    // window as their opener.
    host.setMainWidget(&mainWidget);
    host.registerWindow(QStringLiteral("W"), [&host] { return std::make_unique<PlainDeskWindow>(host); });
    host.registerWindow(QStringLiteral("V"), [&host] { return std::make_unique<PlainDeskWindow>(host); });
    auto& w = *static_cast<PlainDeskWindow*>(host.window(QStringLiteral("W")));
    auto& v = *static_cast<PlainDeskWindow*>(host.window(QStringLiteral("V")));
    mainWidget.show();

    host.open(QStringLiteral("W"));
    // A widget has no window handle before its native window is made, so this must hold before the
    // transient parent is read.
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), mainWidget.windowHandle());
    EXPECT_EQ(w.windowType(), Qt::Dialog) << "X11 window managers honour the hint on dialogs";
    w.openFromHere(QStringLiteral("V"));
    EXPECT_EQ(v.windowHandle()->transientParent(), w.windowHandle());
    EXPECT_EQ(v.parentWidget(), nullptr) << "a child widget would be disabled with its opener";
    // Qt disables child widgets along with their parent. The link is therefore made between the
    // native windows only, and v stays usable while w is blocked.
    EXPECT_TRUE(v.isEnabled());
    v.close();
    w.close();
}

// Counts the move and resize events, so a window that is moved away and back is noticed even
// though its final geometry is the same.
class GeometryWatch : public QWidget {
public:
    int changes = 0;

protected:
    void moveEvent(QMoveEvent*) override { ++changes; }
    void resizeEvent(QResizeEvent*) override { ++changes; }
};

TEST(DeskWindow, AMaximizedWindowInViewIsNotPlacedAgainWhenShownAgain)
{
    GeometryWatch window;
    showMaximizedOnScreen(window);
    // Delivers the events of the first showing now; arriving after the counter is reset, they
    // would be taken for a second placement.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_GT(window.changes, 0);

    // A relogin: the window manager's placement of the framed window stands.
    window.changes = 0;
    showMaximizedOnScreen(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.changes, 0);
}

}  // namespace

namespace {

TEST(DeskWindow, EnterOnAFocusedButtonPressesItOnce)
{
    installEnterPressesButton();
    installEnterPressesButton();  // once only: a second filter would press twice

    MainWindowState main;
    WindowHost host(main);
    PlainDeskWindow window(host);
    // This button should stay untouched: if Enter went to the first button of the window instead
    // of the focused one, its count would rise.
    auto* first = new QPushButton(QStringLiteral("移 入 A"), &window);
    auto* second = new QPushButton(QStringLiteral("确定登记 Y"), &window);
    second->move(0, 40);
    auto* edit = new QLineEdit(&window);
    edit->move(0, 80);
    int firstClicks = 0;
    int secondClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    window.show();

    second->setFocus();
    // Return and the keypad's Enter are different keys in Qt; one press of each makes the two
    // clicks expected below.
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(secondClicks, 2);
    EXPECT_EQ(firstClicks, 0);
    QTest::keyClick(edit, Qt::Key_Return);  // not a button: nothing pressed
    // Enter must not press a disabled button, so the count stays at 2 after this key and the one
    // sent to the edit field.
    second->setEnabled(false);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(secondClicks, 2);

    // In a dialog, where Qt itself presses the focused button, still once.
    QDialog dialog;
    // A push button in a dialog is an auto-default button, which Qt presses on Enter by itself.
    // Together with the installed handling that could give two clicks for one key.
    auto* ok = new QPushButton(QStringLiteral("确 定"), &dialog);
    int okClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    dialog.show();
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
}

}  // namespace

namespace {

// A small program's own services object and one of its windows.
struct ProgramServices {
    // Held by reference: the host belongs to the program and must outlive this object.
    WindowHost& host;
    int windowsMade = 0;
};

// Takes the program's services instead of a host, hands their host on to DeskWindow and counts its
// constructions. Q_OBJECT in a .cpp file needs the .moc include at the end of that file.
class ProgramWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit ProgramWindow(ProgramServices& services) : DeskWindow(services.host) { ++services.windowsMade; }
};

TEST(WindowRegistration, AProgramRegistersItsWindowsOverItsOwnServicesUnderTheClassName)
{
    MainWindowState main;
    WindowHost host(main);
    ProgramServices services{host};
    registerWindow<ProgramWindow>(host, services);

    EXPECT_EQ(windowId<ProgramWindow>(), QStringLiteral("ProgramWindow"));
    EXPECT_EQ(host.keys(), QStringList{QStringLiteral("ProgramWindow")});
    EXPECT_EQ(services.windowsMade, 0) << "made at the first opening";
    ASSERT_TRUE(host.open(windowId<ProgramWindow>()));
    // The dynamic_cast succeeds only if the registered class itself was made, not just some other
    // window under its name.
    EXPECT_NE(dynamic_cast<ProgramWindow*>(host.window(QStringLiteral("ProgramWindow"))), nullptr);
    EXPECT_EQ(services.windowsMade, 1);
}

}  // namespace

#include "window_host_test.moc"
