/*
 * Takes a small program from launch to a logged-in session. The caller runs begin() first and goes
 * on to showLogin() only if it returned Started, because a login attempt reads the main database
 * that begin() opens. Attempts travel from the login window's signal into attemptLogin(), which
 * shows refusals and failures itself and emits loggedIn on success. The guard's raise requests go
 * to whichever window has its turn: the login while it is visible, the main window's hook
 * afterwards.
 */
#include "roomdesk/access/module_start.h"

#include "platform/database_failure.h"
#include "platform/file_damage_check.h"
#include "platform/message_service.h"
#include "platform/plain_dialog.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_login_dialog.h"
#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"

#include <QCoreApplication>
#include <QGuiApplication>

ModuleStart::ModuleStart(const LoginPolicy& policy, Options options, const SystemClock& clock,
                         MessageService& messages, QObject* parent)
    : QObject(parent), m_policy(policy), m_options(std::move(options)), m_clock(clock), m_messages(messages)
{
    // The default box reads the title when it is called, so the policy, held by reference, must
    // outlive this object.
    if (!m_options.showPlainText)
        m_options.showPlainText = [this](const QString& text) { showPlainDialog(m_policy.title, text); };
    if (!m_options.quit)
        // exit(), not quit(): quit() would ask the hidden windows to close first.
        m_options.quit = [] { QCoreApplication::exit(0); };
    if (m_policy.guarded()) {
        m_guard = std::make_unique<SingleInstanceGuard>(
            m_options.instanceName.isEmpty() ? SingleInstanceGuard::nameFor(m_policy.program) : m_options.instanceName);
        // Connected before begin() claims the instance, so no raise request can arrive without a
        // receiver.
        connect(m_guard.get(), &SingleInstanceGuard::raiseRequested, this, &ModuleStart::bringForward);
    }
}

// Defined here, where the types that the header only forward-declares are complete, as unique_ptr
// needs to delete them.
ModuleStart::~ModuleStart() = default;

ModuleStart::Begin ModuleStart::begin()
{
    if (m_guard) {
        const SingleInstanceGuard::Claim claim = m_guard->claim();
        if (claim == SingleInstanceGuard::Claim::AlreadyRunning) {
            m_options.showPlainText(m_policy.alreadyRunning);
            m_guard->requestRaise();
            // Returns before m_db exists, so db() must not be used after this result.
            return Begin::AlreadyRunning;
        }
        // A guard that could not be set up does not stop the start; it only loses the single-copy
        // check.
        if (claim == SingleInstanceGuard::Claim::Unguarded)
            qWarning("single-instance guard not set up: %s", qPrintable(m_guard->errorText()));
    }

    // The name, not the display name, which Qt would append to every window's title.
    QCoreApplication::setApplicationName(m_policy.title);
    // The program ends through exit(), not when its last window hides: between the login
    // and the main window there may be none.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    m_db = std::make_unique<HotelDb>(m_options.dataFolder, HotelDb::uniqueTag(m_policy.program));
    const SchemaReport report = openHotelDatabases(*m_db, m_clock.now());
    if (!report.ok()) {
        // A missing main database gets its own fixed text; other failures list their errors one
        // per line.
        m_options.showPlainText(m_db->mainDatabaseMissing()
                                    ? SchemaText::mainDatabaseMissing
                                    : dataFolderFailureText(*m_db, report.errors.join(QLatin1Char('\n'))));
        return Begin::DatabaseFailed;
    }
    return Begin::Started;
}

void ModuleStart::showLogin()
{
    m_login = std::make_unique<ModuleLoginDialog>(m_policy.title);
    connect(m_login.get(), &LoginDialog::loginAsked, this,
            [this](LoginPath path, const QString& user, const QString& password) {
                attemptLogin(path, user, password);
            });
    connect(m_login.get(), &LoginDialog::exitRequested, this, &ModuleStart::exit);
    // Once the login shows: the files' quick check runs beside it, never before it.
    connect(m_login.get(), &LoginDialog::shown, this, [this] {
        // The login can be shown more than once, but the check is created only the first time.
        if (m_fileCheck)
            return;
        m_fileCheck = std::make_unique<FileDamageCheck>(m_options.dataFolder, m_messages);
        m_fileCheck->start();
    });
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

ModuleLoginResult ModuleStart::attemptLogin(LoginPath path, const QString& userName, const QString& password)
{
    const ModuleLoginResult result = ModuleLogin(m_db->main(), m_policy, m_clock).attempt(path, userName, password);
    switch (result.outcome) {
    case LoginOutcome::Refused:
        m_messages.info(result.text);
        // m_login is null when an attempt is made without showLogin().
        if (result.wrongPassword && m_login)
            m_login->selectPassword();
        break;
    case LoginOutcome::Failed:
        reportDatabaseFailure(m_messages, QStringLiteral("small-program login"), result.text);
        break;
    case LoginOutcome::LoggedIn:
        // Hidden before loggedIn is emitted, so a raise request from then on reaches the main
        // window. It is not destroyed here, because this call may be running inside the dialog's
        // own signal.
        if (m_login)
            m_login->hide();
        emit loggedIn(result.session);
        break;
    }
    return result;
}

void ModuleStart::exit()
{
    m_options.quit();
}

void ModuleStart::bringForward()
{
    // With the login hidden and no hook set, the request is dropped.
    if (m_login && m_login->isVisible()) {
        m_login->raise();
        m_login->activateWindow();
    } else if (raiseMainWindow) {
        raiseMainWindow();
    }
}
