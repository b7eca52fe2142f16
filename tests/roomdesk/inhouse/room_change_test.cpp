// ChangeRoom on the sample hotel: a cash day room with goods, services, damages and calls moved
// to a clean room (every row read back), hourly, 签单 and 储值卡 stays, the refusals and the
// declined question, a forced failure, rooms or lines changed while the question waits, the
// key-card prompt after the commit, and a second change of the same stay.

#include "roomdesk/inhouse/room_change.h"

#include "roomdesk/checkin/key_card_validity.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/transaction_guard.h"
#include "tests/roomdesk/inhouse/room_change_fixture.h"
#include "tests/support/consumption_rows.h"

namespace {

const QString kFigureTime = QStringLiteral("2024-03-03 15:00:00");
// One minute after the figures are taken and still in the same afternoon. Rows expected to carry
// this time show that they are stamped at the change and not at the calculation.
const QString kChangeTime = QStringLiteral("2024-03-03 15:01:00");

// Two rooms share the stay, so the tests can see that 202 keeps its records and pending lines
// while 201 moves. They hold print positions 1 and 2, which makes 3 the next free one.
class RoomChangeTest : public RoomChangeFixture {
protected:
    void SetUp() override
    {
        addStay(stay);
        addStayRoom(stay, {}, 1);
        addStayRoom(stay, {.room = "202"}, 2);
    }

    // Goods (one with a voucher), a service and a damage of room 201, and a goods line of 202.
    void addPendingLines() const
    {
        // The voucher is stored by kind and number, and the goods line refers to it by both joined
        // together: KF and 0007590 become KF0007590.
        addVoucherKind(db(), QStringLiteral("KF"), QStringLiteral("客房券"));
        addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
        addPendingGoods(db(), {.price = 5, .quantity = 2, .total = 10, .voucher = "KF0007590"});
        addPendingGoods(db(), {.name = "可乐", .price = 5, .quantity = 1, .total = 5});
        addPendingService(db(), {.name = "洗衣", .category = "洗衣服务", .price = 20, .quantity = 3, .total = 60});
        addPendingDamage(db(), {});
        // Belongs to the room that stays. Its 8 must not enter the old room's goods, which are 10
        // + 5 = 15.
        addPendingGoods(db(), {.room = "202", .name = "啤酒", .total = 8});
    }

    // Two calls counted; a refund, one before the check-in and one after now are not.
    void addCalls() const
    {
        setStation("是否调用计费系统", 1);
        addCall("8201", "2024-03-02 09:00:00", 10);
        addCall("8201", "2024-03-03 14:00:00", 2.5);
        addCall("8201", "2024-03-02 10:00:00", -3);
        addCall("8201", "2024-03-01 09:00:00", 7);
        addCall("8201", "2024-03-03 15:30:00", 9);
        // Falls within the period but on another extension, so a phone total of 10 + 2.5 = 12.5
        // shows that the extension is matched as well as the time.
        addCall("8202", "2024-03-02 09:00:00", 20);
    }

    // Every table the change writes, for "nothing written".
    std::vector<std::vector<QVariantMap>> snapshot() const
    {
        // Whole rows are kept, so a changed column shows up as well as an added or deleted row. If
        // the change comes to write another table, it has to be added to the list or a leftover
        // there would pass unnoticed.
        std::vector<std::vector<QVariantMap>> all;
        for (const char* table : {"tfzk", "rzjl", "krrzk", "zzkrk", "hflsk", "kfztk", "splsk", "fwlsk", "shlsk",
                                  "spxfzk", "fwzk", "pczk", "djbhk", "djzk"})
            all.push_back(rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table))));
        return all;
    }

    // Rows are not filtered by stay, so this holds while the seeded stay is the only one in the
    // three tables. The closed record of the old room is included.
    void expectDepositEverywhere(double deposit) const
    {
        for (const char* table : {"rzjl", "krrzk", "zzkrk"}) {
            for (const QVariantMap& row : rows(table))
                EXPECT_DOUBLE_EQ(row.value(QStringLiteral("预收款")).toDouble(), deposit) << table;
        }
    }

    StayPlan stay;
};

TEST_F(RoomChangeTest, ACashDayRoomIsSettledAndItsStayMovesToTheTarget)
{
    addPendingLines();
    addCalls();
    RoomChangeRequest request = requestFor("201", "205", 188);
    // A reference into the request, valid as long as its figures are not replaced. The test later
    // changes other fields only.
    const RoomChangeFigures& f = *request.figures;
    // Day 3 at 15:00: 2.5 days less the afternoon's half day.
    EXPECT_DOUBLE_EQ(f.stayDays, 2);
    EXPECT_EQ(f.stayUnit, QStringLiteral("天"));
    EXPECT_DOUBLE_EQ(f.fee, 336);
    EXPECT_DOUBLE_EQ(f.goods, 15);
    EXPECT_DOUBLE_EQ(f.services, 60);
    EXPECT_DOUBLE_EQ(f.damages, 60);
    EXPECT_DOUBLE_EQ(f.phone, 12.5);
    // 336 + 15 + 60 + 60 + 12.5, the amount that later becomes 应收款 and comes off the deposit.
    EXPECT_DOUBLE_EQ(f.total(), 483.5);

    request.oldRoomBecomes = RoomAfterChange::Clean;
    messages.answerNext(MessageService::Yes);
    // Set after the figures were computed and before the change runs, so the two times can be told
    // apart in the rows.
    clock.set(kChangeTime);
    const RoomChangeResult result = change(request);
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_EQ(messages.all, QStringList({RoomChangeText::question, RoomChangeText::succeeded}));

    const auto checkOut = rows("tfzk");
    ASSERT_EQ(checkOut.size(), 1u);
    // The line keeps the deposit as it stood before the change, 500, and the old room's own print
    // position, 1. A cash stay's blank signing unit becomes an empty text.
    expectColumns(checkOut[0],
                  {{"业务单编号", 10001}, {"房间号", "201"}, {"客人姓名", "张三"}, {"开房价", 168},
                   {"开房时间", "2024-03-01 10:00:00"}, {"退房时间", kChangeTime}, {"预收款", 500},
                   {"付款方式", "现金"}, {"计费方式", "天"}, {"开房操作员", "李明"}, {"房间类型", "标准间"},
                   {"在住时间", 2}, {"系统计时", 2}, {"房费", 336}, {"系统房费", 336}, {"房间消费商品价", 15},
                   {"服务费", 60}, {"房间设施损坏赔偿", 60}, {"电话费", 12.5}, {"应收款", 483.5},
                   {"费用改动", "否"}, {"退房操作员", kOperator}, {"查房人员", "服务员"}, {"打印位置", 1},
                   {"签单单位", ""},
                   {"备注", "换房系统自动退房，在住时间与房费已按发生时段减去与新开房的重复计费费用。"}});

    const auto records = rows("rzjl");
    // The old record is closed and kept, and a third one is added for the target. The time in 2049
    // marks a record that is not checked out, as on the untouched 202.
    ASSERT_EQ(records.size(), 3u);
    expectColumns(records[0], {{"所开房间号", "201"}, {"退房时间", kChangeTime}});
    expectColumns(records[1], {{"所开房间号", "202"}, {"退房时间", "2049-12-31 23:59:59"}});
    // Expected both in the check-in record and in the in-house row, so the two cannot drift apart.
    // The planned time is what is left of the old plan: 3 days less the 2 charged gives 1.
    const std::vector<std::pair<const char*, QVariant>> target{
        {"业务单编号", 10001}, {"所开房间号", "205"}, {"房间类型", "大床房"}, {"开房价", 188}, {"凌晨房价", 0},
        {"计费方式", "天"}, {"开房时间", kChangeTime}, {"预住时间", 1}, {"开房操作员", kOperator},
        {"客人姓名", "张三"}, {"证件号码", "330106199001011234"}, {"性质", "散客"}, {"付款方式", "现金"},
        {"签单单位", " "}, {"开房备注", "换房时系统自动入住登记房间，因先前房间自动退房已扣减重复时段费用，此房间退房时请不要再扣减费用！！！  "}};
    expectColumns(records[2], target);
    // Columns checked on the record alone: the position follows the highest one in use, 2, and the
    // total prepayment stays at 500 although the deposit is lowered.
    expectColumns(records[2], {{"打印位置", 3}, {"合计预收款", 500}, {"退房时间", "2049-12-31 23:59:59"}});

    const auto stayRooms = rows("krrzk");
    // The old room's in-house row is gone, unlike its check-in record. The target's row is new and
    // therefore comes after 202's.
    ASSERT_EQ(stayRooms.size(), 2u);
    EXPECT_EQ(stayRooms[0].value(QStringLiteral("所开房间号")).toString(), QStringLiteral("202"));
    expectColumns(stayRooms[1], target);
    // The inspection mark of 201 is not carried over: the target starts uninspected.
    expectColumns(stayRooms[1], {{"是否查房", " "}, {"费用不足", "否"}});

    // This local name hides the fixture's change(), so no further change can be run below it in
    // this test.
    const auto change = rows("hflsk");
    ASSERT_EQ(change.size(), 1u);
    expectColumns(change[0], {{"业务单编号", 10001}, {"客人姓名", "张三"}, {"原房间号", "201"}, {"现房间号", "205"},
                              {"原房间价", 168}, {"现房间价", 188}, {"计费方式", "天"}, {"换房时间", kChangeTime},
                              {"操作员", kOperator}});

    const auto targetRoom = rows("kfztk", R"("客房号" = '205')");
    expectColumns(targetRoom[0], {{"客房状态", "有客"}, {"开关1", 0}, {"开关4", 0}});
    // The pictures follow the stay as moved: billed by day, deposit still positive at 16.5, and
    // one planned day left.
    EXPECT_EQ(targetRoom[0].value(QStringLiteral("客房图1")).toByteArray(), statePictureBytes(StatePicture::DailyRoom));
    EXPECT_EQ(targetRoom[0].value(QStringLiteral("客房图2")).toByteArray(),
              statePictureBytes(StatePicture::DepositSufficient));
    EXPECT_EQ(targetRoom[0].value(QStringLiteral("客房图3")).toByteArray(), statePictureBytes(StatePicture::NormalStay));
    expectColumns(rows("kfztk", R"("客房号" = '201')")[0], {{"客房状态", "清洁"}, {"是否查房", " "}});

    // The old room's lines are settled at the moment of the move; 202's stays pending.
    EXPECT_EQ(rows("splsk").size(), 1u);
    EXPECT_TRUE(rows("fwlsk").empty());
    EXPECT_TRUE(rows("shlsk").empty());
    const auto goods = rows("spxfzk");
    // Both goods lines of 201 are now settled consumption dated at the change, and the one paid
    // with a voucher keeps its number.
    ASSERT_EQ(goods.size(), 2u);
    expectColumns(goods[0], {{"消费房间号", "201"}, {"消费金额", 10}, {"消费日期", kChangeTime}, {"单据编号", "KF0007590"}});
    expectColumns(rows("fwzk")[0], {{"消费日期", kChangeTime}, {"消费金额", 60}});
    EXPECT_EQ(rows("pczk").size(), 1u);
    // Settling the goods line also uses up its voucher, in the name of the operator who made the
    // change.
    expectColumns(rows("djbhk")[0], {{"单据状态", VoucherState::used}, {"使用人", kOperator}});

    // 500 less 483.5 on every row of the stay; the settlement of 205 reads it from here.
    expectDepositEverywhere(16.5);
}

// Covers the other choice for the old room's state. With no pending lines the total is the fee
// alone, so the deposit ends at 500 − 336 = 164.
TEST_F(RoomChangeTest, TheOldRoomMayGoToCleaningAndAnEmptyInspectorIsTwoBlanks)
{
    RoomChangeRequest request = requestFor("201", "205", 198);
    request.oldRoomBecomes = RoomAfterChange::Cleaning;
    request.inspector.clear();
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(request).outcome, OperationOutcome::Committed);
    expectColumns(rows("kfztk", R"("客房号" = '201')")[0], {{"客房状态", "清扫中"}});
    expectColumns(rows("tfzk")[0], {{"查房人员", "  "}, {"在住时间", 2}, {"应收款", 336}});
    expectDepositEverywhere(164);
}

// An hourly stay is not split between the rooms: the old one charges no time, and the target keeps
// the 09:00 check-in and the full three planned hours, so the hours are billed once, there.
TEST_F(RoomChangeTest, AnHourlyRoomLeavesWithoutFeeAndTheTargetKeepsItsCheckIn)
{
    // Takes print position 3 after the two seeded rooms, which is why the target is expected at 4.
    addStayRoom(stay, {.room = "203", .checkIn = "2024-03-03 09:00:00", .mode = BillingMode::byHour, .price = 30,
                       .planned = 3},
                3);
    // Goods are still charged to the old room when its fee is 0, so the deposit falls by 10 to
    // 490.
    addPendingGoods(db(), {.room = "203", .total = 10});
    RoomChangeRequest request = requestFor("203", "204", 30);
    EXPECT_DOUBLE_EQ(request.figures->stayDays, 0);
    EXPECT_DOUBLE_EQ(request.figures->fee, 0);
    EXPECT_EQ(request.figures->stayUnit, QStringLiteral("小时"));
    messages.answerNext(MessageService::Yes);
    clock.set(kChangeTime);
    ASSERT_EQ(change(request).outcome, OperationOutcome::Committed);

    expectColumns(rows("tfzk")[0], {{"房间号", "203"}, {"在住时间", 0}, {"房费", 0}, {"应收款", 10}, {"打印位置", 3}});
    const auto record = rows("rzjl", R"("所开房间号" = '204')");
    ASSERT_EQ(record.size(), 1u);
    expectColumns(record[0], {{"开房时间", "2024-03-03 09:00:00"}, {"预住时间", 3}, {"计费方式", "小时"}, {"打印位置", 4}});
    const auto room = rows("kfztk", R"("客房号" = '204')")[0];
    EXPECT_EQ(room.value(QStringLiteral("客房图1")).toByteArray(), statePictureBytes(StatePicture::HourlyRoom));
    // Three hours from 09:00 ran out at 12:00, so at 15:01 the target is shown as due to leave
    // straight away.
    EXPECT_EQ(room.value(QStringLiteral("客房图3")).toByteArray(), statePictureBytes(StatePicture::DueToLeave));
    expectDepositEverywhere(490);
}

TEST_F(RoomChangeTest, AnEarlyMorningPriceBelowOneDayMovesToTheTarget)
{
    // Checked in at 10:00 and changed at 15:00 of the same day, which is one part of the day: 0
    // days are charged and there is no fee to hold the early-morning price.
    addStayRoom(stay, {.room = "203", .checkIn = "2024-03-03 10:00:00", .early = 98}, 3);
    RoomChangeRequest request = requestFor("203", "204", 168);
    EXPECT_DOUBLE_EQ(request.figures->stayDays, 0);
    EXPECT_TRUE(request.figures->earlyMorningMoves);
    // The figures just report that the price moves; the amount itself travels in this field of the
    // request, and the target's rows take it from here.
    request.earlyMorningPrice = 98;
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(request).outcome, OperationOutcome::Committed);
    // With 0 days charged, all 3 planned days pass to the target.
    expectColumns(rows("rzjl", R"("所开房间号" = '204')")[0], {{"凌晨房价", 98}, {"预住时间", 3}});
    expectColumns(rows("krrzk", R"("所开房间号" = '204')")[0], {{"凌晨房价", 98}});
}

struct PaymentCase {
    const char* name;
    QString payment;
    const char* unit;
    const char* card;
    double depositAfter;
};

// Derived from the plain fixture and not from RoomChangeTest, whose SetUp would already have
// seeded a cash stay with the same number.
class RoomChangePaymentTest : public RoomChangeFixture, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(RoomChangePaymentTest, KindsCarryTheirAccountDataAndOnlySignedBillsKeepTheirDeposit)
{
    const PaymentCase& c = GetParam();
    // The deposit starts at 0, so any amount taken off it shows at once: the old room's 336 leaves
    // a signed bill at 0 and a stored-value card at −336.
    const StayPlan stay{.payment = c.payment, .deposit = 0, .signingUnit = c.unit, .memberCard = c.card};
    addStay(stay);
    addStayRoom(stay, {}, 1);
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(requestFor("201", "205", 198)).outcome, OperationOutcome::Committed);
    for (const char* table : {"rzjl", "krrzk", "zzkrk"}) {
        for (const QVariantMap& row : rows(table))
            EXPECT_DOUBLE_EQ(row.value(QStringLiteral("预收款")).toDouble(), c.depositAfter) << table;
    }
    const std::vector<std::pair<const char*, QVariant>> account{{"签单单位", c.unit}, {"会员卡号", c.card}};
    expectColumns(rows("rzjl", R"("所开房间号" = '205')")[0], account);
    expectColumns(rows("krrzk")[0], account);
    // The new records keep the unit as it was, but the check-out line takes it over for a signed
    // bill alone.
    expectColumns(rows("tfzk")[0], {{"签单单位", c.payment == PaymentKind::signedBill ? c.unit : ""}});
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomChangePaymentTest,
                         ::testing::Values(PaymentCase{"SignedBill", PaymentKind::signedBill, "某某公司", "", 0},
                                           PaymentCase{"StoredValueCard", PaymentKind::storedValueCard, "",
                                                       "VIP0001", -336}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomChangeTest, RefusalsAndNoWriteNothing)
{
    const auto before = snapshot();
    RoomChangeRequest request = requestFor("201", "205", 198);

    // A copy, so that the later steps still have the request with its target.
    RoomChangeRequest noTarget = request;
    noTarget.targetRoom.reset();
    EXPECT_EQ(change(noTarget).outcome, OperationOutcome::Refused);

    // Queued for the second attempt. The first is refused before any question is asked, as the
    // list of messages below confirms.
    messages.answerNext(MessageService::No);
    EXPECT_EQ(change(request).outcome, OperationOutcome::Declined);

    // Uninspected blocks only while inspection is in use.
    execOrFail(db(), QStringLiteral(R"(UPDATE "krrzk" SET "是否查房" = ' ')"));
    execOrFail(db(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = 1)"));
    // No answer is queued because the inspection check comes before the question; its message
    // follows directly on the declined one.
    EXPECT_EQ(change(request).outcome, OperationOutcome::Refused);

    EXPECT_EQ(messages.all,
              QStringList({RoomChangeText::noRooms, RoomChangeText::question, RoomChangeText::notInspected}));
    execOrFail(db(), QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = 0)"));
    // Puts back the seeded mark. The in-house rows are part of the snapshot, so the test's own
    // edit would otherwise look like a write by the change.
    execOrFail(db(), QStringLiteral(R"(UPDATE "krrzk" SET "是否查房" = '查')"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RoomChangeTest, AFailureRollsEverythingBack)
{
    addPendingLines();
    const auto before = snapshot();
    // The change log refuses its row, after the check-out line and the old record are written.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "hflsk" BEGIN SELECT RAISE(ABORT, 'no'); END)"));
    messages.answerNext(MessageService::Yes);
    const RoomChangeResult result = change(requestFor("201", "205", 198));
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList({RoomChangeText::failed}));
    EXPECT_FALSE(TransactionGuard::isOpen(db()));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RoomChangeTest, ALockHeldByAnotherProgramIsNamedAfterTheFailureText)
{
    const auto before = snapshot();
    messages.answerNext(MessageService::Yes);
    // The lambda limits the lock to the change: it is released on return, before the snapshot is
    // read again. The figures are computed while it is held, so reading has to work under the
    // lock.
    const RoomChangeResult result = [&] {
        OtherProgramLock lock(hotel.db());
        return change(requestFor("201", "205", 198));
    }();
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    // The user sees one message made of the failure text, the cause of the lock and, on a new
    // line, the driver's own error.
    EXPECT_EQ(messages.infos, QStringList{RoomChangeText::failed + otherProgramLockCause(hotel.main()) + QLatin1Char('\n') +
                                          result.driverError});
    EXPECT_EQ(snapshot(), before);
}

struct ElsewhereCase {
    const char* name;
    const char* sql;
    QString text;
};

// Builds on RoomChangeTest for its two seeded rooms. The count of two check-in records in the test
// body rests on that.
class RoomChangeElsewhereTest : public RoomChangeTest, public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(RoomChangeElsewhereTest, AChangeMadeWhileTheQuestionWaitsIsRefused)
{
    const ElsewhereCase& c = GetParam();
    const RoomChangeRequest request = requestFor("201", "205", 198);
    // Runs the other desk's statement inside the question, after the figures were computed and
    // before the Yes is returned. The change has to check rooms and figures again after the answer
    // to notice it.
    messages.onQuestion = [&](const QString&) { execOrFail(db(), QString::fromUtf8(c.sql)); };
    messages.answerNext(MessageService::Yes);
    const RoomChangeResult result = change(request);
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList({c.text}));
    // Only the other desk's own change is in the database.
    EXPECT_TRUE(rows("tfzk").empty());
    EXPECT_TRUE(rows("hflsk").empty());
    EXPECT_EQ(rows("rzjl").size(), 2u);
    // In one case the other desk has put the target into a state of its own, so the test asks that
    // it is not occupied and not that it is unchanged.
    EXPECT_NE(rows("kfztk", R"("客房号" = '205')")[0].value(QStringLiteral("客房状态")).toString(), RoomState::occupied);
}

// A room in another state is reported as changed, while a line or stay row that no longer fits the
// request is reported as stale figures. The ordered line of 5, for example, would raise the old
// room's total from 336 to 341.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomChangeElsewhereTest,
    ::testing::Values(
        ElsewhereCase{"TargetPicked", R"(UPDATE "kfztk" SET "客房状态" = '开房中' WHERE "客房号" = '205')",
                      RoomStateText::changed},
        ElsewhereCase{"OldRoomCleaned", R"(UPDATE "kfztk" SET "客房状态" = '清扫中' WHERE "客房号" = '201')",
                      RoomStateText::changed},
        ElsewhereCase{"LineOrdered", R"(INSERT INTO "splsk" ("房间号", "合计") VALUES ('201', 5))",
                      RoomChangeText::staleFigures},
        ElsewhereCase{"RoomSettled", R"(DELETE FROM "krrzk" WHERE "所开房间号" = '201')",
                      RoomChangeText::staleFigures}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomChangeTest, TheKeyCardIsPromptedAfterTheCommitForTheTargetWithTheOldStaysValidity)
{
    setStation("是否有刷卡机", 1);
    // Called for both questions and acts on the key card's alone. At that point the transaction
    // has to be closed and the change log row present, so waiting for a card holds no transaction
    // open.
    messages.onQuestion = [&](const QString& text) {
        if (text == KeyCardPrompt::question) {
            EXPECT_FALSE(TransactionGuard::isOpen(db()));
            EXPECT_EQ(rows("hflsk").size(), 1u);
        }
    };
    // One answer for the room change and one for the key card, in that order.
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(requestFor("201", "205", 198)).outcome, OperationOutcome::Committed);
    // Derived from the old stay, not from the target's check-in at the change: it starts one day
    // before 2024-03-01 10:00, and 2024 has a 29 February, and ends at noon three planned days
    // after the check-in date.
    const KeyCardValidity validity{QString(), QString(), QStringLiteral("2024-02-29  10:00:00 到 2024-03-04  12:00:00")};
    EXPECT_EQ(messages.all, QStringList({RoomChangeText::question, KeyCardPrompt::question,
                                         KeyCardPrompt::insertCard(QStringLiteral("205"), validity) + "\n\r\n\r",
                                         RoomChangeText::succeeded}));
}

// The target of the first change becomes the old room of the second, so the records written by a
// change have to be good enough to compute figures from.
TEST_F(RoomChangeTest, ASecondChangeBeforeTheCloseSettlesTheTargetAgain)
{
    messages.answerNext(MessageService::Yes);
    // Set before the request this time, so the figures and the change share the same time and 205
    // is checked in at 15:01.
    clock.set(kChangeTime);
    ASSERT_EQ(change(requestFor("201", "205", 198)).outcome, OperationOutcome::Committed);
    addPendingGoods(db(), {.room = "205", .total = 8});
    // Later the same afternoon: the same part of the day as the new record's check-in.
    clock.set(QStringLiteral("2024-03-03 16:00:00"));
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(requestFor("205", "206", 198)).outcome, OperationOutcome::Committed);

    // What the settlement of 206 reads: the stay's two check-out lines and the deposit less both.
    const auto lines = rows("tfzk");
    ASSERT_EQ(lines.size(), 2u);
    // The first line is not touched by the second change: its 336 and its position stay as they
    // were.
    expectColumns(lines[0], {{"房间号", "201"}, {"应收款", 336}, {"打印位置", 1}});
    expectColumns(lines[1], {{"房间号", "205"}, {"在住时间", 0}, {"应收款", 8}, {"打印位置", 3},
                             {"开房时间", kChangeTime}});
    // The positions run on from 3 to 4, and the one planned day left to 205 passes on whole
    // because no day was charged there.
    expectColumns(rows("rzjl", R"("所开房间号" = '206')")[0], {{"打印位置", 4}, {"预住时间", 1}});
    // 500 − 336 − 8: each change takes off its own total from what the previous one left, 164.
    expectDepositEverywhere(156);
    EXPECT_EQ(rows("hflsk").size(), 2u);
}

}  // namespace
