/*
 * Checks how a text of grant characters becomes commands switched on or off. RoomFineRights
 * answers for one position of the text, RightsMap ties positions to command keys, and
 * ApplyRoomFineRights joins the two by calling the function registered for a key. FakeControls
 * records the last value each function received, so a test can tell a command switched off from
 * one never touched. The expected sets come from the same map through keysAt, while the RightsMap
 * test pins a few keys to fixed positions.
 */
#include "roomdesk/core/rights_map.h"
#include "roomdesk/core/room_fine_rights.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

TEST(RoomFineRights, OnlyAOneWithinTheFirstSeventyGrants)
{
    struct Case {
        QString text;
        int position;
        bool granted;
    };
    // One character longer than the part that is read, so the cases at 70 and 71 stand on either
    // side of the limit.
    const QString all71(71, QLatin1Char('1'));
    // Positions count from 1: in "x1" position 1 is the x and is refused, position 2 is the 1 and
    // is granted. Position 0 and a position past the end answer false.
    const Case cases[] = {
        {QStringLiteral("1"), 1, true},
        {QStringLiteral("0"), 1, false},
        {QStringLiteral(" "), 1, false},
        {QStringLiteral("x1"), 1, false},
        {QStringLiteral("x1"), 2, true},
        {QStringLiteral("1"), 2, false},   // beyond a short text
        {QString(), 1, false},
        {all71, 70, true},
        {all71, 71, false},                // never read by the desk
        {all71, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoomFineRights(c.text).right(c.position), c.granted)
            << c.text.toStdString() << " @" << c.position;
}

TEST(RoomFineRights, ManagerLevelIsExactlyTheTwoAdministratorLevels)
{
    EXPECT_TRUE(isManagerLevel(QStringLiteral("管理员")));
    EXPECT_TRUE(isManagerLevel(QStringLiteral("系统管理员")));
    // The last entry is the manager's level with a blank after it: the comparison is exact and
    // trims nothing.
    for (const char* level : {"操作员", "服务员", "无权限", "", "管理员 "})
        EXPECT_FALSE(isManagerLevel(QString::fromUtf8(level))) << level;
}

TEST(RightsMap, EveryPositionButFiftyAndFiftyOneDrivesDistinctCommands)
{
    std::set<QString> keys;
    int previous = 0;
    for (const RightsMapEntry& entry : RightsMap::entries()) {
        // Positions may repeat, since one position can drive several commands, but the table must
        // not step back to a lower one.
        EXPECT_GE(entry.position, previous);
        previous = entry.position;
        // insert() reports false in second for a key already in the set, which catches a command
        // listed under two positions.
        EXPECT_TRUE(keys.insert(QString::fromLatin1(entry.commandKey)).second) << entry.commandKey;
    }
    // Comparing the two conditions checks both ways: 50 and 51 must drive nothing, and each other
    // position must drive at least one command.
    for (int position = 1; position <= RoomFineRights::kPositions; ++position)
        EXPECT_EQ(RightsMap::commandsAt(position).isEmpty(), position == 50 || position == 51) << position;
    EXPECT_EQ(RightsMap::positionOf(QStringLiteral("CheckInFromReservation")), 57);
    EXPECT_EQ(RightsMap::positionOf(QStringLiteral("OperationLogMenu")), 48);
    EXPECT_EQ(RightsMap::positionOf(QStringLiteral("CheckOutFromStayList")), 2);
    // 0 means that no position drives the command.
    EXPECT_EQ(RightsMap::positionOf(QStringLiteral("Relogin")), 0);
}

namespace {

// Every command of the table registered as a fake control, plus one that no position drives.
class FakeControls {
public:
    FakeControls()
    {
        for (const RightsMapEntry& entry : RightsMap::entries())
            add(QString::fromLatin1(entry.commandKey));
        add(QStringLiteral("Relogin"));
    }
    void add(const QString& key)
    {
        // No value yet means never switched, which must stay distinct from switched off.
        enabled[key] = std::nullopt;
        // The function keeps a pointer to this object, so a FakeControls has to stay where it was
        // built for as long as its commands are used.
        commands.add(key, [this, key](bool on) { enabled[key] = on; });
    }
    std::set<QString> enabledKeys() const
    {
        std::set<QString> keys;
        // A command never switched counts as not enabled here; tests that care about the
        // difference look at the optional itself.
        for (const auto& [key, on] : enabled)
            if (on.value_or(false))
                keys.insert(key);
        return keys;
    }

    CommandSwitches commands;
    std::map<QString, std::optional<bool>> enabled;
};

// Gathers the commands of several positions into one set, so their order in the map does not
// matter to a comparison.
std::set<QString> keysAt(std::initializer_list<int> positions)
{
    std::set<QString> keys;
    for (int position : positions)
        for (const QString& key : RightsMap::commandsAt(position))
            keys.insert(key);
    return keys;
}

// Builds a text of zeros with a 1 at each given position. Positions count from 1 and must lie
// within the length: position 48 is written at index 47.
QString grantOnly(std::initializer_list<int> positions, int length = 71)
{
    QString text(length, QLatin1Char('0'));
    for (int position : positions)
        text[position - 1] = QLatin1Char('1');
    return text;
}

}  // namespace

TEST(ApplyRoomFineRights, EnablesExactlyTheGrantedCommands)
{
    std::set<QString> everyCommand;
    for (const RightsMapEntry& entry : RightsMap::entries())
        everyCommand.insert(QString::fromLatin1(entry.commandKey));
    QString blankAt60(70, QLatin1Char('1'));
    // Index 59 is position 60. The blank there must take away FeeSummaryWindow and nothing else,
    // though position 66 is still granted.
    blankAt60[59] = QLatin1Char(' ');
    std::set<QString> allButFeeSummary = everyCommand;
    allButFeeSummary.erase(QStringLiteral("FeeSummaryWindow"));

    struct Case {
        const char* name;
        QString rights;
        std::set<QString> enabled;
    };
    const Case cases[] = {
        {"all granted", QString(71, QLatin1Char('1')), everyCommand},
        {"check-in only", grantOnly({1}, 70), keysAt({1})},
        {"short text", QStringLiteral("11"), keysAt({1, 2})},
        {"empty text", QString(), {}},
        {"blank at 60, 66 granted", blankAt60, allButFeeSummary},
        {"the two unused positions", grantOnly({50, 51}), {}},
    };
    for (const Case& c : cases) {
        // New controls for each case, so that no switch from the case before is left over.
        FakeControls controls;
        ApplyRoomFineRights(RoomFineRights(c.rights), controls.commands);
        EXPECT_EQ(controls.enabledKeys(), c.enabled) << c.name;
        // Each command of the map must have been switched, the refused ones to off; Relogin, which
        // no position drives, must not have been touched.
        for (const RightsMapEntry& entry : RightsMap::entries())
            EXPECT_TRUE(controls.enabled[QString::fromLatin1(entry.commandKey)].has_value()) << c.name;
        EXPECT_FALSE(controls.enabled[QStringLiteral("Relogin")].has_value()) << c.name;
    }
}

TEST(ApplyRoomFineRights, ANewOperatorsRightsReplaceThePrevious)
{
    FakeControls controls;
    ApplyRoomFineRights(RoomFineRights(grantOnly({1, 48})), controls.commands);
    // The second text refuses 1 and 48, which the first had granted, so applying it has to switch
    // those commands off as well as switch 2 and 66 on.
    ApplyRoomFineRights(RoomFineRights(grantOnly({2, 66})), controls.commands);
    EXPECT_EQ(controls.enabledKeys(), keysAt({2, 66}));
    EXPECT_FALSE(*controls.enabled[QStringLiteral("OperationLogMenu")]);
}
