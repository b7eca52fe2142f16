/*
 * Takes hubdesk from process start to open databases. The constructor sets up the instance guard
 * and begin() does the rest in a fixed order: claim the guard, open the databases, read the
 * settings row, look for the billing file. Each failure returns early with its own result, and
 * db() may be used only after Started.
 */
#include "hubdesk/hub_start.h"

#include "hubdesk/hub_texts.h"
#include "hubdesk/setting_folder.h"
#include "platform/message_service.h"
#include "platform/plain_dialog.h"
#include "platform/program_launcher.h"
#include "platform/system_clock.h"
#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/row_reader.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// The launcher's own result is passed on, so false can also mean that an installed program did not
// start; only the missing program gets a message here.
bool startProgram(ProgramLauncher& launcher, MessageService& messages, const QString& program)
{
    if (!launcher.isInstalled(program)) {
        messages.info(HubText::notInstalled(program));
        return false;
    }
    return launcher.start(program);
}

// The folder setting goes through settingFolder, so with data folder /srv/hotel a stored "tel\"
// gives /srv/hotel/tel/bill.mdb, and an empty setting gives /srv/hotel/bill.mdb.
QString billingFilePath(const QSqlDatabase& settings, const QString& dataFolder)
{
    struct Billing {
        bool called = false;
        QString folder;
    };
    const auto read = readFirstRow(runSql(settings, HubStartSql::kReadBilling), [](RowReader& row) {
        return Billing{row.integer("是否调用计费系统") == 1, row.text("计费系统路径")};
    });
    // A failed read, a settings table without rows and a flag other than 1 all count as no billing
    // system.
    if (!read.ok() || !read.value || !read.value->called)
        return {};
    return QDir(settingFolder(read.value->folder, dataFolder)).filePath(QStringLiteral("bill.mdb"));
}

HubStart::HubStart(Options options, const SystemClock& clock, MessageService& messages, ProgramLauncher& launcher,
                   QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock), m_messages(messages), m_launcher(launcher)
{
    if (!m_options.showPlainText)
        m_options.showPlainText = [](const QString& text) { showPlainDialog(HubText::title, text); };
    m_guard = std::make_unique<SingleInstanceGuard>(m_options.instanceName.isEmpty()
                                                        ? SingleInstanceGuard::nameFor(QStringLiteral("hubdesk"))
                                                        : m_options.instanceName);
    // raiseMainWindow is looked up at each signal. It is empty until the window exists, and a
    // request arriving before then is dropped.
    connect(m_guard.get(), &SingleInstanceGuard::raiseRequested, this, [this] {
        if (raiseMainWindow)
            raiseMainWindow();
    });
}

HubStart::~HubStart() = default;

HubStart::Begin HubStart::begin()
{
    // The claim comes before the databases are touched, so a second copy leaves without opening
    // them.
    const SingleInstanceGuard::Claim claim = m_guard->claim();
    if (claim == SingleInstanceGuard::Claim::AlreadyRunning) {
        m_options.showPlainText(HubText::alreadyRunning);
        // Sent only after the refusal text has returned control.
        m_guard->requestRaise();
        return Begin::AlreadyRunning;
    }
    // A guard that could not be set up does not stop the start; hubdesk goes on without it.
    if (claim == SingleInstanceGuard::Claim::Unguarded)
        qWarning("single-instance guard not set up: %s", qPrintable(m_guard->errorText()));

    QCoreApplication::setApplicationName(HubText::title);
    m_db = std::make_unique<HotelDb>(m_options.dataFolder, HotelDb::uniqueTag(QStringLiteral("hubdesk")));
    const SchemaReport report = openHotelDatabases(*m_db, m_clock.now());
    // The column's value is not used. The query runs only when opening succeeded, to prove that
    // the settings row's table can be read.
    const QString error = report.ok() ? queryScalar(m_db->settings(), HubStartSql::kReadImport, "导入数据库").error
                                      : report.errors.join(QLatin1Char('\n'));
    if (!error.isEmpty()) {
        qWarning("hubdesk: settings unreadable: %s", qPrintable(error));
        m_messages.info(withDataFolderFailureCause(*m_db, HubText::settingsUnreadable, error));
        // The outcome does not change the result: DatabaseFailed is returned whether or not the
        // tool started.
        startProgram(m_launcher, m_messages, QStringLiteral("dbdesk"));
        return Begin::DatabaseFailed;
    }
    checkBillingFile();
    return Begin::Started;
}

void HubStart::checkBillingFile()
{
    // A missing file only brings a message; begin() still returns Started.
    const QString path = billingFilePath(m_db->settings(), m_options.dataFolder);
    if (!path.isEmpty() && !QFile::exists(path))
        m_messages.info(HubText::billingFileMissing(path));
}
