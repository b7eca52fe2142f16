// The board's buttons, popups and double-clicks run the menu's commands by key: every key
// the board offers must name a command of the table.
#include "roomdesk/core/command_table.h"
#include "roomdesk/desk/room_board.h"

#include <gtest/gtest.h>

TEST(BoardRoutes, EveryBoardKeyIsACommand)
{
    for (const QString& key : RoomBoard::commandKeys())
        EXPECT_NE(CommandTable::find(key), nullptr) << key.toStdString();
    EXPECT_NE(CommandTable::find(BoardRoute::repairCompletion), nullptr);
}
