#pragma once
// Fakes for the command tests: a board with a row in each view the commands check, and
// windows that record their opening.

#include "platform/window_host.h"
#include "roomdesk/core/command_table.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/support/fake_board_selection.h"

#include <QSet>
#include <QStringList>
#include <initializer_list>
#include <memory>

// A board whose four views the commands check hold a row each, with a current stay.
inline FakeBoardSelection fullBoard()
{
    FakeBoardSelection board;
    for (BoardPage page : {BoardPage::Clean, BoardPage::Occupied, BoardPage::Stays, BoardPage::Reservations})
        board.rows[page] = 1;
    board.stay = 10001;
    return board;
}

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
