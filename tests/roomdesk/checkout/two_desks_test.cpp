// Two check-out desks on two connections, as two workstations at the morning rush: each desk's
// list is the rows of its own stay, so neither load nor settlement touches the other's rows;
// two desks on one stay still settle it once, and whole.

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

    SettlementResult settleAt(CheckOutDesk& desk, const QSqlDatabase& deskDb, RecordingMessageService& deskMessages)
    {
        // An empty list is refused before the question.
        const QString listed = QStringLiteral(R"(SELECT COUNT(*) FROM "tflsk" WHERE "业务单编号" = ?)");
        if (scalarOrFail(deskDb, listed, {desk.loadedNumber()}).toInt() > 0)
            deskMessages.answerNext(MessageService::Yes);
        return settleStay(deskDb, settlementRequestOf(desk), {deskClock, clock, kSettlingOperator, deskMessages});
    }

    SettlementResult settleA() { return settleAt(deskA, db(), messagesA); }
    SettlementResult settleB() { return settleAt(deskB, secondDb.main(), messagesB); }

    qint64 linesOf(qint64 stay) const
    {
        return scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "tfzk" WHERE "业务单编号" = ?)"), {stay})
            .toLongLong();
    }
    qint64 rowsOfStay(const char* table) const
    {
        const QString sql = QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "业务单编号" = ?)").arg(QLatin1String(table));
        return scalarOrFail(db(), sql, {kStay}).toLongLong();
    }

    // Settled whole: the document, the refund in the cash book, each room's line once, the
    // stay and its rooms gone from the house.
    void expectSettledWhole() const
    {
        EXPECT_EQ(rowsOfStay("ywdzk"), 1);
        EXPECT_EQ(rowsOfStay("dqxjk"), 1);
        const auto lines = rowsOrFail(db(), QStringLiteral(R"(SELECT "房间号", COUNT(*) AS "lines" FROM "tfzk"
                                               WHERE "业务单编号" = ? GROUP BY "房间号" ORDER BY "房间号")"), {kStay});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].value(QStringLiteral("房间号")).toString(), QStringLiteral("201"));
        EXPECT_EQ(lines[1].value(QStringLiteral("房间号")).toString(), QStringLiteral("202"));
        for (const QVariantMap& line : lines)
            EXPECT_EQ(line.value(QStringLiteral("lines")).toInt(), 1);
        EXPECT_EQ(rowsOfStay("zzkrk"), 0);
        EXPECT_EQ(rowsOfStay("krrzk"), 0);
    }

    // Untouched: in house as checked in, nothing settled.
    void expectInHouse() const
    {
        EXPECT_EQ(rowsOfStay("ywdzk") + rowsOfStay("dqxjk") + rowsOfStay("tfzk"), 0);
        EXPECT_EQ(rowsOfStay("zzkrk"), 1);
        EXPECT_EQ(rowsOfStay("krrzk"), 2);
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

// Desk A lists the room while desk B's phone note is on the screen, between B's look at the
// list and its write: B's write finds A's row and lists nothing.
TEST_F(TwoDesksTest, ARoomListedElsewhereDuringTheAddIsListedOnce)
{
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfztk" SET "长途开通" = ? WHERE "客房号" = '201')"), {Mark::yes});
    showStay(deskA, kStay, "201");
    showStay(deskB, kStay, "201");
    bool aAdded = false;
    messagesB.onInfo = [&](const QString& text) {
        if (text == CheckOutText::longDistance && !aAdded) {
            aAdded = true;
            deskA.add();
        }
    };
    deskB.add();

    EXPECT_TRUE(aAdded);
    EXPECT_EQ(messagesB.infos, (QStringList{CheckOutText::longDistance, CheckOutText::alreadyListed}));
    EXPECT_EQ(count("tflsk"), 1);
    ASSERT_EQ(deskB.list().size(), 1u);
    EXPECT_EQ(deskB.list().front().rid, deskA.list().front().rid);
}

// Two desks on one stay of two rooms, each loading it, adding both rooms and settling, in
// turns: L load, + add the room under the cursor (the cursor then moves on), S settle; A or B
// the desk. One desk settles the stay whole; the other is refused.
struct Interleaving {
    const char* name;
    const char* steps;
    char committer;  // 'A', 'B', or '?' where either may
};

const Interleaving kInterleavings[] = {
    {"OneAfterTheOther", "LA +A +A SA LB +B +B SB", 'A'},
    {"BothLoadThenATakesBoth", "LA LB +A +A +B +B SA SB", 'A'},
    {"AddsAlternate", "LA LB +A +B +A +B SA SB", 'A'},
    {"AddsAlternateBSettlesFirst", "LA LB +A +B +A +B SB SA", 'B'},
    // B lists the room A listed since B loaded: B's list takes A's row, not a second one.
    {"BListsARoomAListedThenTheOther", "LA LB +A +B +B SB SA", 'B'},
    {"BListsARoomAListedThenASettlesFirst", "LA LB +A +B +B SA SB", 'B'},
    // B's load empties A's list and B lists the same rooms with the same figures: which of the
    // two lists the settlement takes for A's is the table's choice of row ids.
    {"BLoadsOverAsList", "LA +A +A LB +B +B SA SB", '?'},
    {"BLoadsBetweenAsAdds", "LA +A LB +B +B +A SA SB", 'A'},
};

class TwoDesksOnOneStay : public TwoDesksTest, public ::testing::WithParamInterface<Interleaving> {};

TEST_P(TwoDesksOnOneStay, OneDeskSettlesItWholeTheOtherIsRefused)
{
    std::optional<OperationOutcome> outcomeA;
    std::optional<OperationOutcome> outcomeB;
    bool settled = false;
    for (const QString& step : QString::fromLatin1(GetParam().steps).split(u' ')) {
        SCOPED_TRACE(step.toStdString());
        const bool onA = step.endsWith(u'A');
        CheckOutDesk& desk = onA ? deskA : deskB;
        if (step.startsWith(u'L')) {
            showStay(desk, kStay, "201");
        } else if (step.startsWith(u'+')) {
            desk.add();
        } else {
            const SettlementResult result = onA ? settleA() : settleB();
            (onA ? outcomeA : outcomeB) = result.outcome;
            settled = settled || result.outcome == OperationOutcome::Committed;
            if (settled)
                expectSettledWhole();
            else
                expectInHouse();
        }
    }
    const auto trace = [&] { return (messagesA.all.join(u'|') + QStringLiteral(" || ") + messagesB.all.join(u'|')).toStdString(); };
    const char committer = GetParam().committer == '?' && outcomeA == OperationOutcome::Committed ? 'A'
                         : GetParam().committer == '?'                                         ? 'B'
                                                                                               : GetParam().committer;
    EXPECT_EQ(outcomeA, committer == 'A' ? OperationOutcome::Committed : OperationOutcome::Refused) << trace();
    EXPECT_EQ(outcomeB, committer == 'B' ? OperationOutcome::Committed : OperationOutcome::Refused) << trace();
    EXPECT_EQ(count("tflsk"), 0);
}

INSTANTIATE_TEST_SUITE_P(Interleavings, TwoDesksOnOneStay, ::testing::ValuesIn(kInterleavings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
