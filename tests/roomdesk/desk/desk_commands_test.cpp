/*
 * Drives the desk's menu commands by key and checks what the operator would notice: the refusal
 * shown, the window opened, the main window blocked, and the values handed on through the session.
 * A Desk joins real DeskCommands to a recording message service, a fake board and windows that
 * note their opening. A test usually sets the board, registers windows, grants rights, runs a
 * command and then reads the records. Rights act in two places, on whether an item is enabled and
 * on the checks made at the click, and the tests keep the two apart.
 */
#include "platform/hosted_widget.h"
#include "platform/window_host.h"
#include "roomdesk/access/password_change_dialog.h"
#include "roomdesk/core/command_table.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/desk/desk_command_fakes.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <set>

namespace {

// The runs in this file expect 0 or 1 in the session's two flags when a command writes them, so a
// 7 still there afterwards shows that nothing was written.
constexpr int kUntouched = 7;

// One desk: the commands over a fresh session, host and message service.
struct Desk {
    explicit Desk(const QSqlDatabase& main) : commands(main, session, host, messages, switches)
    {
        session.checkoutFromList = kUntouched;
        session.reservationToCheckIn = kUntouched;
        // The commands keep the address, not a copy, so a test may assign a new board to
        // desk.board later and the next command sees its rows.
        commands.setBoardSelection(&board);
    }
    // The text goes to the session, and its parsed form goes into the switches the commands were
    // built with. Tests read the enabled state straight after this call, without a refresh.
    void grant(const QString& rights)
    {
        session.roomFineRights = rights;
        ApplyRoomFineRights(RoomFineRights(rights), switches);
    }
    void registerEveryWindow()
    {
        // The ids come from a set, so a window that several commands open, such as CheckInWindow,
        // is registered once.
        for (const QString& id : windowIdsOfTheTable())
            registerRecordedWindow(commands, id, opened);
    }
    bool enabled(const char* key) const { return commands.action(QLatin1String(key))->isEnabled(); }

    // Members are built in this order, so session, host, messages and switches exist before
    // commands takes references to them, and they outlive it on destruction.
    DeskSession session;
    WindowHost host{session.mainWindow()};
    RecordingMessageService messages;
    CommandSwitches switches;
    FakeBoardSelection board;
    DeskCommands commands;
    QStringList opened;
};

// What matters is how each value differs from fullBoard(). OccupiedOnly takes away just the clean
// rooms, so stays, reservations and the current stay 10001 remain; OccupiedNoStays still has clean
// rooms and reservations; StaysNoOccupied loses only the occupied rooms.
enum class Views { None, All, CleanOnly, OccupiedOnly, OccupiedNoStays, StaysNoOccupied };

FakeBoardSelection boardWith(Views views)
{
    FakeBoardSelection board = fullBoard();
    switch (views) {
    case Views::None:
        return FakeBoardSelection();
    case Views::All:
        break;
    case Views::CleanOnly:
        board.rows[BoardPage::Occupied] = board.rows[BoardPage::Stays] = board.rows[BoardPage::Reservations] = 0;
        // Without rows among the stays there is no current one either. The document query run on
        // this board therefore opens its window with an empty handed stay instead of "10001".
        board.stay.reset();
        break;
    case Views::OccupiedOnly:
        board.rows[BoardPage::Clean] = 0;
        break;
    case Views::OccupiedNoStays:
        board.rows[BoardPage::Stays] = 0;
        board.stay.reset();
        break;
    case Views::StaysNoOccupied:
        board.rows[BoardPage::Occupied] = 0;
        break;
    }
    return board;
}

// An aggregate filled by position, so the field order is part of every case below: to give
// reservationToCheckIn, a case must first write kUntouched for checkoutFromList. The defaults
// describe a command that shows nothing, opens nothing and writes nothing, which is why the
// reservation case without its right can stop after the rights.
struct CommandCase {
    const char* name;
    const char* key;
    Views views;
    QString rights;
    const char* shown = nullptr;  // the refusal; null when nothing is shown
    const char* opened = nullptr; // the window opened; null when none
    int checkoutFromList = kUntouched;
    int reservationToCheckIn = kUntouched;
    const char* handedStay = "";
    int inspection = 1;  // ywdbh.使用查房功能
};

// The texts are compared whole, so the trailing spaces and the \n\r\n\r count.
const char* const kCleanRoomsMissing = "当前系统中已无清洁房间，不能使用开房入住功能！\n\r\n\r";
const char* const kNoCheckInRight = "您没有权限进行入住登记操作！        \n\r\n\r";
const char* const kNoGuestForCheckOut = "当前无在住客人，不能使用退房功能！\n\r\n\r";
const char* const kNoCheckOutRight = "您没有权限进行退房登记操作！        \n\r\n\r";
const char* const kNoStayGuests = "无在住客人，不可以执行此功能！              \n\r\n\r";
const char* const kNoOccupiedRoom = "无 在 住 房 间 ！      \n\r\n\r";

// GoogleTest builds a new fixture object for each test, so each has its own HotelFixture. The
// cases inside one test share it.
class DeskCommandsTest : public ::testing::Test {
protected:
    HotelFixture hotel;
};

// Each case is run against a new Desk and judged by its side effects, not by the outcome run()
// returns. The last loop then makes sure that no window command of the table was left out.
TEST_F(DeskCommandsTest, EveryCommandChecksInOrderThenHandsOverAndOpensItsWindow)
{
    // The cases work in pairs. allRightsBut({1}) refusing and rightsGranting({1}) opening show
    // together that position 1 alone decides the check-in. Where two checks would both fail, as in
    // the first case with neither a clean room nor the right, the expected text shows which check
    // comes first.
    const CommandCase checked[] = {
        // The room test comes before the rights test.
        {"check-in, no clean room, no right", "CheckInWindow", Views::None, rightsGranting({}), kCleanRoomsMissing},
        {"check-in without right", "CheckInWindow", Views::All, allRightsBut({1}), kNoCheckInRight},
        {"check-in", "CheckInWindow", Views::All, rightsGranting({1}), nullptr, "CheckInWindow"},
        {"check-out, nobody in", "CheckOutWindow", Views::CleanOnly, rightsGranting({}), kNoGuestForCheckOut},
        {"check-out without right", "CheckOutWindow", Views::All, allRightsBut({2}), kNoCheckOutRight},
        {"check-out from the room", "CheckOutWindow", Views::All, rightsGranting({2}), nullptr, "CheckOutWindow", 0},
        {"stay-list check-out, nobody in", "CheckOutFromStayList", Views::None, allRights(), kNoGuestForCheckOut},
        {"stay-list check-out without right", "CheckOutFromStayList", Views::All, allRightsBut({2}),
         kNoCheckOutRight},
        {"check-out from the stay", "CheckOutFromStayList", Views::All, rightsGranting({2}), nullptr,
         "CheckOutWindow", 1},
        {"room change, no clean room", "RoomChangeWindow", Views::OccupiedOnly, allRights(),
         "当前无在住房间或清洁可开房间，不能使用换房功能！           \n\r\n\r"},
        {"room change, no occupied room", "RoomChangeWindow", Views::CleanOnly, allRights(),
         "当前无在住房间或清洁可开房间，不能使用换房功能！           \n\r\n\r"},
        {"room change tests no right at the click", "RoomChangeWindow", Views::All, rightsGranting({}), nullptr,
         "RoomChangeWindow"},
        {"add rooms, no clean room, no right", "AddRoomWindow", Views::OccupiedOnly, rightsGranting({}),
         "当前无在住客人或无清洁房间，不能使用加房功能！  \n\r\n\r"},
        {"add rooms without right", "AddRoomWindow", Views::All, allRightsBut({4}),
         "你没有权限进行加房登记操作！        \n\r\n\r"},
        {"add rooms", "AddRoomWindow", Views::All, rightsGranting({4}), nullptr, "AddRoomWindow"},
        {"top-up, nobody in", "DepositTopUpWindow", Views::CleanOnly, allRights(),
         "当前无在住客人，不能使用续费功能！  \n\r\n\r"},
        {"top-up on the current stay", "DepositTopUpWindow", Views::All, rightsGranting({}), nullptr,
         "DepositTopUpWindow", kUntouched, kUntouched, "10001"},
        // Stays, not occupied rooms.
        {"companions, rooms but no stay", "CompanionGuestsWindow", Views::OccupiedNoStays, allRights(),
         kNoStayGuests},
        {"companions, a stay", "CompanionGuestsWindow", Views::StaysNoOccupied, allRights(), nullptr,
         "CompanionGuestsWindow"},
        {"guest data, rooms but no stay", "GuestDataEditWindow", Views::OccupiedNoStays, allRights(),
         "当前无在住客人！                \n\r\n\r"},
        {"guest data, a stay", "GuestDataEditWindow", Views::StaysNoOccupied, allRights(), nullptr,
         "GuestDataEditWindow"},
        {"payment kind, rooms but no stay", "PaymentKindChangeWindow", Views::OccupiedNoStays, allRights(),
         kNoStayGuests},
        {"payment kind, a stay", "PaymentKindChangeWindow", Views::StaysNoOccupied, allRights(), nullptr,
         "PaymentKindChangeWindow"},
        {"interim bill, rooms but no stay", "InterimBillWindow", Views::OccupiedNoStays, allRights(),
         kNoStayGuests},
        {"interim bill, a stay", "InterimBillWindow", Views::StaysNoOccupied, allRights(), nullptr,
         "InterimBillWindow"},
        // Occupied rooms, not stays.
        {"billing standard, a stay but no room", "BillingStandardChangeWindow", Views::StaysNoOccupied, allRights(),
         kNoOccupiedRoom},
        {"billing standard", "BillingStandardChangeWindow", Views::OccupiedNoStays, allRights(), nullptr,
         "BillingStandardChangeWindow"},
        {"in-house list, a stay but no room", "InHouseListWindow", Views::StaysNoOccupied, allRights(),
         "当前无在住客人，不能使用在住客人查询功能！\n\r\n\r"},
        {"in-house list", "InHouseListWindow", Views::OccupiedNoStays, allRights(), nullptr, "InHouseListWindow"},
        {"room orders, nobody in", "RoomOrderPickerWindow", Views::StaysNoOccupied, allRights(),
         "当前无在住客人，不能使用商品点单功能！      \n\r\n\r"},
        {"room orders", "RoomOrderPickerWindow", Views::OccupiedNoStays, allRights(), nullptr,
         "RoomOrderPickerWindow"},
        {"damages, nobody in", "DamageRoomPickerWindow", Views::StaysNoOccupied, allRights(),
         "当前无在住客人，不能使用赔偿登记功能！      \n\r\n\r"},
        {"damages", "DamageRoomPickerWindow", Views::OccupiedNoStays, allRights(), nullptr,
         "DamageRoomPickerWindow"},
        {"telephone, no occupied room", "RoomTelephoneWindow", Views::StaysNoOccupied, allRights(),
         kNoOccupiedRoom},
        {"telephone", "RoomTelephoneWindow", Views::OccupiedNoStays, rightsGranting({}), nullptr,
         "RoomTelephoneWindow"},
        // The inspection setting comes before any room.
        {"inspection switched off", "RoomInspectionWindow", Views::All, allRights(),
         "您在客房基础数据中设置为不查房登记即可退房，所以无需进入客房登记！若需登记，请修改相关设置！    \n\r\n\r",
         nullptr, kUntouched, kUntouched, "", 0},
        {"inspection, no occupied room", "RoomInspectionWindow", Views::StaysNoOccupied, allRights(),
         "没有在住房间，不能进行查房登记操作！        \n\r\n\r"},
        {"inspection", "RoomInspectionWindow", Views::OccupiedOnly, allRights(), nullptr, "RoomInspectionWindow"},
        // Silent without its right.
        {"reservations without right", "ReservationWindow", Views::All, allRightsBut({6})},
        {"reservations", "ReservationWindow", Views::None, rightsGranting({6}), nullptr, "ReservationWindow"},
        // 57 only enables; the click tests 1, and the flag follows both tests.
        {"reservation to check-in, none valid", "CheckInFromReservation", Views::CleanOnly, allRights(),
         "没有预订客人！        \n\r\n\r"},
        {"reservation to check-in with 57 alone", "CheckInFromReservation", Views::All, rightsGranting({57}),
         kNoCheckInRight},
        {"reservation to check-in with 1 alone", "CheckInFromReservation", Views::All, rightsGranting({1}), nullptr,
         "CheckInWindow", kUntouched, 1},
        {"cash book without right", "CashBookQueryWindow", Views::All, allRightsBut({18}),
         "您没有权限查看现金收支记录！        \n\r\n\r"},
        {"cash book", "CashBookQueryWindow", Views::None, rightsGranting({18}), nullptr, "CashBookQueryWindow"},
        {"document query without right", "DocumentHistoryWindow", Views::All, allRightsBut({33}),
         "您没有权限进行业务单查询操作！        \n\r\n\r"},
        {"document query on the current stay", "DocumentHistoryWindow", Views::All, rightsGranting({33}), nullptr,
         "DocumentHistoryWindow", kUntouched, kUntouched, "10001"},
        {"document query, no stay", "DocumentHistoryWindow", Views::CleanOnly, rightsGranting({33}), nullptr,
         "DocumentHistoryWindow"},
    };
    // Copied into a vector so that the commands without checks can be added from the table itself.
    // They run with empty views and no rights, the hardest setting, and must still open their
    // window.
    std::vector<CommandCase> cases(std::begin(checked), std::end(checked));
    // A command without checks opens whenever it is run: its position only enables its item.
    for (const CommandRow& row : CommandTable::rows())
        if (row.run == CommandRun::OpenWindow && row.checkCount == 0)
            cases.push_back({row.key, row.key, Views::None, rightsGranting({}), nullptr, row.window});

    std::set<QString> covered;
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hotel is shared by all cases, so the setting is written anew for each one. Otherwise
        // the 0 of the case with inspection switched off would stay in force for the cases after
        // it.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = ?)"), {c.inspection});
        Desk desk(hotel.main());
        desk.board = boardWith(c.views);
        desk.registerEveryWindow();
        desk.grant(c.rights);

        // Runs by key and not through the menu item, so a disabled item does not stop it. That is
        // how check-in from a reservation opens with position 1 alone, although 57, which enables
        // its item, is missing.
        desk.commands.run(QLatin1String(c.key));
        // Whole lists are compared: a second message, or a message beside an opened window, fails
        // the case as well.
        EXPECT_EQ(desk.messages.infos, c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList{});
        EXPECT_EQ(desk.opened, c.opened ? QStringList{QLatin1String(c.opened)} : QStringList{});
        // The main window must be blocked exactly when a window opened; a refusal has to leave it
        // usable.
        EXPECT_EQ(desk.session.mainWindow().isEnabled(), c.opened == nullptr);
        // Checked after refusals too. A check-out without its right must leave 7 here, while a
        // successful one leaves 0 from the room and 1 from the stay list.
        EXPECT_EQ(desk.session.checkoutFromList, c.checkoutFromList);
        EXPECT_EQ(desk.session.reservationToCheckIn, c.reservationToCheckIn);
        EXPECT_EQ(desk.commands.handedStay(), QLatin1String(c.handedStay));
        covered.insert(QLatin1String(c.key));
    }
    for (const CommandRow& row : CommandTable::rows()) {
        if (row.run == CommandRun::OpenWindow) {
            // A new window command that has checks fails here until it gets a case above; one
            // without checks was added by the loop over the table.
            EXPECT_TRUE(covered.count(row.keyText())) << row.key;
        }
    }
}

// Goes from a desk with no window registered to one with two, and follows the menu item, the popup
// item and the direct run through each step.
TEST_F(DeskCommandsTest, AnUnregisteredWindowLeavesItsCommandsInertOnEveryRouteUntilRegistered)
{
    Desk desk(hotel.main());
    desk.grant(allRights());
    // Made for the same key as the menu's check-in item, so its enabled state and its checks must
    // match that item's although its label is its own.
    QAction* popupItem = desk.commands.addRouteAction(QStringLiteral("CheckInWindow"), QStringLiteral("  入  住  "),
                                                      &desk.commands);
    ASSERT_NE(popupItem, nullptr);

    // Empty views: a live command would refuse with a message.
    for (const CommandRow& row : CommandTable::rows()) {
        // The other kinds of command open no window, so a missing registration says nothing about
        // them.
        if (row.run != CommandRun::OpenWindow)
            continue;
        SCOPED_TRACE(row.key);
        EXPECT_FALSE(desk.enabled(row.key));
        EXPECT_EQ(desk.commands.run(row.keyText()), DeskCommands::Outcome::Inert);
    }
    EXPECT_FALSE(popupItem->isEnabled());
    popupItem->trigger();
    desk.grant(allRights());  // a later login enables nothing that cannot act
    EXPECT_FALSE(desk.enabled("CheckInWindow"));
    EXPECT_TRUE(desk.messages.infos.isEmpty());
    EXPECT_EQ(desk.session.checkoutFromList, kUntouched);

    // Registered after the rights were applied: both commands that open the window come alive.
    registerRecordedWindow(desk.commands, QStringLiteral("CheckInWindow"), desk.opened);
    // Registering through the commands is enough: no refresh and no new grant comes between.
    // CheckInFromReservation follows because it opens the same window.
    EXPECT_TRUE(desk.enabled("CheckInWindow"));
    EXPECT_TRUE(desk.enabled("CheckInFromReservation"));
    EXPECT_TRUE(popupItem->isEnabled());
    // All rights are granted, so only the missing registration can keep this item disabled.
    EXPECT_FALSE(desk.enabled("CheckOutWindow"));
    popupItem->trigger();
    // The board is still empty, so the live popup item now gives the refusal that was absent while
    // it was inert. The list holds this one text, which also shows that the earlier trigger said
    // nothing.
    EXPECT_EQ(desk.messages.infos, QStringList{QString::fromUtf8(kCleanRoomsMissing)});
    desk.board = fullBoard();
    popupItem->trigger();
    EXPECT_EQ(desk.opened, QStringList{QStringLiteral("CheckInWindow")});

    // A window registered on the host directly counts after a refresh; rights still rule.
    desk.host.registerWindow(QStringLiteral("CheckOutWindow"), [&desk] {
        return std::make_unique<RecordedWindow>(QStringLiteral("CheckOutWindow"), desk.opened);
    });
    // The registration above went past DeskCommands, so it has to be told to look at the host
    // again.
    desk.commands.refresh();
    EXPECT_TRUE(desk.enabled("CheckOutWindow"));
    // Position 2 governs both check-out commands, the one from the room and the one from the stay
    // list, so both must go dark although their window is registered.
    desk.grant(allRightsBut({2}));
    EXPECT_FALSE(desk.enabled("CheckOutWindow"));
    EXPECT_FALSE(desk.enabled("CheckOutFromStayList"));
}

// Covers the commands that end in a callback, in the URL opener or in nothing at all. Each group
// sets its own rights first, since the switches carry over from the group before.
TEST_F(DeskCommandsTest, CommandsWithoutAWindow)
{
    Desk desk(hotel.main());
    QStringList log;
    desk.grant(allRights());

    // The fee-monitor commands cannot act until the monitor is connected.
    for (const char* key : {"PrepaidFeeAudit", "FeeShortfallGuests"}) {
        EXPECT_FALSE(desk.enabled(key)) << key;
        EXPECT_EQ(desk.commands.run(QLatin1String(key)), DeskCommands::Outcome::Inert) << key;
    }
    desk.commands.setFeeMonitorPass([&log] { log << QStringLiteral("fee monitor pass"); });
    desk.commands.setRecountRoomStates([&log] { log << QStringLiteral("recount"); });
    EXPECT_TRUE(desk.enabled("PrepaidFeeAudit"));
    desk.commands.action(QStringLiteral("PrepaidFeeAudit"))->trigger();
    desk.commands.run(QStringLiteral("FeeShortfallGuests"));
    // Each command runs the monitor pass first and the recount after it, so two commands leave
    // four entries. One went through its menu item and the other through run(), with the same
    // result.
    EXPECT_EQ(log, QStringList({"fee monitor pass", "recount", "fee monitor pass", "recount"}));
    // Position 7 belongs to the audit alone; the shortfall list stays enabled without it.
    desk.grant(allRightsBut({7}));
    EXPECT_FALSE(desk.enabled("PrepaidFeeAudit"));
    EXPECT_TRUE(desk.enabled("FeeShortfallGuests"));

    // The key-card items: enabled by their positions, they do nothing.
    desk.grant(rightsGranting({46}));
    EXPECT_TRUE(desk.enabled("ClearKeyCard"));
    EXPECT_FALSE(desk.enabled("ReadKeyCard"));
    // Drops the four entries of the fee commands, so that an empty log below speaks for the
    // key-card items only.
    log.clear();
    EXPECT_EQ(desk.commands.run(QStringLiteral("ClearKeyCard")), DeskCommands::Outcome::Ran);
    // ReadKeyCard is disabled at this point and still reports Ran, not Inert: a missing right
    // turns the item off but does not make the command inert.
    EXPECT_EQ(desk.commands.run(QStringLiteral("ReadKeyCard")), DeskCommands::Outcome::Ran);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(desk.opened.isEmpty());

    // Relogin and close: no position, enabled for every operator once connected.
    desk.grant(QString());
    desk.commands.setRelogin([&log] { log << QStringLiteral("relogin"); });
    desk.commands.setCloseRequest([&log] {
        log << QStringLiteral("close question");
        // The answer is no, and the test checks only that the question was asked once, after the
        // relogin.
        return false;
    });
    // OpenHomePage is enabled here before any opener has been set, unlike the fee commands, which
    // wait for their callback.
    for (const char* key : {"Relogin", "CloseDesk", "OpenHomePage"})
        EXPECT_TRUE(desk.enabled(key)) << key;
    desk.commands.run(QStringLiteral("Relogin"));
    desk.commands.run(QStringLiteral("CloseDesk"));
    EXPECT_EQ(log, QStringList({"relogin", "close question"}));

    // The home page: the README beside the program, through the opener.
    QList<QUrl> urls;
    bool opens = true;
    // Both locals are captured by reference, so setting opens to false later changes the answer of
    // the opener already installed.
    desk.commands.setUrlOpener([&](const QUrl& url) {
        urls << url;
        return opens;
    });
    desk.commands.run(QStringLiteral("OpenHomePage"));
    const QUrl readme = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/README.md"));
    EXPECT_EQ(urls, QList<QUrl>{readme});
    EXPECT_TRUE(readme.isLocalFile());
    EXPECT_TRUE(desk.messages.infos.isEmpty());
    opens = false;
    desk.commands.run(QStringLiteral("OpenHomePage"));
    // The first run left no message, so this single text comes from the opener's false answer.
    EXPECT_EQ(desk.messages.infos, QStringList{QStringLiteral("无法打开主页，请检查本机浏览器设置！\n\r\n\r")});
}

TEST_F(DeskCommandsTest, TheAuditCloseRereadsTheMonthViews)
{
    Desk desk(hotel.main());
    desk.commands.auditClosed();  // nothing to re-read yet
    int rereads = 0;
    desk.commands.setMonthViewsReread([&rereads] { ++rereads; });
    desk.commands.auditClosed();
    // Exactly one: the call made before the callback was set is not saved up and replayed.
    EXPECT_EQ(rereads, 1);
}

// The board is full, the window is registered and all rights are granted, so the failed read is
// the only thing that can stop the command.
TEST_F(DeskCommandsTest, TheInspectionSettingFailingToReadIsShownAndOpensNothing)
{
    Desk desk(hotel.main());
    desk.board = fullBoard();
    desk.registerEveryWindow();
    desk.grant(allRights());
    // Dropped after the Desk is set up, so the error arises when the command reads the setting.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TABLE "ywdbh")"));
    desk.commands.run(QStringLiteral("RoomInspectionWindow"));
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(desk.messages.infos.size(), 1);
    // Only the start is fixed; what follows the prefix is left open.
    EXPECT_TRUE(desk.messages.infos.first().startsWith(QStringLiteral("数据库操作失败：")));
    EXPECT_TRUE(desk.opened.isEmpty());
}

TEST_F(DeskCommandsTest, APlainWidgetWindowOpensFromTheMenuAndItsCloseGivesTheDeskBack)
{
    Desk desk(hotel.main());
    PasswordChangeDialog* dialog = nullptr;
    desk.commands.registerWindow(QStringLiteral("PasswordChangeDialog"), [&] {
        auto made = std::make_unique<PasswordChangeDialog>(hotel.main(), desk.messages);
        // Taken before the move below empties made. The pointer also shows when the factory ran,
        // as it is null until then.
        dialog = made.get();
        // The closed signal is handed over with the widget, which lets the host learn that the
        // dialog is gone and unblock the main window.
        return hostWidget(desk.host, std::move(made), &PasswordChangeDialog::closed);
    });
    // Position 55 enables the item. It has to be enabled here because the next line goes through
    // the menu action and not through run().
    desk.grant(rightsGranting({55}));
    desk.commands.action(QStringLiteral("PasswordChangeDialog"))->trigger();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());

    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
    // Opened again, it is the same window.
    PasswordChangeDialog* first = dialog;
    desk.commands.run(QStringLiteral("PasswordChangeDialog"));
    // The factory would have stored a new address in dialog, so an unchanged pointer means the
    // host showed the window it already had.
    EXPECT_EQ(dialog, first);
    EXPECT_TRUE(dialog->isVisible());
    // The second way out, closing the widget itself instead of pressing its cancel button, must
    // unblock the desk too.
    dialog->close();
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

}  // namespace
