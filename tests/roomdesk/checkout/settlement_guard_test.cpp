// What keeps the settlement sound: the refusals before and inside the transaction (nothing
// written), a stale desk, a cash entry made since the desk loaded, a forced failure rolled
// back, and the after-commit sequence with a printer that fails.

#include "roomdesk/checkout/settlement.h"

#include "roomdesk/checkout/settlement_finish.h"
#include "roomdesk/checkout/settlement_sql.h"
#include "roomdesk/core/stay_ledger.h"
#include "roomdesk/core/stored_value_adjustment.h"
#include "roomdesk/core/voucher.h"
#include "tests/roomdesk/checkout/pending_line_rows.h"
#include "tests/roomdesk/checkout/query_plan.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"
#include "tests/support/cash_chain.h"

namespace {

// A stay of two rooms, one listed, with a goods line on it: a partial check-out unless the
// test lists the other room too.
class SettlementGuardTest : public SettlementTest {
public:
    void SetUp() override
    {
        // This opening row of 1000 is the one cash row the checks below start from. A settlement
        // that moves cash adds a second row, whose balance continues from here.
        openCashBook(1000);
        StayPlan stay;
        stay.rooms = {StayRoomPlan{.room = "201"}, StayRoomPlan{.room = "202"}};
        addStay(stay);
        // The goods line adds 10 to what the stay owes, and the sums further down include it: two
        // rooms at 60 come to 60 + 10 + 60 = 130.
        addPendingGoods(db(), {.room = "201"});
    }

    // Nothing of the settlement is written: the stay is in house as it was.
    void expectNothingWritten()
    {
        // The first three tables are filled by a settlement and must be empty. The counts after
        // them are what SetUp left: one goods line still pending, the opening cash row, two room
        // rows and the stay row. A test that changes any of these itself cannot use this check.
        EXPECT_EQ(count("tfzk"), 0);
        EXPECT_EQ(count("ywdzk"), 0);
        EXPECT_EQ(count("spxfzk"), 0);
        EXPECT_EQ(count("splsk"), 1);
        EXPECT_EQ(count("dqxjk"), 1);
        EXPECT_EQ(count("krrzk"), 2);
        EXPECT_EQ(count("zzkrk"), 1);
        EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::occupied);
        // The open end time means that the guest has not left. A committed settlement puts the
        // clock's time here, even when it settles part of the stay.
        EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "离店时间" FROM "lsrzkr")")).toString(),
                  DateTimeText::kOpenEndTime);
        // The stay starts with a deposit of 500. A settlement that got as far as carrying the
        // balance forward would leave another figure here.
        EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "预收款" FROM "zzkrk")")).toDouble(), 500);
    }

    int boardReads = 0;
    // Results handed to the printing callback, in order; empty means that nothing was printed.
    std::vector<SettlementResult> printed;

    // Runs the after-commit sequence with callbacks that record instead of printing or reading.
    // The return value tells whether the desk closes: true after a commit or a failure, false
    // after a refusal or a No.
    bool finish(const SettlementResult& result)
    {
        return finishSettlement(
            result, messages,
            [this](const SettlementResult& r) {
                // The marker goes into the same list as the messages, so one comparison settles
                // both which texts were shown and whether the printing came before or after them.
                messages.all << QStringLiteral("<print>");
                printed.push_back(r);
                return true;
            },
            [this] { ++boardReads; });
    }
};

// One change made to the database behind an open desk. The function is a plain pointer, so the
// lambdas below capture nothing and reach the database through the fixture they are given. The
// name ends up in the test's name, so it has to be unique and without blanks.
struct StaleCase {
    const char* name;
    void (*change)(SettlementGuardTest&);
};

const StaleCase kStaleCases[] = {
    {"TopUpSinceTheLoad",
     [](SettlementGuardTest& t) {
         // The deposit is held in three tables, and all three go from 500 to 600 together. They
         // still agree with each other, so the desk's figure is the one thing out of date.
         for (const char* table : {"krrzk", "zzkrk", "rzjl"})
             execOrFail(t.db(), QStringLiteral(R"(UPDATE "%1" SET "预收款" = "预收款" + 100)").arg(QLatin1String(table)));
     }},
    {"RoomAddedToTheStay",
     [](SettlementGuardTest& t) {
         // The added room carries the same deposit of 500, so no amount gives the change away: the
         // stay now has three rooms where the desk counted two.
         t.insert("krrzk", {{QStringLiteral("业务单编号"), SettlementTest::kStay},
                            {QStringLiteral("所开房间号"), QStringLiteral("203")},
                            {QStringLiteral("预收款"), 500.0}});
     }},
    // Another desk on the same stay listed its other room.
    {"AnotherDesksListRowOfTheStay",
     [](SettlementGuardTest& t) {
         // With a receivable of 0 the extra row leaves the list's sum as it was. The refusal has
         // to come from the row itself, not from a total that no longer matches.
         t.insert("tflsk", {{QStringLiteral("业务单编号"), SettlementTest::kStay},
                            {QStringLiteral("房间号"), QStringLiteral("202")}, {QStringLiteral("应收款"), 0.0}});
     }},
    // Another desk removed the room and listed it again: not the row this desk added.
    {"ListedRoomListedAgainElsewhere",
     [](SettlementGuardTest& t) { execOrFail(t.db(), QStringLiteral(R"(UPDATE "tflsk" SET "rid" = "rid" + 100)")); }},
    {"NewPendingLine", [](SettlementGuardTest& t) { addPendingGoods(t.db(), {.room = "201", .total = 4}); }},
    {"PendingLineDeleted",
     [](SettlementGuardTest& t) { execOrFail(t.db(), QStringLiteral(R"(DELETE FROM "splsk")")); }},
};

class SettlementStale : public SettlementGuardTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(SettlementStale, IsRefusedInsideTheTransactionAndWritesNothing)
{
    listRoom(QStringLiteral("201"), 168);
    // The request is taken before the change, as a desk that loaded earlier would hold it. Built
    // afterwards, it could already contain the change and there would be nothing stale to refuse.
    const SettlementRequest r = request();
    GetParam().change(*this);

    const SettlementResult result = settle(r);
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{SettlementText::stale});
    // The staleness is found inside the transaction, but a message box waits for the user and
    // would hold the transaction open, so the text has to come after it has ended.
    EXPECT_FALSE(messages.shownInTransaction);
    EXPECT_FALSE(finish(result));
    EXPECT_EQ(boardReads, 0);
    // expectNothingWritten() does not fit here, because the cases themselves alter its counts: a
    // third room row, a second goods line or none, a deposit of 600. What is checked instead is
    // untouched by each of the changes.
    EXPECT_EQ(count("tfzk") + count("ywdzk") + count("spxfzk"), 0);
    EXPECT_EQ(count("dqxjk"), 1);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::occupied);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "离店时间" FROM "lsrzkr")")).toString(),
              DateTimeText::kOpenEndTime);
}

INSTANTIATE_TEST_SUITE_P(Changes, SettlementStale, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettlementGuardTest, DeskFiguresThatDisagreeWithTheListAreStale)
{
    listRoom(QStringLiteral("201"), 168);
    // Each function spoils one figure of an otherwise good request. The plus sign turns the
    // lambdas into function pointers of one type, without which the braced list could not be
    // looped over.
    for (void (*spoil)(SettlementRequest&) : {
             +[](SettlementRequest& r) { r.receivableText = QStringLiteral("100"); },
             +[](SettlementRequest& r) { r.depositText = QStringLiteral("400"); },
             +[](SettlementRequest& r) { r.cashPanel.listedRooms = 2; },  // a whole stay by its counts
             +[](SettlementRequest& r) { r.signedPanel.stayRooms = 1; },
             +[](SettlementRequest& r) { r.stayRooms = {QStringLiteral("201"), QStringLiteral("203")}; },
             +[](SettlementRequest& r) { r.shownCharges.clear(); },
         }) {
        // A fresh request for each round keeps the spoiled figures apart. The list in the database
        // can serve all rounds, since a refusal writes nothing.
        SettlementRequest r = request();
        spoil(r);
        EXPECT_EQ(settle(r).outcome, OperationOutcome::Refused);
    }
    // One text for each of the six functions above; the number has to follow when a case is added.
    EXPECT_EQ(messages.infos, QStringList(6, SettlementText::stale));
    expectNothingWritten();
}

// A list naming a room twice (two desks that listed it each) would write its line twice and
// count it twice against the rooms in house: as the whole stay when the list's count matches
// (a room left behind in house), as part of it when it exceeds (no document, no refund).
TEST_F(SettlementGuardTest, AListNamingARoomTwiceIsStale)
{
    for (const QStringList& listed : {QStringList{"201", "201"}, QStringList{"201", "202", "201"}}) {
        SCOPED_TRACE(listed.join(u',').toStdString());
        // Both rounds share one database and one message record, so the desk is reloaded and the
        // texts are cleared before the next list is built.
        reloadDesk();
        messages.infos.clear();
        for (const QString& room : listed)
            listRoom(room, 168);
        EXPECT_EQ(settle().outcome, OperationOutcome::Refused);
        EXPECT_EQ(messages.infos, QStringList{SettlementText::stale});
        expectNothingWritten();
    }
}

TEST_F(SettlementGuardTest, AnEmptyListIsRefusedBeforeTheQuestion)
{
    const SettlementResult result = settleStay(db(), request(), {deskClock, clock, kSettlingOperator, messages});
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    // The complete record is compared, not just the infos, so a question asked before the refusal
    // would fail the test.
    EXPECT_EQ(messages.all, QStringList{SettlementText::emptyList});
    expectNothingWritten();
}

TEST_F(SettlementGuardTest, NoToTheQuestionKeepsTheDeskOpen)
{
    listRoom(QStringLiteral("201"), 168);
    messages.answerNext(MessageService::No);
    const SettlementResult result = settleStay(db(), request(), {deskClock, clock, kSettlingOperator, messages});
    // A No has its own outcome, apart from Refused, and no further text follows the question. The
    // desk stays open and the board is not read again.
    EXPECT_EQ(result.outcome, OperationOutcome::Declined);
    EXPECT_EQ(messages.all, QStringList{SettlementText::question});
    EXPECT_FALSE(finish(result));
    EXPECT_EQ(boardReads, 0);
    expectNothingWritten();
}

TEST_F(SettlementGuardTest, AStoredValueStayWhoseCardIsGoneIsRefused)
{
    // A table name cannot be bound as a parameter, so it is put into the text, while the payment
    // kind is bound. The three tables are changed alike to keep the stay consistent.
    for (const char* table : {"krrzk", "zzkrk", "rzjl"})
        execOrFail(db(), QStringLiteral(R"(UPDATE "%1" SET "付款方式" = ?, "会员卡号" = '8801')").arg(QLatin1String(table)),
                   {PaymentKind::storedValueCard});
    addCard(QStringLiteral("8801"), CardKind::points, 0);  // the number, but no stored-value card
    listRoom(QStringLiteral("201"), 168);
    listRoom(QStringLiteral("202"), 168);

    const SettlementResult result = settle();
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{SettlementText::cardNotFound});
    EXPECT_FALSE(messages.shownInTransaction);
    expectNothingWritten();
    // The card that does carry the number must not be credited with points in place of the missing
    // one.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "积分" FROM "hyzl")")).toDouble(), 0);
}

TEST_F(SettlementGuardTest, AFigureThatIsNoNumberFailsAndWritesNothing)
{
    listRoom(QStringLiteral("201"), 168);
    SettlementRequest r = request();
    // Text that does not convert to a number ends as Failed, unlike a readable but wrong figure
    // such as 400, which is refused as stale.
    r.depositText = QStringLiteral("五百");
    const SettlementResult result = settle(r);
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    expectNothingWritten();
}

TEST_F(SettlementGuardTest, AFailureForcedLateRollsEverythingBackShowsTheTextAndClosesTheDesk)
{
    // RAISE(ABORT) undoes just the failing INSERT and leaves the SQLite transaction open with its
    // earlier writes. That nothing remains afterwards therefore proves the settlement's own
    // rollback.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "no_document" BEFORE INSERT ON "ywdzk"
                                       BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
    // Both rooms are needed: a partial check-out writes no document, so the trigger would never
    // fire.
    listRoom(QStringLiteral("201"), 168);
    listRoom(QStringLiteral("202"), 168);

    const SettlementResult result = settle();
    ASSERT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_TRUE(result.driverError.contains(QStringLiteral("disk full"))) << result.driverError.toStdString();
    expectNothingWritten();
    EXPECT_EQ(count("dqxjk"), 1);

    EXPECT_TRUE(finish(result));
    EXPECT_EQ(messages.infos, QStringList{SettlementText::failed});
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(boardReads, 1);
}

TEST_F(SettlementGuardTest, ALockHeldByAnotherProgramIsNamedAfterTheFailureText)
{
    listRoom(QStringLiteral("201"), 168);
    // The lock lives as long as the lambda. It is released before the checks below read the
    // tables, while the result stays available.
    const SettlementResult result = [&] {
        OtherProgramLock lock(hotel.db());
        return settle();
    }();
    ASSERT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(result.text, SettlementText::failed + otherProgramLockCause(db()) + QLatin1Char('\n') + result.driverError);
    expectNothingWritten();
    // The desk shows the failure text with the cause, not the text alone.
    EXPECT_TRUE(finish(result));
    EXPECT_EQ(messages.infos, QStringList{result.text});
}

TEST_F(SettlementGuardTest, ACashEntryMadeSinceTheDeskLoadedKeepsTheRunningBalance)
{
    listRoom(QStringLiteral("201"), 100);
    listRoom(QStringLiteral("202"), 100);
    // The request is taken before the top-up. That entry changes the cash book but not this stay's
    // deposit or list, so the settlement goes through instead of being stale.
    const SettlementRequest r = request();
    // Another desk takes a top-up while this one is open.
    ASSERT_TRUE(appendCashEntry(db(), CashCategory::topUpReceipt, 200, kCheckedInBy, clock.now(), 10002).ok());

    ASSERT_EQ(settle(r).outcome, OperationOutcome::Committed);
    const auto refund = rows(QStringLiteral(R"(SELECT * FROM "dqxjk" ORDER BY "ID" DESC LIMIT 1)"));
    // The balance continues from the newest cash row, not from the 1000 at loading: 1000 + 200 =
    // 1200. The stay owes 100 + 100 + 10 = 210 of its 500, so 290 goes out and 910 remains.
    expectColumns(refund[0], {{"类别", CashCategory::checkOutRefund}, {"原现金数", 1200}, {"收支现金数", -290},
                              {"当前现金", 910}});
    EXPECT_FALSE(firstBrokenCashRow(db()).has_value());
}

TEST_F(SettlementGuardTest, APartialCheckOutSaysSoThenPrintsAndRereadsTheBoard)
{
    listRoom(QStringLiteral("201"), 168);
    const SettlementResult result = settle();
    ASSERT_EQ(result.outcome, OperationOutcome::Committed);

    EXPECT_TRUE(finish(result));
    EXPECT_EQ(messages.all,
              (QStringList{SettlementText::question, SettlementText::partialDone, QStringLiteral("<print>")}));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].stayNumber, kStay);
    EXPECT_FALSE(printed[0].whole);
    EXPECT_EQ(printed[0].cashPanel.listedRooms, 1);
    EXPECT_EQ(boardReads, 1);
}

TEST_F(SettlementGuardTest, ACardBelowZeroIsWarnedAfterTheCommitBeforeThePrinting)
{
    addCard(QStringLiteral("8801"), CardKind::storedValue, 50);
    for (const char* table : {"krrzk", "zzkrk", "rzjl"})
        execOrFail(db(), QStringLiteral(R"(UPDATE "%1" SET "付款方式" = ?, "会员卡号" = '8801', "预收款" = 0)")
                             .arg(QLatin1String(table)),
                   {PaymentKind::storedValueCard});
    // The desk's own deposit has to follow the rows just set to 0; a difference between them would
    // be refused as stale.
    deposit = 0;
    listRoom(QStringLiteral("201"), 60);
    listRoom(QStringLiteral("202"), 60);

    const SettlementResult result = settle();
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    // A card going below zero does not stop the settlement. It is flagged in the result, and
    // finishSettlement shows the warning once the commit is done.
    EXPECT_TRUE(result.cardBelowZero);
    EXPECT_TRUE(finish(result));
    EXPECT_EQ(messages.all,
              (QStringList{SettlementText::question, SettlementText::cardBelowZero, QStringLiteral("<print>")}));
    EXPECT_FALSE(messages.shownInTransaction);
    EXPECT_EQ(boardReads, 1);
    EXPECT_EQ(count("ywdzk"), 1);
    EXPECT_EQ(count("krrzk"), 0);
    // 50 − (60 + 10 + 60)
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl")")).toDouble(), -80);
}

TEST(SettlementTexts, KeepTheirBlanks)
{
    // The comparison is exact: the blanks between the characters and the line feed before each
    // carriage return are part of the text.
    EXPECT_EQ(SettlementText::question, QStringLiteral("确 定 退 房 ？    \n\r\n\r"));
    EXPECT_EQ(SettlementText::failed,
              QStringLiteral("数据有错，退房失败，请检查所进行的操作是否有误并重新选择退房！") + QString(9, QLatin1Char(' '))
                  + QStringLiteral("\n\r\n\r"));
}

TEST(SettlementLookups, SearchAnIndex)
{
    HotelFixture hotel;
    // The query plans are examined, not the results, so no stay has to be added. A statement left
    // out of this list is not covered by the test.
    for (const char* sql :
         {SettlementSql::kStayRooms, SettlementSql::kStayRowDeposits, SettlementSql::kGuestsLeave,
          StayLedgerSql::kCheckInRecord, StayLedgerSql::kCloseCheckInRecord, SettlementSql::kStayReceivable,
          SettlementSql::kFirstCheckInRecord, SettlementSql::kFirstGuest, SettlementSql::kCardsOfNumber,
          SettlementSql::kAddPoints, SettlementSql::kDeleteStayRow, StayLedgerSql::kSetRoomDeposits,
          StayLedgerSql::kSetStayDeposit, StayLedgerSql::kSetRecordDeposits, SettlementSql::kRemoveStayRoom,
          // The shared steps it runs: the vouchers by kind and number, the stored-value card.
          VoucherSql::kIssuedVoucher, VoucherSql::kVoucherKind, VoucherSql::kMarkUsed, StoredValueCardSql::kCard})
        expectIndexedPlan(hotel.main(), sql);
}

}  // namespace
