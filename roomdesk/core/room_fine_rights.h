#pragma once
// An operator's fine rights at the front desk: a text of '0' and '1', one character per
// position counted from 1. Only '1' grants; a blank, '0', any other character or a
// position beyond the end of the text withholds. The desk reads positions 1 to 70.

#include <QString>
#include <functional>
#include <map>
#include <vector>

class RoomFineRights {
public:
    static constexpr int kPositions = 70;

    RoomFineRights() = default;
    explicit RoomFineRights(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    bool right(int position) const;

private:
    QString m_text;
};

// The levels that may confirm a protected entry and manage the message board.
bool isManagerLevel(const QString& level);

// The desk's commands, each under its command key, as the windows register them: several
// controls (menu item, quick button, popup item) may share a key.
class CommandSwitches {
public:
    using Switch = std::function<void(bool enabled)>;

    void add(const QString& commandKey, Switch setEnabled);
    bool has(const QString& commandKey) const { return m_switches.count(commandKey) > 0; }
    // Every control under the key; nothing when none is registered.
    void setEnabled(const QString& commandKey, bool enabled) const;

private:
    std::map<QString, std::vector<Switch>> m_switches;
};

// Enables each registered command whose position is granted and disables the others,
// positions 1 to 70 in order. Touches nothing else: commands that no position drives keep
// their state.
void ApplyRoomFineRights(const RoomFineRights& rights, const CommandSwitches& commands);
