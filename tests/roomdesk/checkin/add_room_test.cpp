/*
 * Checks what adding rooms to an open stay writes, asks and leaves alone. Each fixture test first
 * makes a real stay of two rooms through the check-in, empties the pick list and moves the clock,
 * then picks new rooms, queues the operator's answers and runs the addition. Answers are queued
 * before the call and are used up in the order of the questions. Results are read back from the
 * room rows, the stay's records, the room states and the recorded messages. The last test needs no
 * stay and checks the pick rules alone.
 */
#include "roomdesk/checkin/add_room.h"
#include "roomdesk/checkin/key_card_validity.h"
#include "roomdesk/core/room_states.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"

namespace {

const QString kNow = QStringLiteral("2024-03-05 10:00:00");
// Later than the check-in on the same day, so the opening time alone tells added rows from the
// stay's own.
const QString kAddTime = QStringLiteral("2024-03-05 16:30:00");
// The text carries the room's early price of 80, so it must change together with the price picked
// in the test that expects it. The blank at the end is part of the stored remark.
const QString kEarlyRemark =
    QStringLiteral("凌晨开房当日房费按该房间凌晨房价： 80 元计算！  其后入住天数按正常开房价计算！ ");

}  // namespace

// A stay checked in through the check-in's own confirm, then rooms added to it.
class AddRoomTest : public CheckInTest {
protected:
    // A stay of rooms 201 and 202; the pick list empty again.
    void checkInStay(CheckInRequest request)
    {
        // The two rooms have different prices, so a price copied from the stay instead of from the
        // pick would show.
        pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
        pick(QStringLiteral("202"), QStringLiteral("标准间"), 150);
        // Yes confirms the check-in, No declines its slip.
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
        const CheckInResult result = confirm(request);
        ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kflsk")"));
        // Everything recorded during the check-in is cleared and the clock moved on, so later
        // checks on messages, board reads and times see the addition alone.
        messages.all.clear();
        messages.infos.clear();
        messages.questions.clear();
        boardReads = 0;
        clock.set(kAddTime);
    }

    AddRoomsContext addContext()
    {
        // The board callback only counts its calls. The printing callback records the printout and
        // then returns an empty text, unless a test sets printThrough to answer in its place.
        return {clock, QStringLiteral("李明    "), messages, [this] { ++boardReads; }, slip,
                [this](const CheckInSlipPrintout& p) {
                    printed.push_back(p);
                    return printThrough ? printThrough(p) : QString();
                }};
    }

    AddRoomsResult add(std::optional<qint64> stay) { return confirmAddRooms(hotel.db(), stay, addContext()); }
    // Adds to the stay made by checkInStay. The overload with an argument exists for the cases
    // that pass no stay or a wrong one.
    AddRoomsResult add() { return add(stayNumber); }

    // Everything an addition may not touch, as one text to compare.
    QString untouched()
    {
        // Flattens the listed tables into column=value pairs. Each row's columns come out sorted
        // by name, so two calls can be compared as plain text. The room rows, the records, the
        // room states and the pick list are not listed, as an addition changes or uses them.
        QStringList parts;
        for (const char* table : {"zzkrk", "dqxjk", "lskr", "lsrzkr", "hyzl", "czjl", "ywdbh"})
            for (const QVariantMap& row : rows(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table))))
                for (auto it = row.begin(); it != row.end(); ++it)
                    parts << it.key() + QLatin1Char('=') + it.value().toString();
        return parts.join(QLatin1Char('|'));
    }

    void setEarlySwitch(int on) { execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "凌晨房价" = ?)"), {on}); }
    void setCardWriter(int on)
    {
        // This switch is kept in the settings database, unlike the early price switch, which is in
        // the main one.
        execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否有刷卡机" = ?)"), {on});
    }

    qint64 countOf(const char* table) { return count(table); }
};

// The parameter is the early price switch, 0 for off and 1 for on.
class AddRoomColumns : public AddRoomTest, public ::testing::WithParamInterface<int> {};

// A new row takes the guest and payment columns from the stay, but the room, price, billing mode
// and planned time from the pick, and the operator and time from the addition itself. Both tables
// are checked column by column.
TEST_P(AddRoomColumns, TwoRoomsCopyTheStayAndContinueItsRecords)
{
    const int earlySwitch = GetParam();
    checkInStay(cashRequest());
    // Has to come before the snapshot: the switch is stored in ywdbh, one of the compared tables,
    // so setting it later would look like a change made by the addition.
    setEarlySwitch(earlySwitch);
    const QString before = untouched();
    // Only 203 is picked with an early price, 80; 205 has none and is billed by the hour.
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 158, BillingMode::byDay, 2, 80);
    pick(QStringLiteral("205"), QStringLiteral("大床房"), 60, BillingMode::byHour, 3);
    // Yes to adding the two rooms, No to the reprint.
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    const AddRoomsResult result = add();

    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定为客人  张三  增加右下列表中 共  2  间房间登记？      \n\r\n\r"),
                                         AddRoomText::offerReprint}));
    EXPECT_EQ(boardReads, 1);
    EXPECT_EQ(untouched(), before);
    ASSERT_EQ(result.added.size(), 2u);
    // The stay's records hold places 1 and 2, so the second added room gets 4.
    EXPECT_EQ(result.added[1].printPlace, 4);

    // Sorted by rid, the stay's own rows come first at 0 and 1, and the added ones follow at 2 and
    // 3 in the order they were picked.
    const auto roomRows = rows(QStringLiteral(R"(SELECT * FROM "krrzk" ORDER BY "rid")"));
    const auto records = rows(QStringLiteral(R"(SELECT * FROM "rzjl" ORDER BY "rid")"));
    ASSERT_EQ(roomRows.size(), 4u);
    ASSERT_EQ(records.size(), 4u);
    struct Expected {
        QString room, type, mode, remark;
        double price, planned, early;
    };
    // The switch decides only the price column of 203, 80 or 0. The remark follows the picked
    // early price and is the same with the switch on or off.
    const Expected expected[] = {
        {QStringLiteral("203"), QStringLiteral("标准间"), BillingMode::byDay, kEarlyRemark, 158, 2, earlySwitch ? 80.0 : 0.0},
        {QStringLiteral("205"), QStringLiteral("大床房"), BillingMode::byHour, AddRoomText::normalRemark, 60, 3, 0},
    };
    for (int i = 0; i < 2; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.room.toStdString());
        // The columns checked in this loop exist in both tables, so one pass covers the room row
        // and the record of the same room.
        for (const QVariantMap* row : {&roomRows[size_t(i) + 2], &records[size_t(i) + 2]}) {
            const QVariantMap& r = *row;
            EXPECT_EQ(r["业务单编号"].toLongLong(), stayNumber);
            for (const char* column : {"客人姓名", "证件类型", "证件号码", "性别", "国籍", "性质", "付款方式", "签单单位",
                                       "开户银行", "信用卡号", "支票账号", "地址", "会员卡号"})
                EXPECT_EQ(r[column], roomRows[0][column]) << column;
            // The stay's deposit is repeated on each row as it was; adding rooms collects no
            // money.
            EXPECT_EQ(r["预收款"].toDouble(), 300);
            EXPECT_EQ(r["开房操作员"], QStringLiteral("李明    "));
            EXPECT_EQ(r["开房时间"], kAddTime);
            EXPECT_EQ(r["所开房间号"], e.room);
            EXPECT_EQ(r["房间类型"], e.type);
            EXPECT_EQ(r["开房价"].toDouble(), e.price);
            EXPECT_EQ(r["计费方式"], e.mode);
            EXPECT_EQ(r["预住时间"].toDouble(), e.planned);
            EXPECT_EQ(r["凌晨房价"].toDouble(), e.early);
            EXPECT_EQ(r["开房备注"], e.remark);
            EXPECT_TRUE(r["团队名称"].toString().isEmpty()) << "not written";
        }
        // From here on the two tables differ: the room row carries the room check column, a single
        // blank, and the record carries the print place and the deposit total.
        EXPECT_EQ(roomRows[size_t(i) + 2]["是否查房"], QStringLiteral(" "));
        EXPECT_EQ(records[size_t(i) + 2]["打印位置"].toInt(), 3 + i);
        EXPECT_EQ(records[size_t(i) + 2]["合计预收款"].toDouble(), 300);
        // The added record takes over the checkout value of the stay's first record.
        EXPECT_EQ(records[size_t(i) + 2]["退房时间"], records[0]["退房时间"]);
        EXPECT_EQ(roomState(e.room), RoomState::occupied);
    }
}

INSTANTIATE_TEST_SUITE_P(EarlyMorningSwitch, AddRoomColumns, ::testing::Values(0, 1));

// A room can return to the stay it left. The room row is found by its room and overwritten, while
// the records only grow, so the earlier visit stays on file beside the new one.
TEST_F(AddRoomTest, RecordsAfterACheckedOutRoomAndAnOverwrittenRoomRow)
{
    checkInStay(cashRequest());
    // Room 202 checked out: its record stays, its room row is kept by an earlier desk's
    // change with a remark of its own; the room is clean again and picked.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "krrzk" SET "开房备注" = '旧备注' WHERE "所开房间号" = '202')"));
    // The check-in left 202 occupied; it has to be clean before it can be picked again.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '清洁' WHERE "客房号" = '202')"));
    // Makes the total differ from the deposit of 300, so the 500 expected below can only come from
    // the stay's records.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "rzjl" SET "合计预收款" = 500 WHERE "所开房间号" = '201')"));
    pick(QStringLiteral("202"), QStringLiteral("标准间"), 128);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    ASSERT_EQ(add().outcome, OperationOutcome::Committed);

    const auto roomRows = rows(QStringLiteral(R"(SELECT * FROM "krrzk" WHERE "所开房间号" = '202')"));
    // Still one row for 202, now with the new price and time; a second insert would make two.
    ASSERT_EQ(roomRows.size(), 1u);
    EXPECT_EQ(roomRows[0]["开房价"].toDouble(), 128);
    EXPECT_EQ(roomRows[0]["开房时间"], kAddTime);
    // The overwrite spares the remark already on the room row. The new record has nothing to keep
    // and gets the normal remark.
    EXPECT_EQ(roomRows[0]["开房备注"], QStringLiteral("旧备注"));
    const auto added = rows(QStringLiteral(R"(SELECT * FROM "rzjl" WHERE "开房时间" = ?)"), {kAddTime});
    ASSERT_EQ(added.size(), 1u);
    // The next place follows the two existing records, including the one of the earlier visit to
    // 202, so no printed line is used twice.
    EXPECT_EQ(added[0]["打印位置"].toInt(), 3);
    EXPECT_EQ(added[0]["合计预收款"].toDouble(), 500);
    EXPECT_EQ(added[0]["开房备注"], AddRoomText::normalRemark);
}

// Adding rooms to a stay paid by card must copy the card number to the new rows and leave the card
// itself alone.
TEST_F(AddRoomTest, AStoredValueStaysRowsCarryItsCardAndNothingIsCharged)
{
    // The card has to exist before the check-in, which is given its number as the shared entry.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                          {{QStringLiteral("会员卡号"), QStringLiteral("C001")},
                           {QStringLiteral("性质"), CardKind::storedValue},
                           {QStringLiteral("姓名"), QStringLiteral("张三")},
                           {QStringLiteral("储值金额"), 1000.0}})
                    .ok());
    CheckInRequest request = cashRequest();
    request.paymentKind = PaymentKind::storedValueCard;
    request.sharedEntry = QStringLiteral("C001");
    checkInStay(request);
    // Taken after the check-in, so anything that step did to the card is already in the text. The
    // card table hyzl is among those compared.
    const QString before = untouched();
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    ASSERT_EQ(add().outcome, OperationOutcome::Committed);

    EXPECT_EQ(untouched(), before);
    for (const char* table : {"krrzk", "rzjl"})
        EXPECT_EQ(scalarOrFail(hotel.main(),
                               QStringLiteral(R"(SELECT "会员卡号" FROM "%1" WHERE "所开房间号" = '203')")
                                   .arg(QLatin1String(table))),
                  QStringLiteral("C001"))
            << table;
}

// Each case stops at one condition while the others are met. The three bad stays all have a room
// picked, and the empty pick list comes with a valid stay.
TEST_F(AddRoomTest, RefusalsAndNoWriteNothing)
{
    checkInStay(cashRequest());
    struct Case {
        const char* name;
        std::optional<qint64> stay;
        // Whether room 203 is on the pick list when the addition starts.
        bool picked;
        std::optional<MessageService::Answer> answer;
        QString text;
        OperationOutcome outcome;
    };
    // 9999 lies just under the lowest number taken as a stay, and 12345 is in the range but
    // belongs to no open stay. All three get the same text.
    const Case cases[] = {
        {"NoStay", std::nullopt, true, std::nullopt, AddRoomText::noStay, OperationOutcome::Refused},
        {"BelowTenThousand", 9999, true, std::nullopt, AddRoomText::noStay, OperationOutcome::Refused},
        {"SettledElsewhere", 12345, true, std::nullopt, AddRoomText::noStay, OperationOutcome::Refused},
        {"EmptyPickList", stayNumber, false, std::nullopt, AddRoomText::noRoomPicked, OperationOutcome::Refused},
        {"No", stayNumber, true, MessageService::No, QString(), OperationOutcome::Declined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case leaves its pick behind, so the list is emptied and 203 set back to clean
        // before the next one.
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kflsk")"));
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '清洁' WHERE "客房号" = '203')"));
        if (c.picked)
            pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
        if (c.answer)
            messages.answerNext(*c.answer);
        messages.infos.clear();
        boardReads = 0;

        const AddRoomsResult result = add(c.stay);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.text, c.text);
        // Declining is silent: the empty text stands for no message at all, not for an empty box.
        EXPECT_EQ(messages.infos, c.text.isEmpty() ? QStringList() : QStringList{c.text});
        // The board is read again even though nothing was written, so the operator sees the
        // current state after a refusal or a No as well.
        EXPECT_EQ(boardReads, 1);
        EXPECT_EQ(countOf("krrzk"), 2);
        EXPECT_EQ(countOf("rzjl"), 2);
    }
}

// The first half shows that the rooms are taken from the pick list and not by their state. The
// second shows that one lost pick refuses the whole addition, including the rooms that were still
// in order.
TEST_F(AddRoomTest, OnlyPickedRoomsAreOccupiedAndAPickChangedElsewhereRollsBack)
{
    checkInStay(cashRequest());
    // Another desk's pick, not on this list.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '开房中' WHERE "客房号" = '301')"));
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    ASSERT_EQ(add().outcome, OperationOutcome::Committed);
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::occupied);
    // Room 301 was in the opening state as well; an update that went by state alone would have
    // occupied it.
    EXPECT_EQ(roomState(QStringLiteral("301")), RoomState::opening);

    // A second desk released this desk's pick of 204 before the confirm.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kflsk")"));
    // Room 204 keeps its pick and 206 is set back to clean behind the list, so one valid room and
    // one lost room go into the same confirm.
    pick(QStringLiteral("204"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("206"), QStringLiteral("大床房"), 198);
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '清洁' WHERE "客房号" = '206')"));
    messages.answerNext(MessageService::Yes);
    messages.infos.clear();

    const AddRoomsResult result = add();

    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{RoomStateText::changed});
    // Two rooms from the check-in and 203 from the first half; nothing of 204 remains.
    EXPECT_EQ(countOf("krrzk"), 3);
    EXPECT_EQ(countOf("rzjl"), 3);
    // The states are as they were before the confirm: 204 is still picked and can be confirmed
    // again, 206 is left clean.
    EXPECT_EQ(roomState(QStringLiteral("204")), RoomState::opening);
    EXPECT_EQ(roomState(QStringLiteral("206")), RoomState::clean);
}

// The trigger refuses only the record of 204. The counts and the state of 203 then show that work
// for the other room is undone along with it.
TEST_F(AddRoomTest, AFailureMidwayWritesNothingOfTheAddition)
{
    checkInStay(cashRequest());
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("204"), QStringLiteral("标准间"), 168);
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "rzjl"
        WHEN NEW."所开房间号" = '204' BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    messages.answerNext(MessageService::Yes);

    const AddRoomsResult result = add();

    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{AddRoomText::failed});
    EXPECT_EQ(countOf("krrzk"), 2);
    EXPECT_EQ(countOf("rzjl"), 2);
    // Back to opening rather than occupied, so the pick survives the failure.
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::opening);
}

// The stay is valid when the question is asked and gone once it is answered, so the refusal shows
// that it is looked up again after the Yes.
TEST_F(AddRoomTest, AStaySettledWhileTheOperatorAnswersIsRefused)
{
    checkInStay(cashRequest());
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::Yes);
    // The hook runs while the question is open and stands in for another desk settling the stay at
    // that moment.
    messages.onQuestion = [this](const QString&) {
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "zzkrk")"));
    };

    const AddRoomsResult result = add();

    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{AddRoomText::noStay});
    EXPECT_EQ(countOf("rzjl"), 2);
}

// Each room gets its own card question, in pick order and after the addition is confirmed.
// Declining one card neither stops the next nor undoes the room, and the reprint is offered last.
TEST_F(AddRoomTest, KeyCardPromptsFollowTheCommitRoomByRoom)
{
    checkInStay(cashRequest());
    setCardWriter(1);
    struct Case {
        const char* name;
        QString now;
        QString mode;
        double planned;
        QString validity;
    };
    // 时间一 6, 时间二 12 in the sample hotel. The first room is declined, the second made.
    const Case cases[] = {
        {"DayRoomBeforeDayStart", QStringLiteral("2024-03-05 05:30:00"), BillingMode::byDay, 2,
         QStringLiteral("2024-03-04  05:30:00 到 2024-03-06  12:00:00")},
        {"DayRoomAfterDayStart", QStringLiteral("2024-03-05 14:00:00"), BillingMode::byDay, 2,
         QStringLiteral("2024-03-04  14:00:00 到 2024-03-07  12:00:00")},
    };
    // Each round needs rooms of its own, because those of the first are occupied by the time the
    // second runs.
    const QStringList declined{QStringLiteral("207"), QStringLiteral("208")};
    const QStringList made{QStringLiteral("203"), QStringLiteral("204")};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        clock.set(c.now);
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kflsk")"));
        pick(declined[i], QStringLiteral("大床房"), 198);
        pick(made[i], QStringLiteral("标准间"), 168, c.mode, c.planned);
        messages.all.clear();
        // In order: add the rooms, no card for the first, a card for the second, no reprint.
        for (MessageService::Answer a : {MessageService::Yes, MessageService::No, MessageService::Yes, MessageService::No})
            messages.answerNext(a);

        ASSERT_EQ(add().outcome, OperationOutcome::Committed);

        // The box is built by the same function the addition relies on, so the fixed dates are
        // checked against it first; otherwise an error in the calculation would pass unnoticed.
        const QString box = KeyCardPrompt::insertCard(made[i], keyCardValidity(c.now, c.mode, c.planned, 6, 12));
        EXPECT_TRUE(box.contains(c.validity)) << box.toStdString();
        EXPECT_EQ(messages.all,
                  QStringList({AddRoomText::question(QStringLiteral("张三"), 2), KeyCardPrompt::question,
                               KeyCardPrompt::declined, KeyCardPrompt::question, box, AddRoomText::offerReprint}));
    }
}

// Thirty hours from 22:00 on 5 March cross midnight twice: 24 hours lead to 22:00 on the 6th and 6
// more to 04:00 on the 7th. An hourly room ends at that very time, not at noon as a daily one
// does.
TEST_F(AddRoomTest, AnHourlyRoomAcrossMidnightShowsItsEnd)
{
    checkInStay(cashRequest());
    setCardWriter(1);
    clock.set(QStringLiteral("2024-03-05 22:00:00"));
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 30, BillingMode::byHour, 30);
    // Yes to the addition, Yes to the card, No to the reprint.
    for (MessageService::Answer a : {MessageService::Yes, MessageService::Yes, MessageService::No})
        messages.answerNext(a);

    ASSERT_EQ(add().outcome, OperationOutcome::Committed);

    // The card box is the only information shown. The size is asserted first, so the access below
    // cannot run past an empty list.
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos[0].contains(QStringLiteral("客人卡有效时间：2024-03-04  22:00:00 到 2024-03-07  04:00:00")))
        << messages.infos[0].toStdString();
}

// Needs no stay, because the rules get the record count from the function passed in.
TEST(AddRoomPickRules, TheLimitCountsTheStaysRecordsAndTheEmptyListHasItsOwnText)
{
    int records = 998;
    // The lambda reads records by reference each time the rule is asked, so raising the variable
    // later changes the answer of the same rules object.
    const PickRules rules = addRoomPickRules([&records] { return records; });
    EXPECT_EQ(rules.conflictBounds, ConflictBounds::AfterNowStrict);
    EXPECT_FALSE(rules.estimates);
    // An empty text means the limit is not reached. At 998 records one more room is accepted; at
    // 999 it is refused, with the record count in the text.
    EXPECT_EQ(rules.limitRefusal(1), QString());
    records = 999;
    EXPECT_EQ(rules.limitRefusal(1),
              QStringLiteral("每一业务单最多只能开七间房，如果房间数多于七间，请分单开房！") + QString(32, QLatin1Char(' '))
                  + QStringLiteral("提示:  当前业务单原开房  999 间！\n\r\n\r"));
    EXPECT_EQ(rules.emptyPickListText, QStringLiteral("无可操作房间!               "));

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    // With no room named and an empty pick list, the refusal has to use the text from these rules,
    // which shows that moveOut takes its wording from them.
    const MoveResult out = moveOut(hotel.main(), std::nullopt, rules);
    EXPECT_EQ(out.outcome, MoveOutcome::Refused);
    EXPECT_EQ(out.text, AddRoomText::emptyPickList);
    MoveInRequest in;
    in.roomNumber = QStringLiteral("203");
    in.roomType = QStringLiteral("标准间");
    in.shownState = RoomState::clean;
    // Records still stands at 999, so the move is refused by the limit although the room is clean
    // and its shown state matches.
    EXPECT_EQ(moveIn(hotel.main(), in, QDateTime::fromString(kNow, Qt::ISODate), rules).text,
              AddRoomText::limitRefusal(0, 999));
}
