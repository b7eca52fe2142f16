/*
 * Derives a list of positions and command keys from the command table at first use, then answers
 * look-ups in both directions by walking it. Table rows without a key or a position above 0 are
 * left out, so positionOf gives 0 for them just as for an unknown key.
 */
#include "roomdesk/core/rights_map.h"

#include "roomdesk/core/command_table.h"

#include <algorithm>
#include <vector>

namespace {

const std::vector<RightsMapEntry>& table()
{
    // Entries keep pointers to the key text, not copies, so the command table's keys must stay
    // alive as long as this list.
    static const std::vector<RightsMapEntry> entries = [] {
        std::vector<RightsMapEntry> made;
        for (const CommandRow& row : CommandTable::rows())
            if (row.position > 0 && row.key)
                made.push_back({row.position, row.key});
        // A stable sort keeps commands that share a position in table order.
        std::stable_sort(made.begin(), made.end(),
                         [](const RightsMapEntry& a, const RightsMapEntry& b) { return a.position < b.position; });
        return made;
    }();
    return entries;
}

}  // namespace

namespace RightsMap {

std::span<const RightsMapEntry> entries()
{
    return table();
}

int positionOf(const QString& commandKey)
{
    for (const RightsMapEntry& entry : table())
        if (commandKey == QLatin1String(entry.commandKey))
            return entry.position;
    return 0;
}

QStringList commandsAt(int position)
{
    QStringList keys;
    for (const RightsMapEntry& entry : table())
        if (entry.position == position)
            keys << QString::fromLatin1(entry.commandKey);
    return keys;
}

}  // namespace RightsMap
