/*
 * Builds a QAction for the table rows that isDeskCommand() accepts and runs the command behind it.
 * Two inputs decide an action's enabled state: the grant a switch reports into m_granted and what
 * canAct() finds, joined in updateEnabled(). Whatever changes either of them, be it a grant, a
 * registered window or a new callback, has to reach updateEnabled(), directly or through
 * refresh(). On a trigger run() finds the row by its key, asks canAct() and passes(), and then
 * hands values over and opens a window, or calls a stored callback.
 */
#include "roomdesk/desk/desk_commands.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "roomdesk/core/command_table.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "schema/sql_run.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

namespace {

constexpr auto kReadInspectionSetting = R"(SELECT "使用查房功能" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";

// The commands this object runs: the table's items, but for those the board runs itself.
bool isDeskCommand(const CommandRow& row)
{
    return row.kind == CommandKind::Item && row.key && row.run != CommandRun::Board;
}

}  // namespace

DeskCommands::DeskCommands(QSqlDatabase main, DeskSession& session, WindowHost& host, MessageService& messages,
                           CommandSwitches& switches, QObject* parent)
    : QObject(parent),
      m_main(std::move(main)),
      m_session(session),
      m_host(host),
      m_messages(messages),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    for (const CommandRow& row : CommandTable::rows()) {
        if (!isDeskCommand(row))
            continue;
        const QString key = row.keyText();
        auto* action = new QAction(row.captionText(), this);
        action->setObjectName(key);
        if (row.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            // Window-wide, so that no widget of the window or binding of the desktop takes the key.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        connect(action, &QAction::triggered, this, [this, key] { run(key); });
        // Entered before updateEnabled() runs, which finds the action through this map and returns
        // early for a key it does not hold.
        m_actions[key] = action;
        if (row.position > 0) {
            // Withheld until the switch reports a grant. The callback keeps this object and the
            // table row by reference, so both must still exist whenever the switches apply rights.
            m_granted[key] = false;
            switches.add(key, [this, &row](bool granted) {
                m_granted[row.keyText()] = granted;
                updateEnabled(row);
            });
        }
        // No callback for the fee monitor, relogin or closing is set yet, so those commands start
        // disabled and wait for their setters.
        updateEnabled(row);
    }
}

DeskCommands::~DeskCommands() = default;

QAction* DeskCommands::action(const QString& key) const
{
    const auto found = m_actions.find(key);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* DeskCommands::addRouteAction(const QString& key, const QString& caption, QObject* parent)
{
    QAction* command = action(key);
    if (!command)
        return nullptr;
    auto* route = new QAction(caption, parent);
    route->setEnabled(command->isEnabled());
    connect(command, &QAction::enabledChanged, route, &QAction::setEnabled);
    connect(route, &QAction::triggered, command, &QAction::trigger);
    return route;
}

DeskCommands::Outcome DeskCommands::run(const QString& key)
{
    const CommandRow* row = CommandTable::find(key);
    // A direct caller bypasses the action, so canAct() is asked again here. m_granted is not: a
    // command withheld by its position still gets past this line, and a RightWithheld check in its
    // row is what stops it.
    if (!row || !isDeskCommand(*row) || !canAct(*row))
        return Outcome::Inert;
    if (!passes(*row))
        return Outcome::Refused;
    switch (row->run) {
    case CommandRun::OpenWindow:
        // The values go out before the window opens, so a window that reads them while opening
        // finds those of this command.
        handOver(*row);
        m_host.open(row->windowId());
        return Outcome::Opened;
    case CommandRun::FeeMonitorPass:
        m_feeMonitorPass();
        if (m_recount)
            m_recount();
        return Outcome::Ran;
    case CommandRun::Relogin:
        m_relogin();
        return Outcome::Ran;
    case CommandRun::CloseDesk:
        m_closeRequest();
        return Outcome::Ran;
    case CommandRun::OpenHomePage:
        if (!m_openUrl || !m_openUrl(homePageUrl()))
            m_messages.info(DeskCommandText::homePageFailed);
        return Outcome::Ran;
    case CommandRun::Nothing:
        return Outcome::Ran;
    case CommandRun::None:
    case CommandRun::Board:
        break;
    }
    return Outcome::Inert;
}

// An empty std::function throws when called, so a command resting on a callback can act only once
// that callback is set; run() relies on this and calls it untested.
bool DeskCommands::canAct(const CommandRow& row) const
{
    switch (row.run) {
    case CommandRun::OpenWindow:
        return m_host.isRegistered(row.windowId());
    case CommandRun::FeeMonitorPass:
        return bool(m_feeMonitorPass);
    case CommandRun::Relogin:
        return bool(m_relogin);
    case CommandRun::CloseDesk:
        return bool(m_closeRequest);
    case CommandRun::OpenHomePage:
    case CommandRun::Nothing:
        return true;
    case CommandRun::None:
    case CommandRun::Board:
        break;
    }
    return false;
}

bool DeskCommands::passes(const CommandRow& row)
{
    for (const CommandCheck& check : row.checkList()) {
        bool refused = false;
        switch (check.kind) {
        case CheckKind::NoCleanRooms:
            refused = !boardHasRows(BoardPage::Clean);
            break;
        case CheckKind::NoOccupiedRooms:
            refused = !boardHasRows(BoardPage::Occupied);
            break;
        // Either page being empty refuses: 3 occupied and 0 clean rows fail, as do 0 and 5, while
        // 3 and 5 pass.
        case CheckKind::NoOccupiedOrNoCleanRooms:
            refused = !boardHasRows(BoardPage::Occupied) || !boardHasRows(BoardPage::Clean);
            break;
        case CheckKind::NoStays:
            refused = !boardHasRows(BoardPage::Stays);
            break;
        case CheckKind::NoValidReservation:
            refused = !boardHasRows(BoardPage::Reservations);
            break;
        case CheckKind::InspectionOff: {
            const Result<QVariant> setting = queryScalar(m_main, kReadInspectionSetting, "使用查房功能");
            // A failed read ends the command as a refusal, with the database report in place of
            // the check's own text.
            if (!setting.ok()) {
                reportDatabaseFailure(m_messages, QStringLiteral("command check: inspection setting"), setting.error);
                return false;
            }
            // toInt() gives 0 for a null value or text that is no number, so those count as
            // switched off too.
            refused = setting.value.toInt() == 0;
            break;
        }
        case CheckKind::RightWithheld:
            // The rights as they stand now: a relogin or a handover may have changed them.
            refused = !RoomFineRights(m_session.roomFineRights).right(check.position);
            break;
        }
        if (refused) {
            if (check.text)
                m_messages.info(QString::fromUtf8(check.text));
            return false;
        }
    }
    return true;
}

void DeskCommands::handOver(const CommandRow& row)
{
    // The flags are bits tested one by one, so a row may carry several. Values whose bit is
    // missing keep what an earlier command left.
    if (row.handOver & CheckoutFromRoom)
        m_session.checkoutFromList = 0;
    if (row.handOver & CheckoutFromStay)
        m_session.checkoutFromList = 1;
    if (row.handOver & ReservationToCheckIn)
        m_session.reservationToCheckIn = 1;
    if (row.handOver & CurrentStay) {
        const std::optional<qint64> stay = m_board ? m_board->currentStay() : std::nullopt;
        // Stay 42 becomes "42"; with no board or no current stay, an earlier value is overwritten
        // by an empty string.
        m_handedStay = stay ? QString::number(*stay) : QString();
    }
}

bool DeskCommands::boardHasRows(BoardPage page) const
{
    return m_board && m_board->rowCount(page) > 0;
}

void DeskCommands::registerWindow(const QString& windowId, WindowHost::Factory factory)
{
    m_host.registerWindow(windowId, std::move(factory));
    refresh();
}

void DeskCommands::refresh()
{
    for (const CommandRow& row : CommandTable::rows())
        if (isDeskCommand(row))
            updateEnabled(row);
}

void DeskCommands::updateEnabled(const CommandRow& row)
{
    QAction* command = action(row.keyText());
    if (!command)
        return;
    // Position 0 needs no grant. A row with position 12 and a registered window gives false &&
    // true and stays disabled until its switch sets the entry to true.
    const bool granted = row.position == 0 || m_granted[row.keyText()];
    command->setEnabled(granted && canAct(row));
}

void DeskCommands::setFeeMonitorPass(std::function<void()> pass)
{
    m_feeMonitorPass = std::move(pass);
    refresh();
}

void DeskCommands::setRelogin(std::function<void()> relogin)
{
    m_relogin = std::move(relogin);
    refresh();
}

void DeskCommands::setCloseRequest(std::function<bool()> request)
{
    m_closeRequest = std::move(request);
    refresh();
}

void DeskCommands::auditClosed()
{
    if (m_rereadMonthViews)
        m_rereadMonthViews();
}

QUrl DeskCommands::homePageUrl()
{
    return HomePage::url();
}
