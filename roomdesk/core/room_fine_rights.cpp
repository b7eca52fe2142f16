/*
 * Turns the rights text into enabled or disabled controls: the rights map is walked, each entry's
 * position is read from the text, and the answer goes to the switches registered under its key.
 * Switches must be added before the rights are applied; one added later is not touched until the
 * next run.
 */
#include "roomdesk/core/room_fine_rights.h"

#include "roomdesk/core/rights_map.h"
#include "schema/vocabulary.h"

bool RoomFineRights::right(int position) const
{
    // Positions count from 1 and the text from 0: "101" grants 1 and 3 and withholds 2 and 4.
    if (position < 1 || position > kPositions || position > m_text.size())
        return false;
    return m_text.at(position - 1) == QLatin1Char('1');
}

bool isManagerLevel(const QString& level)
{
    return level == OperatorLevel::manager || level == OperatorLevel::systemAdministrator;
}

void CommandSwitches::add(const QString& commandKey, Switch setEnabled)
{
    m_switches[commandKey].push_back(std::move(setEnabled));
}

void CommandSwitches::setEnabled(const QString& commandKey, bool enabled) const
{
    const auto found = m_switches.find(commandKey);
    if (found == m_switches.end())
        return;
    for (const Switch& setEnabled : found->second)
        setEnabled(enabled);
}

void ApplyRoomFineRights(const RoomFineRights& rights, const CommandSwitches& commands)
{
    // Entries ascend by position, so if a key stood at two positions, the higher one would decide.
    for (const RightsMapEntry& entry : RightsMap::entries())
        commands.setEnabled(QString::fromLatin1(entry.commandKey), rights.right(entry.position));
}
