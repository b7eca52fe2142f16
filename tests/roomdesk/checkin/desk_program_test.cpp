// The program's own wiring, as roomdesk/main.cpp makes it: the desk built on a started data
// folder, each folder's windows registered, a login; then the menu opens the registered
// windows on the real board.

#include "roomdesk/access/login_dialog.h"
#include "roomdesk/checkin/check_in_window.h"
#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkin/room_picker.h"
#include "roomdesk/desk/desk_program.h"
#include "roomdesk/desk/desk_start.h"
#include "roomdesk/desk/desk_windows.h"
#include "roomdesk/settings/interface_settings.h"
#include "roomdesk/settings/settings_windows.h"
#include "schema/database.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

// Steps run in the order the program needs them: hotel folder, start, tables and settings, desk,
// window registration, login, and only then the commands. A failed early step stops the test,
// because every later one would work on a desk that is not ready.
TEST(DeskProgram, AfterTheLoginTheMenuOpensTheRegisteredWindowsOnTheBoard)
{
    HotelFixture hotel;  // only the tool makes a hotel; the start opens it
    FakeSystemClock clock(QStringLiteral("2024-03-01 14:00:00"));
    RecordingMessageService messages;
    // An Id128 text is 32 hex digits without braces or dashes, so each run gets "hotel-test-" plus
    // 12 of them, and two runs at once don't share an instance name.
    const QString instance = QStringLiteral("hotel-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    DeskStart start({hotel.folder(), instance, [](const QString&) {}, [] {}}, clock, messages);
    ASSERT_EQ(start.begin(), DeskStart::Begin::Started);
    prepareStartTables(start.db().main());
    // This is the clean room that the check-in window is expected to preselect further down.
    execOrFail(start.db().main(),
               QStringLiteral(R"(INSERT INTO "kfztk" ("客房号", "房间类型", "客房状态") VALUES ('201', '标准间', '清洁'))"));

    // Stored before the desk starts, so the values expected in the session after the login can
    // only have come through the database: 3 returns as lockInterface and 2 as cardKind.
    ASSERT_TRUE(saveDoorLockCodes(start.db().main(), {QStringLiteral("HZ-0001"), 3, 2, false}).done());

    DeskProgram desk(start, clock, messages);
    // All three groups register into the same command table, which run() later searches by window
    // id.
    registerDeskWindows(desk.commands(), desk.services());
    registerSettingsWindows(desk.commands(), desk.services());
    registerCheckinWindows(desk.commands(), desk.services());
    desk.start();
    start.loginDialog()->passwordEdit()->setText(QStringLiteral("794"));
    QTest::keyClick(start.loginDialog()->passwordEdit(), Qt::Key_Return);
    // An enabled main window is the sign that the login was accepted; the messages are printed to
    // show why it was not.
    ASSERT_TRUE(desk.services().session.mainWindow().isEnabled()) << messages.all.join(u'|').toStdString();
    // The first showing's door-lock values are held for the key-card step.
    const DoorLockValues& lock = desk.services().session.doorLock;
    EXPECT_EQ(lock.vendorCode, QStringLiteral("HZ-0001"));
    EXPECT_EQ(lock.lockInterface, 3);
    EXPECT_EQ(lock.cardKind, 2);

    WindowHost& host = desk.services().host;
    EXPECT_EQ(desk.commands().run(QStringLiteral("CheckInWindow")), DeskCommands::Outcome::Opened)
        << messages.all.join(u'|').toStdString();
    // The cast gives null both when no window has this id and when it is of another type, so one
    // assertion covers both.
    auto* checkIn = dynamic_cast<CheckInWindow*>(host.window(QStringLiteral("CheckInWindow")));
    ASSERT_NE(checkIn, nullptr);
    EXPECT_TRUE(host.isOpen(*checkIn));
    EXPECT_EQ(checkIn->roomPicker().currentRoom(), QStringLiteral("201")) << "on the board's current clean room";
    host.close(*checkIn);
    // Each window is closed before the next is opened, so the enabled main window at the end shows
    // that the closes gave it back.
    for (const char* id : {"PasswordChangeDialog", "RoomSettingsWindow", "LegacyMemberListWindow"}) {
        EXPECT_EQ(desk.commands().run(QLatin1String(id)), DeskCommands::Outcome::Opened) << id;
        host.close(*host.window(QLatin1String(id)));
    }
    EXPECT_TRUE(desk.services().session.mainWindow().isEnabled());
}
