#pragma once
// Fakes for the command tests: a board whose views are plain flags, and windows that record
// their opening.

#include "platform/window_host.h"
#include "roomdesk/core/command_table.h"
#include "roomdesk/desk/board_state.h"
#include "roomdesk/desk/desk_commands.h"

#include <QSet>
#include <QStringList>
#include <initializer_list>
#include <memory>

struct FakeBoard : BoardState {
    bool clean = false;
    bool occupied = false;
    bool stays = false;
    bool reservations = false;
    QString stay;

    static FakeBoard full()
    {
        FakeBoard board;
        board.clean = board.occupied = board.stays = board.reservations = true;
        board.stay = QStringLiteral("10001");
        return board;
    }

    bool hasCleanRooms() const override { return clean; }
    bool hasOccupiedRooms() const override { return occupied; }
    bool hasStays() const override { return stays; }
    bool hasValidReservations() const override { return reservations; }
    QString currentCleanRoom() const override { return clean ? QStringLiteral("201") : QString(); }
    QString currentOccupiedRoom() const override { return occupied ? QStringLiteral("301") : QString(); }
    QString currentStay() const override { return stay; }
    QString currentReservation() const override { return reservations ? QStringLiteral("7") : QString(); }
};

// Adds its id to `opened` when the host opens it.
class RecordedWindow : public HostedWindow {
public:
    RecordedWindow(QString id, QStringList& opened) : m_id(std::move(id)), m_opened(opened) {}

protected:
    void showLogic() override { m_opened << m_id; }
    void makeVisible() override {}
    void makeHidden() override {}
    void setBlocked(bool) override {}

private:
    QString m_id;
    QStringList& m_opened;
};

inline QSet<QString> windowIdsOfTheTable()
{
    QSet<QString> ids;
    for (const CommandRow& row : CommandTable::rows())
        if (row.run == CommandRun::OpenWindow)
            ids << row.windowId();
    return ids;
}

inline void registerRecordedWindow(DeskCommands& commands, const QString& id, QStringList& opened)
{
    commands.registerWindow(id, [id, &opened] { return std::make_unique<RecordedWindow>(id, opened); });
}

// 71 characters, as the staff rights program writes them.
inline QString rightsGranting(std::initializer_list<int> positions, bool granted = true)
{
    QString text(71, granted ? QLatin1Char('0') : QLatin1Char('1'));
    for (int position : positions)
        text[position - 1] = granted ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
inline QString allRights()
{
    return QString(71, QLatin1Char('1'));
}
inline QString allRightsBut(std::initializer_list<int> positions)
{
    return rightsGranting(positions, false);
}
