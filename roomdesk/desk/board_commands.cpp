/*
 * Carries out the room board's buttons on the shared views and the database. A state change writes
 * one room's state, then runs the recount, which rereads the views, stores the room-state counts
 * and signals the other windows; the map's build and refresh reread all rooms and write the counts
 * themselves. The openers test for a suitable room before they ask the host for a window, and
 * database failures reach the operator through one reporting method. The views, host, clock and
 * message service are held by reference and have to outlive the object.
 */
#include "roomdesk/desk/board_commands.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/print_output.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "platform/window_host.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/printed_room_map.h"
#include "roomdesk/desk/room_map.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

#include <QtDebug>

namespace {

constexpr auto kSetLongDistance = R"(UPDATE "kfztk" SET "长途开通" = ? WHERE "客房号" = ?)";

}  // namespace

QString cleaningModeText(CleaningMode mode)
{
    return mode == CleaningMode::CurrentRoom ? QStringLiteral("1") : QStringLiteral("2");
}

bool isRoomSearchText(const QString& text)
{
    // Measured in GBK, where a digit takes one byte and a Chinese character two: "1203" and "贵宾"
    // both give 4, while "120" gives 3 and does not search yet.
    return gbkByteLength(text) == 4;
}

BoardCommands::BoardCommands(QSqlDatabase main, BoardViews& views, WindowHost& host, const SystemClock& clock,
                             MessageService& messages, QObject* parent)
    : QObject(parent), m_main(std::move(main)), m_views(views), m_host(host), m_clock(clock), m_messages(messages)
{
}

void BoardCommands::showFailure(const QString& error)
{
    reportDatabaseFailure(m_messages, QStringLiteral("board command"), error);
}

void BoardCommands::writeCounts(CountWrite mode)
{
    reportCounts(writeRoomStateCounts(m_main, mode));
}

void BoardCommands::reportCounts(const RoomStateCountResult& written)
{
    if (!written.ok()) {
        showFailure(written.error);
        return;
    }
    // Reached also when the write changed no row: listeners get the counts after a successful call
    // either way.
    emit roomStateCountsWritten(written.counts);
}

void BoardCommands::recountRoomStates()
{
    // A failed reread is shown but does not end the recount, since the room counts may still be
    // available.
    if (const QString error = m_views.rereadAll(); !error.isEmpty())
        showFailure(error);
    // The counts of the views' own read of the rooms; counted apart only when that read failed.
    if (const std::optional<RoomStateCounts>& counts = m_views.roomStateCounts()) {
        const RoomStateCountResult written = writeRoomStateCounts(m_main, *counts, CountWrite::ChangedRows);
        // The views hear of the write only if it touched a row, and before the signal sent by
        // reportCounts reaches other windows.
        if (written.ok() && written.rowsWritten > 0)
            m_views.takeInCountWrite();
        reportCounts(written);
    } else
        writeCounts(CountWrite::ChangedRows);
    // Sent after failures too, so the windows following the board are told in any case.
    emit roomStatesRecounted();
}

void BoardCommands::showStateChange(const StateChangeResult& result)
{
    // Any other outcome stays silent here; the recount that follows brings the pages up to date.
    if (result.outcome == StateChangeOutcome::ChangedElsewhere)
        m_messages.info(RoomStateText::changed);
    else if (result.outcome == StateChangeOutcome::Failed)
        showFailure(result.error);
}

void BoardCommands::toCleaning()
{
    if (const QString room = m_views.currentRoom(BoardPage::Clean); !room.isEmpty())
        showStateChange(sendRoomToCleaning(m_main, room));
    // Runs after a refused change as well, which is just when the page shows an outdated state.
    recountRoomStates();
}

void BoardCommands::toRepair(BoardPage page)
{
    // Told after the repair's transaction has ended.
    if (const QString room = m_views.currentRoom(page); !room.isEmpty())
        showStateChange(sendRoomToRepair(m_main, room, BoardViews::pageState(page), m_clock.now()));
    recountRoomStates();
}

void BoardCommands::openRoomCleaning(CleaningMode mode)
{
    if (m_views.rowCount(BoardPage::Cleaning) == 0) {
        m_messages.info(BoardText::noCleaningRooms);
        return;
    }
    // The mode has to reach the window before it opens. If the host's window lacks the receiver
    // interface the cast gives null, and the window is opened without a mode.
    if (auto* receiver = dynamic_cast<CleaningModeReceiver*>(m_host.window(BoardWindow::roomCleaning)))
        receiver->setCleaningMode(mode);
    m_host.open(BoardWindow::roomCleaning);
}

void BoardCommands::openRepairCompletion()
{
    if (m_views.rowCount(BoardPage::Repair) == 0) {
        m_messages.info(BoardText::noRepairRooms);
        return;
    }
    // Tested here too: a double click on a repair room is never disabled.
    if (!right(kRepairRightPosition)) {
        m_messages.info(BoardText::noRepairRight);
        return;
    }
    m_host.open(BoardWindow::repairCompletion);
}

void BoardCommands::openOccupiedRoomCleaning()
{
    if (m_views.rowCount(BoardPage::Occupied) == 0) {
        m_messages.info(BoardText::noOccupiedRooms);
        return;
    }
    m_host.open(BoardWindow::occupiedRoomCleaning);
}

void BoardCommands::switchLongDistance(bool on)
{
    const QString room = m_views.currentRoom(BoardPage::Occupied);
    if (room.isEmpty())
        return;
    SqlResult update = runSql(m_main, kSetLongDistance, {on ? Mark::yes : Mark::no, room});
    if (!update.ok())
        showFailure(update.error);
}

bool BoardCommands::search(BoardPage page, const QString& text)
{
    if (!BoardViews::isRoomPage(page) || !isRoomSearchText(text))
        return false;
    BoardView& view = m_views.rooms(page);
    const int row = view.locate(QStringLiteral("客房代码"), text);
    // A negative row means no match and leaves the selection where it was.
    if (row >= 0)
        view.setCurrentRow(row);
    return true;
}

void BoardCommands::followOccupiedRoom()
{
    const std::optional<qint64> stay = m_views.currentOccupiedRoomStay();
    if (!stay)
        return;
    BoardView& stays = m_views.stays();
    // The stay may be missing from the stay page's rows; that page's selection is then left alone.
    const int row = stays.locate(QStringLiteral("业务单编号"), QVariant(*stay));
    if (row >= 0)
        stays.setCurrentRow(row);
}

void BoardCommands::followStay()
{
    // With no stays listed there is no current row to take a room from.
    if (m_views.rowCount(BoardPage::Stays) == 0)
        return;
    const QString room = m_views.currentStayRoom();
    if (room.isEmpty())
        return;
    BoardView& occupied = m_views.rooms(BoardPage::Occupied);
    const int row = occupied.locate(QStringLiteral("客房号"), room);
    if (row >= 0)
        occupied.setCurrentRow(row);
}

void BoardCommands::showMonth(const QString& key)
{
    if (const QString error = m_views.showMonth(key); !error.isEmpty())
        showFailure(error);
}

void BoardCommands::buildRoomMap(RoomMapTiles& tiles)
{
    // On a failed read the tiles and the stored counts are both left as they were.
    if (const QString error = m_views.allRooms().reread(); !error.isEmpty()) {
        showFailure(error);
        return;
    }
    tiles.build(roomMapRooms(m_views.allRooms()));
    writeCounts(CountWrite::AllRows);
}

void BoardCommands::refreshRoomMap(RoomMapTiles& tiles)
{
    if (const QString error = m_views.allRooms().reread(); !error.isEmpty()) {
        showFailure(error);
        return;
    }
    tiles.refresh(roomMapRooms(m_views.allRooms()));
    writeCounts(CountWrite::AllRows);
}

void BoardCommands::printRoomMap(PrintOutput& output)
{
    // Nothing is counted or reread for the print: the counts come from the table, and if they
    // cannot be read nothing is printed.
    const RoomStateCountResult stored = readRoomStateCounts(m_main);
    if (!stored.ok()) {
        showFailure(stored.error);
        return;
    }
    const PrintedRoomMap map{DateTimeText::format(m_clock.now()), stored.counts, roomMapRooms(m_views.allRooms())};
    const QString error = output.print(printedRoomMapJob(map));
    // Called before the error is looked at, so it runs even when the print failed.
    output.reportSavedPdfs();
    if (!error.isEmpty()) {
        // The detailed error goes to the log; the operator sees a fixed text.
        qWarning() << "room map print:" << error;
        m_messages.info(kSlipPrintFailureText);
    }
}
