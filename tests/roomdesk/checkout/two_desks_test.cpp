// Two check-out desks on two connections, as two workstations at the morning rush: each desk's
// list is the rows of its own stay, so neither load nor settlement touches the other's rows;
// two desks on one stay still settle it once.

#include "roomdesk/checkout/check_out_desk.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"

namespace {

constexpr qint64 kOtherStay = 10002;

class TwoDesksTest : public SettlementTest {
public:
    void SetUp() override
    {
        ASSERT_TRUE(secondOpened.isEmpty()) << secondOpened.toStdString();
        openCashBook(1000);
        StayPlan first;
        first.rooms = {StayRoomPlan{.room = "201"}, StayRoomPlan{.room = "202"}};
        addStay(first);
        StayPlan second;
        second.deposit = 300;
        second.rooms = {StayRoomPlan{.room = "203", .price = 128}, StayRoomPlan{.room = "204", .price = 128}};
        addStay(second, kOtherStay);
    }

    static void showStay(CheckOutDesk& desk, qint64 stay, const char* room)
    {
        desk.show({0, std::nullopt, stay, QString::fromLatin1(room)});
    }

    static SettlementResult settleAt(CheckOutDesk& desk, const QSqlDatabase& db, RecordingMessageService& deskMessages,
                                     const DeskClock& clockOfDesk, const SystemClock& systemClock)
    {
        deskMessages.answerNext(MessageService::Yes);
        return settleStay(db, settlementRequestOf(desk), {clockOfDesk, systemClock, kSettlingOperator, deskMessages});
    }

    SettlementResult settleA() { return settleAt(deskA, db(), messagesA, deskClock, clock); }
    SettlementResult settleB() { return settleAt(deskB, secondDb.main(), messagesB, deskClock, clock); }

    qint64 linesOf(qint64 stay) const
    {
        return scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "tfzk" WHERE "业务单编号" = ?)"), {stay})
            .toLongLong();
    }

    HotelDb secondDb{hotel.folder(), QStringLiteral("desk-b")};
    const QString secondOpened = secondDb.open();  // before desk B takes its connections
    RecordingMessageService messagesA;
    RecordingMessageService messagesB;
    CheckOutDesk deskA{hotel.main(), hotel.db().settings(), clock, deskClock, messagesA};
    CheckOutDesk deskB{secondDb.main(), secondDb.settings(), clock, deskClock, messagesB};
};

TEST_F(TwoDesksTest, DesksOnTwoStaysInterleavedBothSettleWithTheirOwnFigures)
{
    showStay(deskA, kStay, "201");
    deskA.add();
    showStay(deskB, kOtherStay, "203");  // a load deletes only its own stay's rows
    deskB.add();
    deskA.add();
    deskB.add();
    ASSERT_EQ(deskA.listedCount(), 2) << messagesA.all.join(u'|').toStdString();
    ASSERT_EQ(deskB.listedCount(), 2) << messagesB.all.join(u'|').toStdString();
    const QString totalA = deskA.panel().total;
    const QString totalB = deskB.panel().total;
    ASSERT_NE(totalA, totalB);

    const SettlementResult a = settleA();
    const SettlementResult b = settleB();

    EXPECT_EQ(a.outcome, OperationOutcome::Committed) << messagesA.all.join(u'|').toStdString();
    EXPECT_EQ(b.outcome, OperationOutcome::Committed) << messagesB.all.join(u'|').toStdString();
    EXPECT_EQ(numberText(a.receivable), totalA);
    EXPECT_EQ(numberText(b.receivable), totalB);
    EXPECT_EQ(linesOf(kStay), 2);
    EXPECT_EQ(linesOf(kOtherStay), 2);
    EXPECT_EQ(count("tflsk"), 0);  // each settlement took its own rows
}

TEST_F(TwoDesksTest, AnotherStaysRowsSurviveALoadARemoveAndASettlement)
{
    showStay(deskB, kOtherStay, "203");
    deskB.add();
    showStay(deskA, kStay, "201");
    deskA.add();
    deskA.remove(0);
    showStay(deskA, kStay, "201");
    deskA.add();
    deskA.add();
    ASSERT_EQ(settleA().outcome, OperationOutcome::Committed) << messagesA.all.join(u'|').toStdString();

    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "tflsk" WHERE "业务单编号" = ?)"),
                           {kOtherStay}).toInt(), 1);
    EXPECT_EQ(count("tflsk"), 1);
    EXPECT_EQ(settleB().outcome, OperationOutcome::Committed) << messagesB.all.join(u'|').toStdString();
    EXPECT_EQ(linesOf(kOtherStay), 1);
}

TEST_F(TwoDesksTest, TwoDesksOnOneStaySettleItOnce)
{
    showStay(deskA, kStay, "201");
    showStay(deskB, kStay, "202");
    deskA.add();
    deskB.add();  // B's list now shows A's row too

    const SettlementResult a = settleA();
    const SettlementResult b = settleB();

    const int committed = int(a.outcome == OperationOutcome::Committed) + int(b.outcome == OperationOutcome::Committed);
    EXPECT_EQ(committed, 1);
    const SettlementResult& refused = a.outcome == OperationOutcome::Committed ? b : a;
    EXPECT_EQ(refused.outcome, OperationOutcome::Refused);
    EXPECT_EQ(refused.text, SettlementText::stale);
    EXPECT_EQ(linesOf(kStay), 2);
}

}  // namespace
