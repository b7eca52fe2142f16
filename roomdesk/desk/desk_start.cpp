/*
 * Takes the desk from the single-copy claim through opening the databases to a login, and guards
 * the way out. The steps build on each other: begin() has to return Started before showLogin(),
 * because a login reads the databases that begin() opened. Each attempt wraps the program's hooks
 * with the class's own steps, so the login window, the fine rights and the shown flag stay in step
 * with whatever the program connected. A later start and a relogin both come back to the same
 * login window.
 */
#include "roomdesk/desk/desk_start.h"

#include "platform/file_damage_check.h"
#include "platform/message_service.h"
#include "platform/plain_dialog.h"
#include "platform/system_clock.h"
#include "roomdesk/access/login_dialog.h"
#include "roomdesk/desk/splash_window.h"
#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"

#include <QCoreApplication>
#include <QGuiApplication>

// The guard takes its name from m_options, not from the parameter, which has been moved from by
// then. This relies on m_options being declared before m_guard.
DeskStart::DeskStart(Options options, const SystemClock& clock, MessageService& messages, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_clock(clock),
      m_messages(messages),
      m_guard(m_options.instanceName)
{
    if (!m_options.showPlainText)
        m_options.showPlainText = [](const QString& text) {
            showPlainDialog(DeskStartText::applicationTitle, text);
        };
    if (!m_options.quit)
        // exit(), not quit(): quit() asks every window to close, and the login window
        // answers a close with the close question.
        m_options.quit = [] { QCoreApplication::exit(0); };
    connect(&m_guard, &SingleInstanceGuard::raiseRequested, this, &DeskStart::bringForward);
}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// forward declares them.
DeskStart::~DeskStart() = default;

DeskStart::Begin DeskStart::begin()
{
    const SingleInstanceGuard::Claim claim = m_guard.claim();
    if (claim == SingleInstanceGuard::Claim::AlreadyRunning) {
        m_options.showPlainText(DeskStartText::alreadyRunning);
        m_guard.requestRaise();
        return Begin::AlreadyRunning;
    }
    // An unguarded claim does not stop the start; the desk opens with a warning in the log.
    if (claim == SingleInstanceGuard::Claim::Unguarded)
        qWarning("single-instance guard not set up: %s", qPrintable(m_guard.errorText()));

    // The name, not the display name: a display name would be appended to every window's
    // title ("入住登记 — 客房管理"); the name only stands in for a window without one.
    QCoreApplication::setApplicationName(DeskStartText::applicationTitle);
    // The program ends through requestClose(), not when its last window hides: between a
    // login and the main window there may be none.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    m_db = std::make_unique<HotelDb>(m_options.dataFolder, HotelDb::uniqueTag(QStringLiteral("roomdesk")));
    const SchemaReport report = openHotelDatabases(*m_db, m_clock.now());
    // A missing main database gets its own text; any other failure shows the collected errors, one
    // per line.
    if (!report.ok()) {
        m_options.showPlainText(m_db->mainDatabaseMissing()
                                    ? SchemaText::mainDatabaseMissing
                                    : dataFolderFailureText(*m_db, report.errors.join(QLatin1Char('\n'))));
        return Begin::DatabaseFailed;
    }
    return Begin::Started;
}

// The signals are connected before the window is shown, since hiding the cover and starting the
// file check both hang on its first showing.
void DeskStart::showLogin()
{
    m_splash = std::make_unique<SplashWindow>();
    m_splash->show();
    m_login = std::make_unique<LoginDialog>();
    connect(m_login.get(), &LoginDialog::shown, m_splash.get(), &QWidget::hide);
    connect(m_login.get(), &LoginDialog::loginRequested, this, [this](const QString& user, const QString& password) {
        const LoginResult result = attemptLogin(user, password);
        if (result.outcome != LoginOutcome::LoggedIn)
            m_messages.info(result.text);
        // The refusal is recognised by its text, so that constant has to stay the one the login
        // returns. Other refusals leave the password field as it is.
        if (result.text == LoginText::wrongPassword && m_login)
            m_login->selectPassword();
    });
    connect(m_login.get(), &LoginDialog::exitRequested, this, &DeskStart::requestClose);
    // Once the login shows: the check of years of data runs beside it, never before it.
    connect(m_login.get(), &LoginDialog::shown, this, [this] {
        // A relogin shows the same dialog again; the check made at the first showing is kept and
        // no second one starts.
        if (m_fileCheck)
            return;
        m_fileCheck = std::make_unique<FileDamageCheck>(m_options.dataFolder, m_messages);
        m_fileCheck->start();
    });
    showLoginWindow();
}

void DeskStart::showLoginWindow()
{
    if (!m_login)
        return;
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

// m_mainWindowShown stays set, so by the default hook the next login finds the main window already
// shown.
void DeskStart::relogin()
{
    showLoginWindow();
    if (lockMainWindow)
        lockMainWindow();
}

bool DeskStart::requestClose()
{
    if (!confirmDeskClose(m_messages))
        return false;
    m_options.quit();
    return true;
}

// Works on a copy of loginHooks, so the wrappers of one attempt never pile up on the next. The
// wrappers read the member hooks when they run.
LoginResult DeskStart::attemptLogin(const QString& userName, const QString& password)
{
    LoginHooks hooks = loginHooks;
    if (!hooks.mainWindowShown)
        hooks.mainWindowShown = [this] { return m_mainWindowShown; };
    // The flag is set before the program's hook, so it already reads true for anything that hook
    // asks.
    hooks.showMainWindow = [this] {
        m_mainWindowShown = true;
        if (loginHooks.showMainWindow)
            loginHooks.showMainWindow();
    };
    if (!hooks.firstShowing)
        hooks.firstShowing = [this](const OperatorRow& op) {
            FirstShowingHooks steps = firstShowingHooks;
            // Hides the login window first and then runs the program's own step, which would
            // otherwise be lost by the assignment.
            steps.hideLoginWindow = [this] {
                if (m_login)
                    m_login->hide();
                if (firstShowingHooks.hideLoginWindow)
                    firstShowingHooks.hideLoginWindow();
            };
            return runFirstShowing(m_db->main(), m_db->settings(), op.roomFineRights, m_clock, steps);
        };
    hooks.applyRoomFineRights = [this](const QString& rights) {
        if (loginHooks.applyRoomFineRights)
            loginHooks.applyRoomFineRights(rights);
        ApplyRoomFineRights(RoomFineRights(rights), m_commands);
    };
    hooks.finish = [this] {
        if (loginHooks.finish)
            loginHooks.finish();
        if (m_login)
            m_login->hide();
    };
    const LoginResult result =
        logIn(m_db->main(), m_db->settings(), userName, password, m_clock, m_messages, hooks);
    // Emitted after logIn() has returned, and for a successful login only.
    if (result.outcome == LoginOutcome::LoggedIn)
        emit loggedIn();
    return result;
}

// A visible login window goes before the main window, which may be locked behind it by a relogin.
// With neither available the request does nothing.
void DeskStart::bringForward()
{
    if (m_login && m_login->isVisible()) {
        m_login->raise();
        m_login->activateWindow();
    } else if (raiseMainWindow) {
        raiseMainWindow();
    }
}
