/*
 * Checks the lookups of signing units in the database and the handover of the desk to the next
 * shift's operator. The first group reads rows that its fixture inserts. The second uses real
 * commands and switches, so a change of rights is seen in the enabled state of actions and a
 * reminder in the list of opened windows.
 */
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/shift_operator_switch.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/desk/desk_command_fakes.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QAction>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class SigningUnitsTest : public ::testing::Test {
protected:
    SigningUnitsTest()
    {
        // Table order differs from name order; two units share a code.
        const char* const units[][4] = {
            {"东方公司", "DFG", "90", "集团总部"},
            {"南方公司", "NF1", "85", ""},
            {"O'Neil商行", "A'B", "80", "东方公司"},
            {"西方公司", "DFG", "70", ""},
        };
        // The values are bound, not pasted into the statement, so the quotes in the third unit's
        // name and code are stored as they are.
        for (const auto& unit : units)
            execOrFail(hotel.main(),
                       QStringLiteral(R"(INSERT INTO "qddw" ("签单单位名称", "代码", "折扣率", "上级单位") VALUES (?, ?, ?, ?))"),
                       {QString::fromUtf8(unit[0]), QString::fromUtf8(unit[1]), QString::fromUtf8(unit[2]).toDouble(),
                        QString::fromUtf8(unit[3])});
    }
    HotelFixture hotel;
};

TEST_F(SigningUnitsTest, NamesInTableOrder)
{
    const Result<QStringList> list = readSigningUnitNames(hotel.main());
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    EXPECT_EQ(list.value, QStringList({"东方公司", "南方公司", "O'Neil商行", "西方公司"}));
}

TEST_F(SigningUnitsTest, AThreeCharacterCodeNamesTheFirstUnitWithExactlyThatCode)
{
    // A null name means that no unit may be found. The misses cover other letter case, a shorter
    // code, and the right code with a blank after it.
    const std::pair<const char*, const char*> cases[] = {
        {"DFG", "东方公司"},  // the first of the two
        {"A'B", "O'Neil商行"},
        {"NF1", "南方公司"},
        {"dfg", nullptr},  // exact
        {"DF", nullptr},
        {"DFG ", nullptr},
        {"XYZ", nullptr},
    };
    for (const auto& [typed, name] : cases) {
        const auto unit = signingUnitByCode(hotel.main(), QString::fromUtf8(typed));
        // A code that matches nothing is still a successful read with an empty value; an error is
        // kept for a failed query.
        ASSERT_TRUE(unit.ok()) << typed;
        EXPECT_EQ(unit.value.has_value(), name != nullptr) << typed;
        // fromUtf8 of a null pointer gives a null string, equal to QString(), so one comparison
        // serves both hits and misses.
        EXPECT_EQ(unit.value ? unit.value->name : QString(), QString::fromUtf8(name)) << typed;
    }
}

TEST_F(SigningUnitsTest, ANameGivesItsDiscountAndParent)
{
    // The quote in the name must reach the query as data; it would end a pasted text literal
    // early.
    const auto quoted = signingUnitByName(hotel.main(), QStringLiteral("O'Neil商行"));
    ASSERT_TRUE(quoted.value.has_value());
    EXPECT_DOUBLE_EQ(quoted.value->discountRate, 80);
    EXPECT_EQ(quoted.value->parentUnit, QStringLiteral("东方公司"));
    EXPECT_EQ(signingUnitByName(hotel.main(), QStringLiteral("南方公司")).value.value_or(SigningUnit()).discountRate, 85);
    // The start of a name is not enough: the match is on the whole name.
    EXPECT_FALSE(signingUnitByName(hotel.main(), QStringLiteral("南方")).value.has_value());

    // With the table gone the query itself fails, which must be told apart from "no such unit".
    // Nothing after this point can read the units.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TABLE "qddw")"));
    EXPECT_FALSE(signingUnitByName(hotel.main(), QStringLiteral("南方公司")).ok());
    EXPECT_FALSE(readSigningUnitNames(hotel.main()).ok());
}

// The session starts with right 1 alone and the next operator has right 2 alone. The two
// registered commands must therefore swap states, which shows that old rights are taken away as
// well as new ones given.
class ShiftOperatorSwitchTest : public ::testing::Test {
protected:
    ShiftOperatorSwitchTest()
    {
        addOperator(hotel.main(), QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("1"),
                    QStringLiteral("操作员"), rightsGranting({2}));
        for (const char* id : {"CheckInWindow", "CheckOutWindow"})
            registerRecordedWindow(commands, QLatin1String(id), opened);
        session.setOperator(QStringLiteral("张三"), QStringLiteral("管理员"));
        session.roomFineRights = rightsGranting({1});
        ApplyRoomFineRights(RoomFineRights(session.roomFineRights), switches);
    }
    bool enabled(const char* key) const { return commands.action(QLatin1String(key))->isEnabled(); }

    HotelFixture hotel;
    DeskSession session;
    WindowHost host{session.mainWindow()};
    RecordingMessageService messages;
    CommandSwitches switches;
    DeskCommands commands{hotel.main(), session, host, messages, switches};
    QStringList opened;
};

TEST_F(ShiftOperatorSwitchTest, TheNextOperatorsRightsAndCaptionsTakeOverThenTheReminderShows)
{
    ASSERT_TRUE(enabled("CheckInWindow"));
    // Counted before the switch, as a change of shift must add no row to the login log.
    const int logins = loginLogRows(hotel.main());
    const OperatorRow wang{QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("操作员"), rightsGranting({2})};

    // The callback runs between the rights and the captions.
    QString captionAtCallback;
    // Starts as true so that a callback that never ran would fail the check below.
    bool rightsAtCallback = true;
    switchShiftOperator(wang, session, switches, host, [&] {
        captionAtCallback = session.operatorCaption();
        rightsAtCallback = enabled("CheckInWindow");
    });
    // The caption is the name with four blanks after it. At the callback it still names the
    // operator who leaves, though that operator's right is already gone.
    EXPECT_EQ(captionAtCallback, QStringLiteral("张三    "));
    EXPECT_FALSE(rightsAtCallback);
    EXPECT_EQ(session.roomFineRights, rightsGranting({2}));
    EXPECT_FALSE(enabled("CheckInWindow"));
    EXPECT_TRUE(enabled("CheckOutWindow"));
    EXPECT_EQ(session.operatorCaption(), QStringLiteral("王五    "));
    EXPECT_EQ(session.operatorLevel(), QStringLiteral("操作员"));
    EXPECT_TRUE(opened.isEmpty()) << "no reminder window registered";
    EXPECT_EQ(loginLogRows(hotel.main()), logins);

    // With the reminder registered, it opens from the main window.
    registerRecordedWindow(commands, QStringLiteral("ReservationReminderWindow"), opened);
    // Called without a callback this time, which is optional.
    switchShiftOperator(wang, session, switches, host);
    EXPECT_EQ(opened, QStringList{"ReservationReminderWindow"});
    // The main window is disabled while the reminder is open, as for a window opened by a command.
    EXPECT_FALSE(session.mainWindow().isEnabled());
}

}  // namespace
