/*
 * Runs the check-out desk on a sample hotel with set clocks and recorded messages, and checks both
 * what the panel shows and what the list table "tflsk" holds. A test seeds rooms, pending lines
 * and settings first, then builds the desk and loads a stay, mostly through shown(), and then acts
 * on it with calls such as typePhone(), add() or remove(). The desk clock decides units and fee,
 * while the system clock stamps the departure and limits which phone calls count. The balance
 * rules are also tested alone through checkOutBalance(), and the phone tests write their call
 * table to a temporary folder.
 */
#include "roomdesk/checkout/check_out_desk.h"

#include "platform/desk_clock.h"
#include "platform/text_format.h"
#include "tests/roomdesk/checkout/bill_table.h"
#include "tests/roomdesk/checkout/check_out_fixture.h"
#include "tests/support/fakes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both clocks start here, four hours after the default check-in of StayRoomRow. A test that needs
// another moment passes deskNow for the desk clock or calls clock.set() for the system clock.
const QString kNow = QStringLiteral("2024-03-01 14:00:00");

class CheckOutDeskTest : public ::testing::Test {
protected:
    // Builds a new desk and drops the one before it, so a reference from an earlier call must not
    // be used after a second one. The text must be a valid time, because the parse result is
    // dereferenced at once.
    CheckOutDesk& desk(const QString& deskNow = kNow)
    {
        deskClock = DeskClock(*DateTimeText::parse(deskNow));
        made = std::make_unique<CheckOutDesk>(hotel.main(), hotel.db().settings(), clock, deskClock, messages);
        return *made;
    }
    // Opens a stay the way the room board does: no stay from the list, just the stay number and
    // perhaps a room. Rows and settings are seeded before this call, since the load reads them.
    CheckOutDesk& shown(qint64 stay, const QString& boardRoom = QString(), const QString& deskNow = kNow)
    {
        CheckOutDesk& d = desk(deskNow);
        d.show({0, std::nullopt, stay, boardRoom});
        return d;
    }
    // Counts in the database itself, so a test can tell a row really written or deleted from what
    // the desk's own list says.
    int listRows() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "tflsk")")).toInt(); }

    // Members are destroyed in reverse order, so "made" must stay last: the desk then goes before
    // the database, clocks and message service it was built with.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{kNow};
    DeskClock deskClock;
    RecordingMessageService messages;
    std::unique_ptr<CheckOutDesk> made;
};

// ---- Loads ----

TEST_F(CheckOutDeskTest, ShowFromTheBoardStartsOnTheBoardsRoom)
{
    // The same deposit stands on all three room rows. The panel must show 600, not 1800: the
    // deposit belongs to the stay and is repeated per room, not added up.
    for (const char* room : {"201", "202", "203"})
        addStayRoom(hotel.main(), {.room = QString::fromLatin1(room), .deposit = 600});
    CheckOutDesk& d = shown(10001, QStringLiteral("202"));

    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(d.stayLoaded());
    EXPECT_EQ(d.loadedNumber(), 10001);
    // Stops the test here when there is no current room, as the next line dereferences the
    // pointer.
    ASSERT_NE(d.currentRoom(), nullptr);
    EXPECT_EQ(d.currentRoom()->room, QStringLiteral("202"));
    EXPECT_EQ(d.figures().room, QStringLiteral("202"));
    EXPECT_TRUE(d.figures().shown);
    const CheckOutPanel& p = d.panel();
    EXPECT_TRUE(p.cashPanelShown);
    EXPECT_FALSE(p.signedPanelShown);
    EXPECT_EQ(p.kindLine, QStringLiteral("此业务单为现金客户       在住房间数:        "));
    EXPECT_EQ(p.roomCount, QStringLiteral("3"));
    EXPECT_EQ(p.listCount, QStringLiteral("0"));
    EXPECT_EQ(p.deposit, QStringLiteral("600"));
    EXPECT_EQ(p.total, QStringLiteral("0"));
    // Two blanks, not an empty text, are the balance area's state after a load, before anything is
    // listed.
    EXPECT_EQ(p.balance, QStringLiteral("  "));
    EXPECT_EQ(d.inspectorItems(), (QStringList{QStringLiteral("服务员"), QStringLiteral("赵芳")}));
    EXPECT_EQ(d.inspector(), QStringLiteral("服务员"));
    EXPECT_TRUE(d.inspectorShown());
}

// The board's values (stay 10001, room 202) are passed as well and must lose to the list's stay
// 10002. The board room is then ignored too, and the desk starts on 203, the first room of 10002.
TEST_F(CheckOutDeskTest, ShowFromTheStayListTakesItsStayAndItsFirstRoom)
{
    addStayRoom(hotel.main(), {.stay = 10001, .room = QStringLiteral("202")});
    addStayRoom(hotel.main(), {.stay = 10002, .room = QStringLiteral("203"), .payment = PaymentKind::signedBill,
                               .signingUnit = QStringLiteral("东方贸易")});
    addStayRoom(hotel.main(), {.stay = 10002, .room = QStringLiteral("204"), .payment = PaymentKind::signedBill});
    CheckOutDesk& d = desk();
    d.show({1, 10002, 10001, QStringLiteral("202")});

    EXPECT_EQ(d.loadedNumber(), 10002);
    EXPECT_EQ(d.currentRoom()->room, QStringLiteral("203"));
    EXPECT_TRUE(d.panel().signedPanelShown);
    EXPECT_FALSE(d.panel().cashPanelShown);
    EXPECT_EQ(d.panel().signingUnit, QStringLiteral("东方贸易"));
}

TEST_F(CheckOutDeskTest, NumberNotFoundEmptiesTheListAndDisablesIt)
{
    addStayRoom(hotel.main(), {});
    CheckOutDesk& d = shown(10001);
    // Puts a row in the list first, so that the later zero shows the failed load deleting it and
    // not a list that was empty all along.
    d.add();
    ASSERT_EQ(listRows(), 1);

    d.loadByNumber(10099);

    EXPECT_EQ(messages.infos, QStringList{CheckOutText::noSuchStay});
    EXPECT_FALSE(d.stayLoaded());
    // The number asked for is kept even though nothing was found, so loadedNumber() does not tell
    // whether a stay is loaded; stayLoaded() does.
    EXPECT_EQ(d.loadedNumber(), 10099);
    EXPECT_EQ(listRows(), 0);
    EXPECT_EQ(d.listedCount(), 0);
    EXPECT_TRUE(d.panel().roomCount.isEmpty());
    EXPECT_TRUE(d.panel().listCount.isEmpty());
}

// Loads the same stay again, so the clearing cannot depend on the number having changed. The
// deposit of 1000 covers the one room's bill, which makes the add offer the bad debt box that the
// reload must then hide and untick.
TEST_F(CheckOutDeskTest, EveryLoadClearsBothBoxesAndThePhoneCharge)
{
    addStayRoom(hotel.main(), {.deposit = 1000});
    CheckOutDesk& d = shown(10001);
    d.add();
    ASSERT_TRUE(d.panel().badDebtShown);
    d.setBadDebtChecked(true);
    d.typePhone(12);

    d.loadByNumber(10001);

    EXPECT_FALSE(d.panel().badDebtShown);
    EXPECT_FALSE(d.panel().badDebtChecked);
    EXPECT_FALSE(d.panel().onAccountShown);
    EXPECT_EQ(d.figures().phone, 0);
    EXPECT_EQ(d.panel().balance, QStringLiteral("  "));
}

// ---- Room figures ----

struct FigureCase {
    const char* name;
    StayRoomRow room;
    // Sets the desk clock alone; the system clock stays at kNow. A case dated the next day
    // therefore passes only if the units follow the desk clock.
    const char* deskNow;
    // Days or hours, depending on the room's billing mode.
    double units;
    double fee;
    // True expects the early morning note as remark, false an empty remark.
    bool earlyNote;
};

class CheckOutFigures : public CheckOutDeskTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(CheckOutFigures, ShowsUnitsAndFee)
{
    const FigureCase& c = GetParam();
    addStayRoom(hotel.main(), c.room);
    CheckOutDesk& d = shown(10001, QString(), QString::fromLatin1(c.deskNow));

    EXPECT_DOUBLE_EQ(d.figures().units, c.units);
    EXPECT_DOUBLE_EQ(d.figures().fee, c.fee);
    // The 98 is the early price of kEarlyRoom, the one room used with earlyNote set; a case with
    // another early price would need its own figure here.
    EXPECT_EQ(d.figures().remark, c.earlyNote ? CheckOutText::earlyMorningNote(98) : QString());
    EXPECT_EQ(d.figures().unitWord, c.room.billing == BillingMode::byDay ? QStringLiteral("天") : QStringLiteral("小时"));
}

// All defaults: room 201 at 168 a day, checked in on 1 March at 10:00. The hourly rooms below keep
// that check-in time too.
const StayRoomRow kDayRoom{};
const StayRoomRow kEarlyRoom{.earlyPrice = 98, .checkIn = QStringLiteral("2024-03-01 05:00:00")};
const StayRoomRow kRule1Room{.price = 30, .billing = BillingMode::byHour};
// At this price the hourly rule departs from hours times price: 12:50 counts as 3 hours, but the
// fee is 80 and not 3 x 25 = 75. At 30 the same stay costs 3 x 30 = 90.
const StayRoomRow kRule1Cheap{.price = 25, .billing = BillingMode::byHour};
// Three hours are counted at 13:00, yet rule 2 gives 80 and not 3 x 40 = 120.
const StayRoomRow kRule2Room{.room = QStringLiteral("205"), .type = QStringLiteral("大床房"), .price = 40,
                             .billing = BillingMode::byHour, .planned = 2};
// A room type the sample hotel does not have, so no hourly rule applies and units and fee are both
// 0.
const StayRoomRow kNoTypeRoom{.type = QStringLiteral("无此房型"), .price = 30, .billing = BillingMode::byHour};

// The day cases sit on both sides of a limit: noon of the second day is still one day, a second
// later is 1.5 days (1.5 x 168 = 252), 18:00 still is, and a second later is two days (336). An
// early arrival pays 98 for the first day and 168 for the next, 266 together. Hours round up here:
// 11:10 is 70 minutes after check-in and counts as 2. The names become part of the test names, so
// they must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(Rooms, CheckOutFigures,
    ::testing::Values(
        FigureCase{"dayAtNoon", kDayRoom, "2024-03-02 12:00:00", 1, 168, false},
        FigureCase{"dayPastNoon", kDayRoom, "2024-03-02 12:00:01", 1.5, 252, false},
        FigureCase{"dayAtSix", kDayRoom, "2024-03-02 18:00:00", 1.5, 252, false},
        FigureCase{"dayPastSix", kDayRoom, "2024-03-02 18:00:01", 2, 336, false},
        FigureCase{"earlyMorningFirstDay", kEarlyRoom, "2024-03-01 11:00:00", 1, 98, true},
        FigureCase{"earlyMorningSecondDay", kEarlyRoom, "2024-03-02 11:00:00", 2, 98 + 168, true},
        FigureCase{"rule1Minimum", kRule1Room, "2024-03-01 11:10:00", 2, 60, false},
        FigureCase{"rule1Band", kRule1Cheap, "2024-03-01 12:50:00", 3, 80, false},
        FigureCase{"rule1Hours", kRule1Room, "2024-03-01 12:50:00", 3, 90, false},
        FigureCase{"rule2", kRule2Room, "2024-03-01 13:00:00", 3, 80, false},
        FigureCase{"noFee", kNoTypeRoom, "2024-03-01 13:00:00", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckOutDeskTest, NoFeeRoomDoesNotKeepThePreviousRoomsFee)
{
    addStayRoom(hotel.main(), kDayRoom);
    StayRoomRow noFee = kNoTypeRoom;
    noFee.room = QStringLiteral("202");
    addStayRoom(hotel.main(), noFee);
    CheckOutDesk& d = shown(10001, QString(), QStringLiteral("2024-03-02 12:00:00"));
    // A fee other than 0 must be on show first, or the zeros after the move would prove nothing.
    ASSERT_EQ(d.figures().fee, 168);
    d.moveToRoom(1);
    EXPECT_EQ(d.figures().fee, 0);
    EXPECT_EQ(d.figures().units, 0);
}

// Lines of one table are added up for the current room: 12.5 + 0.1 shows as 12.6. The damage line
// belongs to 202, so the damages of 201 read "0" and not blank.
TEST_F(CheckOutDeskTest, PendingTotalsOfTheRoom)
{
    addStayRoom(hotel.main(), {});
    addPendingLine(hotel.main(), "splsk", QStringLiteral("201"), 12.5);
    addPendingLine(hotel.main(), "splsk", QStringLiteral("201"), 0.1);
    addPendingLine(hotel.main(), "fwlsk", QStringLiteral("201"), 20);
    addPendingLine(hotel.main(), "shlsk", QStringLiteral("202"), 50);  // another room's
    CheckOutDesk& d = shown(10001);
    EXPECT_EQ(d.figures().goods, QStringLiteral("12.6"));
    EXPECT_EQ(d.figures().services, QStringLiteral("20"));
    EXPECT_EQ(d.figures().damages, QStringLiteral("0"));
}

// ---- Hand changes ----

TEST_F(CheckOutDeskTest, EnteringAFieldWarns)
{
    addStayRoom(hotel.main(), {});
    shown(10001).warnHandChange();
    EXPECT_EQ(messages.infos, QStringList{CheckOutText::handChange});
}

TEST_F(CheckOutDeskTest, FeeFromTypedUnitsOnlyWhenTheyWereTyped)
{
    addStayRoom(hotel.main(), kRule1Room);
    CheckOutDesk& d = shown(10001, QString(), QStringLiteral("2024-03-01 11:10:00"));
    d.leaveUnits();  // tabbing through keeps the rule's minimum
    EXPECT_EQ(d.figures().fee, 60);
    d.typeUnits(3);
    d.leaveUnits();
    EXPECT_EQ(d.figures().fee, 90);  // hours x price, no hourly rule
}

TEST_F(CheckOutDeskTest, FeeFromTypedDaysOfAnEarlyMorningRoom)
{
    addStayRoom(hotel.main(), kEarlyRoom);
    CheckOutDesk& d = shown(10001, QString(), QStringLiteral("2024-03-01 11:00:00"));
    // A remark typed by hand, to show that recomputing the fee puts the early morning note in its
    // place.
    d.setRemark(QStringLiteral("改"));
    d.typeUnits(2.5);
    d.leaveUnits();
    // The first day costs the early price and the other 1.5 days the normal one: 98 + 252 = 350.
    EXPECT_EQ(d.figures().fee, 98 + 1.5 * 168);
    EXPECT_EQ(d.figures().remark, CheckOutText::earlyMorningNote(98));
}

// The fee box shows two decimals; the list row takes the fee as shown, to the fen.
TEST_F(CheckOutDeskTest, AComputedFeeIsKeptToTheFen)
{
    StayRoomRow room;
    room.price = 100.25;
    addStayRoom(hotel.main(), room);
    CheckOutDesk& d = shown(10001);
    // Half a day at 100.25 is 50.125, which a double holds exactly, so this is a true tie;
    // rounding half up would give 50.13.
    d.typeUnits(0.5);
    d.leaveUnits();
    EXPECT_EQ(d.figures().fee, 50.12) << "50.125: the half fen to the even neighbour";
    d.add();
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "房费" FROM "tflsk")")).toDouble(), 50.12);
}

TEST_F(CheckOutDeskTest, StaffNumberBecomesTheInspectorsName)
{
    addStayRoom(hotel.main(), {});
    CheckOutDesk& d = shown(10001);
    d.setInspector(QStringLiteral("0103"));
    d.lookUpInspector();
    EXPECT_EQ(d.inspector(), QStringLiteral("赵芳"));
    // A number that matches no staff member stays in the box as typed.
    d.setInspector(QStringLiteral("9999"));
    d.lookUpInspector();
    EXPECT_EQ(d.inspector(), QStringLiteral("9999"));
}

// ---- The list ----

TEST_F(CheckOutDeskTest, AddWritesTheRoomsRow)
{
    addStayRoom(hotel.main(), {.deposit = 300});
    addStayRoom(hotel.main(), {.room = QStringLiteral("202"), .deposit = 300});
    addPendingLine(hotel.main(), "splsk", QStringLiteral("201"), 12.5);
    addPendingLine(hotel.main(), "fwlsk", QStringLiteral("201"), 20);
    addPendingLine(hotel.main(), "shlsk", QStringLiteral("201"), 7);
    // Set apart from the desk clock's 11:00 so that the row shows which clock is used: the
    // departure time must be 11:59:30. Both times are before noon, so the room counts as one day
    // either way.
    clock.set(QStringLiteral("2024-03-02 11:59:30"));
    CheckOutDesk& d = shown(10001, QString(), QStringLiteral("2024-03-02 11:00:00"));
    d.typePhone(3.3);
    d.setRemark(QStringLiteral("续住一晚"));
    d.add();

    const auto rows = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "tflsk")"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& row = rows.front();
    EXPECT_EQ(row.value(QStringLiteral("业务单编号")).toLongLong(), 10001);
    EXPECT_EQ(row.value(QStringLiteral("房间号")).toString(), QStringLiteral("201"));
    EXPECT_EQ(row.value(QStringLiteral("客人姓名")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(row.value(QStringLiteral("开房价")).toDouble(), 168);
    EXPECT_EQ(row.value(QStringLiteral("在住时间")).toDouble(), 1);
    EXPECT_EQ(row.value(QStringLiteral("房费")).toDouble(), 168);
    EXPECT_EQ(row.value(QStringLiteral("房间消费商品价")).toDouble(), 12.5);
    EXPECT_EQ(row.value(QStringLiteral("服务费")).toDouble(), 20);
    EXPECT_EQ(row.value(QStringLiteral("电话费")).toDouble(), 3.3);
    EXPECT_EQ(row.value(QStringLiteral("房间设施损坏赔偿")).toDouble(), 7);
    // EXPECT_EQ compares doubles exactly, and another order of addition can round differently in
    // the last digit. The brackets therefore matter; the sum is 210.8.
    EXPECT_EQ(row.value(QStringLiteral("应收款")).toDouble(), 168 + (12.5 + (20 + (3.3 + 7))));
    EXPECT_EQ(row.value(QStringLiteral("开房时间")).toString(), QStringLiteral("2024-03-01 10:00:00"));
    EXPECT_EQ(row.value(QStringLiteral("退房时间")).toString(), QStringLiteral("2024-03-02 11:59:30"));
    EXPECT_EQ(row.value(QStringLiteral("备注")).toString(), QStringLiteral("续住一晚"));
    EXPECT_EQ(row.value(QStringLiteral("预收款")).toDouble(), 300);
    EXPECT_EQ(row.value(QStringLiteral("开房操作员")).toString(), QStringLiteral("王丽"));
    EXPECT_EQ(row.value(QStringLiteral("房间类型")).toString(), QStringLiteral("标准间"));
    EXPECT_EQ(row.value(QStringLiteral("付款方式")).toString(), PaymentKind::cash);
    EXPECT_EQ(row.value(QStringLiteral("计费方式")).toString(), BillingMode::byDay);
    EXPECT_EQ(row.value(QStringLiteral("预住时间")).toDouble(), 1);

    // The desk remembers the rows it added by their rid from the database.
    EXPECT_EQ(d.addedRids(), std::vector<qint64>{row.value(QStringLiteral("rid")).toLongLong()});
    ASSERT_EQ(d.listedFigures().size(), 1);
    EXPECT_EQ(d.listedFigures().front().goods, QStringLiteral("12.5"));
    EXPECT_EQ(d.panel().listCount, QStringLiteral("1"));
    EXPECT_EQ(d.panel().total, QStringLiteral("210.8"));
    // The charge typed for 201 is cleared, so it cannot be added to the next room as well.
    EXPECT_EQ(d.figures().phone, 0);
    EXPECT_EQ(d.currentRoom()->room, QStringLiteral("202"));  // the cursor moves on
    // The stay's deposit of 300 less 210.8 leaves 89.2. It is a carry and not a refund because 202
    // is not in the list yet.
    EXPECT_EQ(d.panel().balance, CheckOutBalanceText::carryPrefix + QStringLiteral("89.2") + CheckOutBalanceText::carrySuffix);
}

// The stay has one room, so after the first add the cursor is still on 201 and the second add
// meets the same room. Nothing is written, but the typed charge of 5 is cleared all the same.
TEST_F(CheckOutDeskTest, DuplicateAddRefusesAndTheCursorStays)
{
    addStayRoom(hotel.main(), {});
    CheckOutDesk& d = shown(10001);
    d.add();
    d.typePhone(5);
    d.add();
    EXPECT_EQ(messages.infos, QStringList{CheckOutText::alreadyListed});
    EXPECT_EQ(listRows(), 1);
    EXPECT_EQ(d.figures().phone, 0);
    EXPECT_EQ(d.currentRoom()->room, QStringLiteral("201"));
}

// The notice does not stop the add: both rooms end up in the list. The first add moves the cursor
// to 202, where a charge of 0.5 is enough to keep the notice away.
TEST_F(CheckOutDeskTest, LongDistanceRoomWithoutPhoneChargeIsNoticedAndAdded)
{
    addStayRoom(hotel.main(), {});
    addStayRoom(hotel.main(), {.room = QStringLiteral("202")});
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "长途开通" = ? WHERE "客房号" IN ('201', '202'))"),
               {Mark::yes});
    CheckOutDesk& d = shown(10001);
    d.add();
    EXPECT_EQ(messages.infos, QStringList{CheckOutText::longDistance});
    d.typePhone(0.5);
    d.add();
    EXPECT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(listRows(), 2);
}

// A refused add leaves the cursor where it was, so the test has to move to the inspected room 202
// itself (rooms count from 0). With inspection in use the desk also hides the inspector box.
TEST_F(CheckOutDeskTest, UninspectedRoomIsRefusedWhileInspectionIsInUse)
{
    useInspection(hotel.main());
    addStayRoom(hotel.main(), {});
    addStayRoom(hotel.main(), {.room = QStringLiteral("202"), .inspected = Mark::inspected});
    CheckOutDesk& d = shown(10001);
    EXPECT_FALSE(d.inspectorShown());
    d.add();
    EXPECT_EQ(messages.infos, QStringList{CheckOutText::uninspected});
    EXPECT_EQ(listRows(), 0);
    EXPECT_EQ(d.currentRoom()->room, QStringLiteral("201"));
    d.moveToRoom(1);
    d.add();
    EXPECT_EQ(listRows(), 1);
}

TEST_F(CheckOutDeskTest, AddAndViewsWithoutALoadedStay)
{
    CheckOutDesk& d = shown(10001);  // no such stay
    // Drops the message of the failed load, so that the check below sees just the one from add().
    messages.infos.clear();
    d.add();
    EXPECT_EQ(messages.infos, QStringList{CheckOutText::noStayLoaded});
    EXPECT_EQ(d.orderViewRefusal(OrderView::Goods), CheckOutText::noStayLoaded);
    EXPECT_EQ(listRows(), 0);
}

TEST_F(CheckOutDeskTest, ViewsOfAnInspectedRoomAreRefused)
{
    useInspection(hotel.main());
    addStayRoom(hotel.main(), {.inspected = Mark::inspected});
    CheckOutDesk& d = shown(10001);
    EXPECT_EQ(d.orderViewRefusal(OrderView::Goods), CheckOutText::inspectedGoods);
    EXPECT_EQ(d.orderViewRefusal(OrderView::Services), CheckOutText::inspectedServices);
    EXPECT_EQ(d.orderViewRefusal(OrderView::Damages), CheckOutText::inspectedDamages);
}

// remove() takes a position in the list, not a room, so position 0 is the row of 201 and that of
// 202 moves up. The cursor goes from 203 back to the first room, whatever row was removed. With
// the list empty again the whole deposit of 400 is carried.
TEST_F(CheckOutDeskTest, RemoveTakesTheRowAndReturnsToTheFirstRoom)
{
    for (const char* room : {"201", "202", "203"})
        addStayRoom(hotel.main(), {.room = QString::fromLatin1(room), .deposit = 400});
    CheckOutDesk& d = shown(10001, QString(), QStringLiteral("2024-03-02 11:00:00"));
    d.add();
    d.add();
    ASSERT_EQ(d.currentRoom()->room, QStringLiteral("203"));
    d.remove(0);
    ASSERT_EQ(d.list().size(), 1);
    EXPECT_EQ(d.list().front().room, QStringLiteral("202"));
    EXPECT_EQ(d.addedRids().size(), 1);
    EXPECT_EQ(d.panel().listCount, QStringLiteral("1"));
    EXPECT_EQ(d.panel().total, QStringLiteral("168"));
    EXPECT_EQ(d.currentRoom()->room, QStringLiteral("201"));
    d.remove(0);
    EXPECT_EQ(d.panel().balance, CheckOutBalanceText::carryPrefix + QStringLiteral("400") + CheckOutBalanceText::carrySuffix);
}

// The list is empty, so position 0 names no row. The call must leave the two blanks rather than
// work out a balance for a stay that is not there.
TEST_F(CheckOutDeskTest, RemoveWithoutAStayLeavesTheBalanceArea)
{
    CheckOutDesk& d = shown(10001);
    d.remove(0);
    EXPECT_EQ(d.panel().balance, QStringLiteral("  "));
}

// ---- Balance ----

struct BalanceCase {
    const char* name;
    // Rows in the list against rooms of the stay: when the two are equal everyone leaves and the
    // bill is settled, otherwise the rest of the deposit is carried on.
    int listed;
    int rooms;
    double deposit;
    double total;
    QString text;
    // The text for the display. The cases expect it to equal the normal text except for a
    // shortfall, which has a constant of its own.
    QString displayText;
    bool onAccount;
    bool badDebt;
};

// Needs no hotel or desk, since checkOutBalance() works from its four arguments alone.
class CheckOutBalances : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(CheckOutBalances, TextsAndBoxes)
{
    const BalanceCase& c = GetParam();
    const CheckOutBalance b = checkOutBalance(c.listed, c.rooms, c.deposit, c.total);
    EXPECT_EQ(b.text, c.text);
    EXPECT_EQ(b.displayText, c.displayText);
    EXPECT_EQ(b.onAccountOffered, c.onAccount);
    EXPECT_EQ(b.badDebtOffered, c.badDebt);
}

using namespace CheckOutBalanceText;
const QString kRefund0 = refundPrefix + QStringLiteral("0") + yuan;
const QString kShort = shortfall;

INSTANTIATE_TEST_SUITE_P(Cases, CheckOutBalances,
    ::testing::Values(
        BalanceCase{"allLeaveRefund", 2, 2, 500, 498.8, refundPrefix + QStringLiteral("1.2") + yuan,
                    refundPrefix + QStringLiteral("1.2") + yuan, false, true},
        BalanceCase{"allLeaveEqual", 2, 2, 500, 500, kRefund0, kRefund0, false, true},
        BalanceCase{"allLeaveWithinHalfAFen", 2, 2, 500, 500.004, kRefund0, kRefund0, false, true},
        BalanceCase{"allLeavePayment", 2, 2, 500, 500.01, paymentPrefix + QStringLiteral("0.01") + yuan,
                    paymentPrefix + QStringLiteral("0.01") + yuan, true, false},
        BalanceCase{"someStayCarry", 1, 2, 500, 499.99, carryPrefix + QStringLiteral("0.01") + carrySuffix,
                    carryPrefix + QStringLiteral("0.01") + carrySuffix, false, false},
        BalanceCase{"someStayEqual", 1, 2, 500, 500, kShort, displayShortfall, false, false},
        BalanceCase{"someStayWithinHalfAFen", 1, 2, 500, 499.996, kShort, displayShortfall, false, false},
        BalanceCase{"emptyListNoDeposit", 0, 1, 0, 0, kShort, displayShortfall, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckOutDeskTest, BoxesFollowTheBalance)
{
    addStayRoom(hotel.main(), {.deposit = 100});
    CheckOutDesk& d = shown(10001, QString(), QStringLiteral("2024-03-02 11:00:00"));
    d.add();  // 168 against 100
    EXPECT_EQ(d.panel().balance, paymentPrefix + QStringLiteral("68") + yuan);
    EXPECT_TRUE(d.panel().onAccountShown);
    EXPECT_FALSE(d.panel().badDebtShown);
    // Ticked while it is shown, so that the remove must untick the box as well as hide it; a
    // hidden tick would otherwise outlast the balance it belonged to.
    d.setOnAccountChecked(true);
    d.remove(0);
    EXPECT_FALSE(d.panel().onAccountShown);
    EXPECT_FALSE(d.panel().onAccountChecked);
    EXPECT_EQ(d.panel().displayBalance, carryPrefix + QStringLiteral("100") + carrySuffix);
}

// ---- Phone charges from the billing system ----

class CheckOutPhoneTest : public CheckOutDeskTest {
protected:
    // A folder of its own for each test, deleted with the fixture, so no call table is left for
    // the next one.
    QTemporaryDir billing;
};

// Extension 8201 is charged to room 201 and 8202 to 202. At 14:00 the call ending at 14:30 is not
// counted yet, so the load shows 2.5. The add reads the calls again at 15:00 by the system clock
// and stores 2.5 + 4 = 6.5.
TEST_F(CheckOutPhoneTest, BillingSystemChargesTheRoomsCalls)
{
    addStayRoom(hotel.main(), {});
    addStayRoom(hotel.main(), {.room = QStringLiteral("202")});
    writeBill(billing.path(), {{QStringLiteral("8201"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("2.5")},
                               {QStringLiteral("8201"), QStringLiteral("2024-03-01 14:30:00"), QStringLiteral("4")},
                               {QStringLiteral("8202"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("1")}});
    useBillingSystem(hotel.db().settings(), billing.path());
    CheckOutDesk& d = shown(10001);
    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_TRUE(d.billingInUse());
    EXPECT_EQ(d.figures().phone, 2.5);
    ASSERT_EQ(d.currentCalls().size(), 1);

    d.typePhone(9);  // overwritten: the add counts up to its own time
    clock.set(QStringLiteral("2024-03-01 15:00:00"));
    d.add();
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "电话费" FROM "tflsk")")).toDouble(), 6.5);
    EXPECT_EQ(d.figures().phone, 1);  // the next room's
}

// The guest moved from 208 to 201 at 12:00. The call that ended at 11:00 comes after the check-in
// at 10:00 but before the move, so just the 4 of the later call is charged.
TEST_F(CheckOutPhoneTest, CallsBeforeTheChangeIntoTheRoomAreNotTheGuests)
{
    addStayRoom(hotel.main(), {.price = 30, .billing = BillingMode::byHour});
    execOrFail(hotel.main(),
               QStringLiteral(R"(INSERT INTO "hflsk" ("业务单编号", "原房间号", "现房间号", "换房时间") VALUES (10001, '208', '201', '2024-03-01 12:00:00'))"));
    writeBill(billing.path(), {{QStringLiteral("8201"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("2.5")},
                               {QStringLiteral("8201"), QStringLiteral("2024-03-01 13:00:00"), QStringLiteral("4")}});
    useBillingSystem(hotel.db().settings(), billing.path());
    EXPECT_EQ(shown(10001).figures().phone, 4);
}

// The folder does not exist. The failed read switches billing off for this desk, which is why the
// typed 8 is stored and not overwritten, and why neither the add nor the move repeats the message.
TEST_F(CheckOutPhoneTest, UnreadableTableIsSaidOnceAndTheChargeIsTyped)
{
    addStayRoom(hotel.main(), {});
    addStayRoom(hotel.main(), {.room = QStringLiteral("202")});
    useBillingSystem(hotel.db().settings(), billing.path() + QStringLiteral("/none"));
    CheckOutDesk& d = shown(10001);
    EXPECT_EQ(messages.infos, QStringList{PhoneChargeText::unreadable});
    EXPECT_FALSE(d.billingInUse());
    d.typePhone(8);
    d.add();
    d.moveToRoom(1);
    EXPECT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "电话费" FROM "tflsk")")).toDouble(), 8);
}

// The path is filled in and a table lies there, so the switch at 0 is what keeps the desk from
// reading it.
TEST_F(CheckOutPhoneTest, SettingOffReadsNothing)
{
    addStayRoom(hotel.main(), {});
    markLevelSeven(writeBill(billing.path(), {}));
    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否调用计费系统" = 0, "计费系统路径" = ?)"),
               {billing.path()});
    CheckOutDesk& d = shown(10001);
    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_FALSE(d.billingInUse());
}

}  // namespace
