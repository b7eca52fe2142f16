// The front desk's window registrations against the command table: every window a command
// opens is registered or on the list of windows not built yet, and everything registered is
// a window of the table or one that only other windows or the board open. Each registration
// makes the class it is registered under.

#include "platform/hosted_widget.h"
#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkout/checkout_windows.h"
#include "roomdesk/core/window_ids.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/desk_windows.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "roomdesk/reports/reports_windows.h"
#include "roomdesk/settings/settings_windows.h"
#include "tests/roomdesk/desk/desk_command_fakes.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The windows the command table names that no folder registers yet; each leaves this list
// when its folder registers it.
const QSet<QString> kNotBuiltYet = {};

// Windows that no command of the table opens: other windows open them, or the board's own
// openers do.
const QSet<QString> kOpenedByOtherWindows = {
    QStringLiteral("AvailabilitySearchWindow"),    // the reservation window
    QStringLiteral("DamageEntryWindow"),           // the damage room picker, the check-out
    QStringLiteral("GoodsOrderWindow"),            // the room-order picker, the check-out
    QStringLiteral("ServiceOrderWindow"),          // the room-order picker, the check-out
    QStringLiteral("PermissionConfirmDialog"),     // the cleaning records
    QStringLiteral("RoomCleaningWindow"),          // the board's cleaning page
    QStringLiteral("OccupiedRoomCleaningWindow"),  // the board's occupied page
    QStringLiteral("RepairCompletionWindow"),      // the board's repair page
};

class WindowRegistrationTest : public ::testing::Test {
protected:
    WindowRegistrationTest()
    {
        // As the program does, one call per folder.
        registerDeskWindows(commands, desk.services);
        registerSettingsWindows(commands, desk.services);
        registerCheckinWindows(commands, desk.services);
        registerCheckoutWindows(commands, desk.services);
        registerInhouseWindows(commands, desk.services);
        registerCashWindows(commands, desk.services);
        registerReportsWindows(commands, desk.services);
    }

    QSet<QString> registered() const
    {
        const QStringList keys = desk.host.keys();
        return {keys.begin(), keys.end()};
    }

    // The class a registered window was made of.
    static QString classOf(HostedWindow& window)
    {
        if (auto* widget = dynamic_cast<HostedWidget*>(&window))
            return QString::fromLatin1(widget->widget().metaObject()->className());
        if (auto* object = dynamic_cast<QObject*>(&window))
            return QString::fromLatin1(object->metaObject()->className());
        return {};
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock;
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

TEST_F(WindowRegistrationTest, EveryWindowOfTheTableIsRegisteredOrNotBuiltYet)
{
    const QSet<QString> table = windowIdsOfTheTable();
    const QSet<QString> built = registered();
    for (const QString& id : table)
        EXPECT_TRUE(built.contains(id) || kNotBuiltYet.contains(id)) << id.toStdString();
    for (const QString& id : kNotBuiltYet) {
        EXPECT_TRUE(table.contains(id)) << id.toStdString() << " is no window of the table";
        EXPECT_FALSE(built.contains(id)) << id.toStdString() << " is built: take it off the list";
    }
}

TEST_F(WindowRegistrationTest, EveryRegisteredWindowIsOfTheTableOrOpenedByAnotherWindow)
{
    const QSet<QString> table = windowIdsOfTheTable();
    for (const QString& id : registered())
        EXPECT_TRUE(table.contains(id) || kOpenedByOtherWindows.contains(id)) << id.toStdString();
    for (const QString& id : kOpenedByOtherWindows)
        EXPECT_FALSE(table.contains(id)) << id.toStdString() << " is opened by a command";
}

TEST_F(WindowRegistrationTest, EachRegistrationMakesTheClassItIsRegisteredUnder)
{
    const QStringList keys = desk.host.keys();
    ASSERT_FALSE(keys.isEmpty());
    for (const QString& id : keys) {
        HostedWindow* window = desk.host.window(id);
        ASSERT_NE(window, nullptr) << id.toStdString();
        EXPECT_EQ(classOf(*window), id);
    }
}

TEST_F(WindowRegistrationTest, EveryWindowOpenedAcrossFoldersByIdIsRegisteredOrNotBuiltYet)
{
    const QSet<QString> built = registered();
    const QStringList ids = crossFolderWindowIds();
    ASSERT_FALSE(ids.isEmpty());
    for (const QString& id : ids)
        EXPECT_TRUE(built.contains(id) || kNotBuiltYet.contains(id)) << id.toStdString();
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << "one constant per id";
}
