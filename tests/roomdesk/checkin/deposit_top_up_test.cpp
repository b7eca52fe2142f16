// The top-up on stays checked in by the check-in's own confirm: every row the top-up writes,
// the payment kinds, the refusals, a forced failure, and the fee monitor's next pass.

#include "roomdesk/checkin/deposit_top_up.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/fee_monitor.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"
#include "tests/support/cash_chain.h"

namespace {

// Runs topUpDeposit on stays created by the real check-in, so it works on the rows a check-in
// writes; single values are then changed by SQL to reach the special cases. checkIn books at
// 10:00, drops its own messages and moves the clock to this time, which is therefore the time
// expected in every row a top-up writes. Answers are taken from a queue, so they must be queued
// before topUp is called, first for the confirmation and then for the reprint offer. Results are
// read back from the tables, by stay or as a snapshot of all the tables involved.
const QString kTopUpTime = QStringLiteral("2024-03-05 18:30:00");

class TopUpTest : public CheckInTest {
protected:
    // A stay checked in at 10:00 through the check-in window's confirm, slip declined.
    qint64 checkIn(const QStringList& rooms, const QString& kind = PaymentKind::cash, double deposit = 500,
                   const QString& card = QString(), const QString& guest = QStringLiteral("张三"))
    {
        // The check-in happens eight and a half hours before the top-up; the fee monitor test
        // relies on that gap.
        clock.set(QStringLiteral("2024-03-05 10:00:00"));
        for (const QString& room : rooms)
            pick(room, QStringLiteral("标准间"), 168);
        CheckInRequest request = cashRequest();
        request.guestName = guest;
        request.paymentKind = kind;
        request.deposit = deposit;
        request.sharedEntry = card;
        // These two kinds need a bank and a number, so the card argument is overwritten here; for
        // the other kinds it goes through as given.
        if (kind == PaymentKind::creditCard || kind == PaymentKind::cheque) {
            request.bank = QStringLiteral("工商银行");
            request.sharedEntry = QStringLiteral("6222");
        }
        if (kind == PaymentKind::signedBill)
            request.signingUnit = QStringLiteral("西湖公司");
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
        const CheckInResult result = confirm(request);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // method has to return the stay number.
        EXPECT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();
        // Empties kflsk, so that a second checkIn in the same test finds no rows from the first.
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kflsk\""));
        // Kept before the next line replaces stayNumber with a newly reserved one for a further
        // check-in.
        const qint64 number = stayNumber;
        stayNumber = reserveStayNumber(hotel.main()).value;
        // Removes the check-in's own questions and notices, so the tests can compare the whole of
        // messages.all with what the top-up said.
        messages.all.clear();
        messages.infos.clear();
        messages.questions.clear();
        clock.set(kTopUpTime);
        return number;
    }

    // Adds one card row under the given number and kind. The kind matters as much as the number:
    // the cases below put a points card under the number a stored-value payment looks for.
    void addCard(const QString& number, const QString& kind, double balance)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                              {{QStringLiteral("会员卡号"), number},
                               {QStringLiteral("性质"), kind},
                               {QStringLiteral("姓名"), QStringLiteral("张三")},
                               {QStringLiteral("储值金额"), balance}})
                        .ok());
    }

    // Calls the top-up as the desk would, with an empty stay standing for no selection and a
    // single blank as the untouched remark. The operator's name carries trailing blanks on
    // purpose, since the cash row and the log are expected to hold it unchanged. Slips are
    // collected in printed and not sent anywhere.
    TopUpResult topUp(std::optional<qint64> stay, double amount, const QString& remark = QStringLiteral(" "))
    {
        TopUpContext context{clock, QStringLiteral("王丽    "), messages, slip,
                             [this](const CheckInSlipPrintout& p) {
                                 printed.push_back(p);
                                 return QString();
                             }};
        return topUpDeposit(hotel.db(), {stay, amount, remark}, context);
    }

    // Every deposit of the stay: its row, then its room rows and records in table order.
    std::vector<double> deposits(qint64 stay, const char* table, const char* column = "预收款")
    {
        std::vector<double> values;
        // Table and column names cannot be bound as parameters, so they are set into the text,
        // while the stay number is bound. The column name is Chinese and needs UTF-8. One column
        // is selected, so first() is its value: a two-room stay with 500 gives {500, 500} from
        // krrzk.
        for (const QVariantMap& row :
             rows(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"业务单编号\" = ? ORDER BY \"rid\"")
                      .arg(QString::fromUtf8(column), QLatin1String(table)),
                  {stay}))
            values.push_back(row.first().toDouble());
        return values;
    }

    // Every row of every table the top-up may write, to compare before and after.
    std::vector<QVariantMap> everything()
    {
        std::vector<QVariantMap> all;
        // The tables come in a fixed order and the rows by rowid, so two snapshots are equal only
        // when no row was added, removed or changed in between.
        for (const char* table : {"zzkrk", "krrzk", "rzjl", "kfztk", "hyzl", "czjl", "dqxjk", "xfjlk"}) {
            auto part = rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table)));
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
};

}  // namespace

TEST_F(TopUpTest, TwoRoomCashStayGetsTheNewDepositEverywhereWithItsCashRowAndLog)
{
    // Each room row holds the whole deposit of 500 and not a share of it, which is why every value
    // below becomes 800 and none becomes 650.
    const qint64 stay = checkIn({QStringLiteral("201"), QStringLiteral("202")});
    // The fee monitor's latches as a short stay leaves them.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "开关1" = 1, "开关2" = 1, "开关3" = 1)"));
    // Set on every room of the hotel, so the later search for cleared latches finds exactly the
    // rooms the top-up touched. The fourth is set as well, to show that it is left alone.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "开关1" = 1, "开关2" = 1, "开关3" = 1, "开关4" = 1)"));
    // Read after the check-in, whose own deposit is already in the cash book; the new row has to
    // continue from this balance.
    const double cashBefore = lastCashEntry(hotel.main()).balance();
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    const TopUpResult result = topUp(stay, 300, QStringLiteral("现金补交"));

    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定客人  张三  续 费  300  元？\n\r\n\r"),
                                         TopUpText::offerReprint}));
    // The second answer declined the reprint, so no slip reached the callback.
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(deposits(stay, "zzkrk"), std::vector<double>{800});
    EXPECT_EQ(deposits(stay, "krrzk"), std::vector<double>({800, 800}));
    EXPECT_EQ(deposits(stay, "rzjl"), std::vector<double>({800, 800}));
    EXPECT_EQ(deposits(stay, "rzjl", "合计预收款"), std::vector<double>({800, 800}));

    const auto stayRow = rows(QStringLiteral(R"(SELECT "开关1", "开关2", "开关3" FROM "zzkrk")"));
    EXPECT_EQ(stayRow[0], (QVariantMap{{"开关1", 0}, {"开关2", 0}, {"开关3", 0}}));
    const auto roomRows = rows(QStringLiteral(R"(SELECT "客房号", "开关1", "开关2", "开关3", "开关4" FROM "kfztk"
                                                 WHERE "开关1" = 0 AND "开关2" = 0 AND "开关3" = 0 ORDER BY "客房号")"));
    ASSERT_EQ(roomRows.size(), 2u);
    EXPECT_EQ(roomRows[0]["客房号"], QStringLiteral("201"));
    EXPECT_EQ(roomRows[1]["客房号"], QStringLiteral("202"));
    EXPECT_EQ(roomRows[0]["开关4"].toInt(), 1);  // the extension's latch is not the top-up's

    const CashEntry cash = *lastCashEntry(hotel.main()).entry;
    EXPECT_EQ(cash.category, QStringLiteral("续费收款"));
    EXPECT_EQ(cash.amount, 300);
    EXPECT_EQ(cash.before, cashBefore);
    EXPECT_EQ(cash.balance, cashBefore + 300);
    EXPECT_EQ(cash.time, kTopUpTime);
    EXPECT_EQ(cash.operatorTag, QStringLiteral("王丽    "));
    EXPECT_EQ(cash.documentNumber, stay);
    // Looks through the whole chain of cash rows, not only the last one, for a row that does not
    // follow from the one before.
    EXPECT_FALSE(firstBrokenCashRow(hotel.main()));

    const auto log = rows(QStringLiteral("SELECT * FROM \"xfjlk\""));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["业务单编号"].toLongLong(), stay);
    EXPECT_EQ(log[0]["客人姓名"], QStringLiteral("张三"));
    EXPECT_EQ(log[0]["续费金额"].toDouble(), 300);
    EXPECT_EQ(log[0]["续费时间"], kTopUpTime);
    EXPECT_EQ(log[0]["操作员"], QStringLiteral("王丽    "));
    EXPECT_EQ(log[0]["备注"], QStringLiteral("现金补交"));
    // A cash top-up leaves no card movement behind.
    EXPECT_EQ(count("czjl"), 0);
}

TEST_F(TopUpTest, UnequalRoomDepositsAndCheckedOutRecordsAllTakeTheFirstPlusX)
{
    const qint64 stay = checkIn({QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203")});
    // Only the second room differs; the first, 201, still has 500, and that is the value the new
    // deposit starts from.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "krrzk" SET "预收款" = 200 WHERE "所开房间号" = '202')"));
    // The total column gets a different first value from the deposit column, so the test can tell
    // whether each is raised from its own.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "rzjl" SET "合计预收款" = 450 WHERE "所开房间号" = '201')"));
    // 203 has left: its room row is gone, its record stays with the stay.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "krrzk" WHERE "所开房间号" = '203')"));
    // The record of the room that left differs too, and is still expected to take the new deposit.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "rzjl" SET "预收款" = 100 WHERE "所开房间号" = '203')"));
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    ASSERT_EQ(topUp(stay, 100.5).outcome, OperationOutcome::Committed);

    // 500 from room 201 plus 100.5 is 600.5, written to both remaining rooms; the 200 of room 202
    // is replaced, not raised to 300.5.
    EXPECT_EQ(deposits(stay, "krrzk"), std::vector<double>({600.5, 600.5}));
    EXPECT_EQ(deposits(stay, "zzkrk"), std::vector<double>{600.5});
    EXPECT_EQ(deposits(stay, "rzjl"), std::vector<double>({600.5, 600.5, 600.5}));
    // Here the first value is 450, so all three records get 450 + 100.5 = 550.5.
    EXPECT_EQ(deposits(stay, "rzjl", "合计预收款"), std::vector<double>({550.5, 550.5, 550.5}));
}

// One payment kind with the card found at the time of the top-up and the expected outcome. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The balance counts only when a card kind is given.
struct KindCase {
    const char* name;
    QString kind;
    QString cardKind;  // the hyzl row of the stay's card number; empty: none
    double balance;
    QString refusal;   // empty: committed
    bool cashRow;
};

// Every case tops up 1300. A balance of 1300 is just enough and ends at 0, while 1299.99 is
// refused. The points card with 5000 has money enough but is the wrong kind, so the number counts
// as unknown.
const KindCase kKindCases[] = {
    {"CreditCardBooksCash", PaymentKind::creditCard, QString(), 0, QString(), true},
    {"ChequeBooksCash", PaymentKind::cheque, QString(), 0, QString(), true},
    {"PointsCardBooksCash", PaymentKind::pointsCard, CardKind::points, 0, QString(), true},
    {"StoredValueBalanceExactlyX", PaymentKind::storedValueCard, CardKind::storedValue, 1300, QString(), false},
    {"StoredValueShortByOneFen", PaymentKind::storedValueCard, CardKind::storedValue, 1299.99,
     TopUpText::cardTooLow, false},
    {"NumberHeldOnlyByAPointsCard", PaymentKind::storedValueCard, CardKind::points, 5000, TopUpText::cardUnknown,
     false},
};

class TopUpKinds : public TopUpTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TopUpKinds, BookTheMoneyWhereTheKindKeepsIt)
{
    const KindCase& c = GetParam();
    // The check-in charged 500 of a stored-value card of 1800.
    if (c.kind == PaymentKind::storedValueCard)
        addCard(QStringLiteral("C001"), CardKind::storedValue, 1800);
    const qint64 stay = checkIn({QStringLiteral("201")}, c.kind, 500, QStringLiteral("C001"));
    // Drops the card the check-in used, so the one added next has exactly the case's kind and
    // balance, whatever the check-in took from it.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl")"));
    if (!c.cardKind.isEmpty())
        addCard(QStringLiteral("C001"), c.cardKind, c.balance);
    const qint64 cashRows = count("dqxjk");
    // Taken after the card is in place, so that the only possible difference is the top-up's
    // doing.
    const auto before = everything();
    // No answers are queued for a refusal: it has to come before the question, and the list of
    // messages must hold nothing else.
    if (c.refusal.isEmpty()) {
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
    }

    const TopUpResult result = topUp(stay, 1300);

    if (!c.refusal.isEmpty()) {
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(messages.all, QStringList{c.refusal});
        EXPECT_EQ(everything(), before);
        return;
    }
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_EQ(deposits(stay, "zzkrk"), std::vector<double>{1800});
    // Money from a stored-value card was already paid in when the card was charged up, so only the
    // other kinds add a row to the cash book.
    EXPECT_EQ(count("dqxjk"), cashRows + (c.cashRow ? 1 : 0));
    if (c.cashRow) {
        EXPECT_EQ(lastCashEntry(hotel.main()).entry->category, CashCategory::topUpReceipt);
    }
    if (c.kind != PaymentKind::storedValueCard) {
        EXPECT_EQ(count("czjl"), 0);
        return;
    }
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl")")).toDouble(), 0);
    // Filtered by the entry's subject, so that the count covers top-up deductions alone.
    const auto movement = rows(QStringLiteral(R"(SELECT * FROM "czjl" WHERE "事项" = '续费扣减')"));
    ASSERT_EQ(movement.size(), 1u);
    EXPECT_EQ(movement[0]["会员卡号"], QStringLiteral("C001"));
    // A deduction is booked as a negative amount, so old amount plus movement gives the new one:
    // 1300 - 1300 = 0.
    EXPECT_EQ(movement[0]["充值金额"].toDouble(), -1300);
    EXPECT_EQ(movement[0]["原有金额"].toDouble(), 1300);
    EXPECT_EQ(movement[0]["充后金额"].toDouble(), 0);
    EXPECT_EQ(movement[0]["业务单号"].toLongLong(), stay);
    EXPECT_EQ(movement[0]["时间"], kTopUpTime);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TopUpKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One amount put on a deposit of 500. The last field is the deposit expected afterwards, and for a
// refusal that is the unchanged 500.
struct AmountCase {
    const char* name;
    double amount;
    QString kind;
    QString refusal;  // empty: committed
    double deposit;   // after
};

const AmountCase kAmountCases[] = {
    {"ZeroPassesAndBooksZero", 0, PaymentKind::cash, QString(), 500},
    {"RefundDownToZero", -500, PaymentKind::cash, QString(), 0},
    {"RefundWithinHalfAFenOfZero", -500.004, PaymentKind::cash, QString(), -0.004},
    {"RefundBeyondTheDeposit", -500.01, PaymentKind::cash, TopUpText::depositBelowZero, 500},
    {"RefundOntoAStoredValueCard", -1, PaymentKind::storedValueCard, TopUpText::depositBelowZero, 500},
};

class TopUpAmounts : public TopUpTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(TopUpAmounts, AcceptOrRefuseBeforeTheQuestion)
{
    const AmountCase& c = GetParam();
    // Present in every case, but used only by the stored-value one, whose check-in needs a card
    // able to pay the 500.
    addCard(QStringLiteral("C001"), CardKind::storedValue, 1000);
    const qint64 stay = checkIn({QStringLiteral("201")}, c.kind, 500, QStringLiteral("C001"));
    const qint64 cashRows = count("dqxjk");
    if (c.refusal.isEmpty()) {
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
    }

    const TopUpResult result = topUp(stay, c.amount);

    // Checked before the branch, because the expected deposit is given for accepted and refused
    // amounts alike.
    EXPECT_EQ(deposits(stay, "krrzk"), std::vector<double>{c.deposit});
    if (!c.refusal.isEmpty()) {
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(messages.all, QStringList{c.refusal});
        EXPECT_EQ(count("xfjlk"), 0);
        return;
    }
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    // One cash row for each accepted amount, also for zero and for a refund, which appears there
    // with its minus sign.
    EXPECT_EQ(count("dqxjk"), cashRows + 1);
    EXPECT_DOUBLE_EQ(lastCashEntry(hotel.main()).entry->amount, c.amount);
    EXPECT_EQ(count("xfjlk"), 1);
}

// The last argument names each run after its case, so a failure reads as, say, RefundDownToZero
// and not as a number.
INSTANTIATE_TEST_SUITE_P(Amounts, TopUpAmounts, ::testing::ValuesIn(kAmountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TopUpTest, NoStayOrADeclinedQuestionWritesNothing)
{
    const qint64 stay = checkIn({QStringLiteral("201")});
    const auto before = everything();

    // Refused before the question, hence no queued answer.
    EXPECT_EQ(topUp(std::nullopt, 100).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.all, QStringList{TopUpText::noStay});
    messages.answerNext(MessageService::No);
    EXPECT_EQ(topUp(stay, 100).outcome, OperationOutcome::Declined);

    // The refusal from the first call and the question from the second; declining adds no message
    // of its own.
    EXPECT_EQ(messages.all.size(), 2);
    EXPECT_EQ(everything(), before);
}

// Settled at another desk after the list was read: before the question, or while it was open.
TEST_F(TopUpTest, AStaySettledMeanwhileIsSaidToHaveLeft)
{
    const qint64 stay = checkIn({QStringLiteral("201")});
    const qint64 other = checkIn({QStringLiteral("202")});
    // Removes the stay and its room rows but leaves rzjl, as the records outlive a stay.
    auto settle = [this](qint64 number) {
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "zzkrk" WHERE "业务单编号" = ?)"), {number});
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "krrzk" WHERE "业务单编号" = ?)"), {number});
    };
    settle(stay);
    // Taken after the settling, so the comparison covers the top-up alone.
    const auto before = everything();

    EXPECT_EQ(topUp(stay, 100).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.all, QStringList{TopUpText::stayLeft});
    EXPECT_EQ(TopUpText::stayLeft, QStringLiteral("该客人已不在店，请重新选择在店客人！\n\r\n\r"));
    EXPECT_EQ(everything(), before);

    messages.all.clear();
    std::vector<QVariantMap> settled;
    // Runs while the question is open, between the top-up's first look at the stay and its
    // writing. The snapshot is taken in the same moment, so a write made after the Yes would show.
    // The top-up must therefore look for the stay again once it has the answer.
    messages.onQuestion = [&](const QString&) {
        settle(other);
        settled = everything();
    };
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(topUp(other, 100).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.all.last(), TopUpText::stayLeft);
    EXPECT_EQ(everything(), settled);
}

TEST_F(TopUpTest, ForcedFailureRollsEverythingBackAndShowsTheFailureText)
{
    const qint64 stay = checkIn({QStringLiteral("201"), QStringLiteral("202")});
    const auto before = everything();
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction and its earlier
    // statements standing. The tables can match the snapshot only if the top-up itself rolls back.
    execOrFail(hotel.main(),
               QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "xfjlk" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    messages.answerNext(MessageService::Yes);

    const TopUpResult result = topUp(stay, 300);

    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_TRUE(result.driverError.contains(QStringLiteral("forced")));
    // The failure text is the last message, so no reprint is offered for a top-up that was not
    // booked.
    EXPECT_EQ(messages.all.last(), TopUpText::failed);
    EXPECT_EQ(everything(), before);
}

TEST_F(TopUpTest, SignedBillStaysAreNotTopUpStays)
{
    const qint64 stay = checkIn({QStringLiteral("201")}, PaymentKind::signedBill, 0);

    EXPECT_EQ(topUp(stay, 100).outcome, OperationOutcome::Refused);
    // The same text as for no selection at all: to the top-up, a signed-bill stay does not count
    // as one.
    EXPECT_EQ(messages.all, QStringList{TopUpText::noStay});
    EXPECT_FALSE(topUpPaymentKinds().contains(PaymentKind::signedBill));
}

TEST_F(TopUpTest, ReprintFillsTheCheckInSlipWithTheNewDeposit)
{
    const qint64 stay = checkIn({QStringLiteral("201"), QStringLiteral("202")});
    messages.answerNext(MessageService::Yes);
    // The second Yes accepts the reprint; the notice about the old slip that follows has no answer
    // queued.
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(topUp(stay, 250).outcome, OperationOutcome::Committed);

    // The first message is the confirmation, tested elsewhere, so the comparison starts after it.
    EXPECT_EQ(messages.all.mid(1), QStringList({TopUpText::offerReprint, TopUpText::takeBackOldSlip}));
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_TRUE(printed[0].slip.has_value());
    EXPECT_EQ(printed[0].slip->rooms.size(), 2u);
    // 500 + 250: the slip shows the deposit after the top-up, not the amount added.
    EXPECT_EQ(printed[0].slip->deposit, QStringLiteral(" ￥750"));
}

TEST_F(TopUpTest, MonitorsNextPassClearsTheShortMarkOfACoveredStay)
{
    // 168 a day from 10:00; by 18:30 the 10 yuan deposit is short.
    const qint64 stay = checkIn({QStringLiteral("201")}, PaymentKind::cash, 10);
    ASSERT_TRUE(runFeeMonitorPass(hotel.main(), kTopUpTime, kTopUpTime).ok());
    // Makes sure the mark is really set; otherwise finding it cleared at the end would show
    // nothing.
    ASSERT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "费用不足" FROM "zzkrk")")), QStringLiteral("是"));
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    // The deposit is now 10 + 500 = 510, more than a full day at 168.
    ASSERT_EQ(topUp(stay, 500).outcome, OperationOutcome::Committed);
    // The top-up itself leaves the mark to the monitor.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "费用不足" FROM "zzkrk")")), QStringLiteral("是"));
    ASSERT_TRUE(runFeeMonitorPass(hotel.main(), kTopUpTime, kTopUpTime).ok());

    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "费用不足" FROM "zzkrk")")), QStringLiteral("否"));
}

// A write that fails for a cause the clerk can act on, not the typed data, names the cause on a
// line after the failure text, then the driver's text.
TEST_F(TopUpTest, AFullDiskOrALockHeldElsewhereIsNamedAfterTheFailureText)
{
    const qint64 stay = checkIn({QStringLiteral("201")});
    const auto before = everything();
    {
        // Held only within this block, so the lock is gone before the tables are compared and the
        // second half writes again.
        OtherProgramLock lock(hotel.db());
        messages.answerNext(MessageService::Yes);
        const TopUpResult result = topUp(stay, 300);
        EXPECT_EQ(result.outcome, OperationOutcome::Failed);
        // The message is put together in a fixed order: failure text, cause, line break, driver's
        // text.
        EXPECT_EQ(messages.all.last(), TopUpText::failed + otherProgramLockCause(hotel.main()) + QLatin1Char('\n') +
                                           result.driverError);
    }
    EXPECT_EQ(everything(), before);

    // The disk full: the file may not grow, and the remark needs pages of its own (SQLite's own;
    // the server's disk full: ServerFailures).
    if (testsOnServer())
        return;
    // Moves the write-ahead log into the database file and empties it, so the page count read next
    // describes the file as it stands.
    execOrFail(hotel.main(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const int pages = scalarOrFail(hotel.main(), QStringLiteral("PRAGMA page_count")).toInt();
    // With the limit at the present size, a write that needs a new page fails as if the disk were
    // full.
    execOrFail(hotel.main(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    messages.answerNext(MessageService::Yes);
    // 30000 characters of three bytes each are 90000 bytes in UTF-8, more than SQLite's largest
    // page of 65536, so the remark cannot fit into space left on an existing page.
    const TopUpResult result = topUp(stay, 300, QString(30000, QChar(0x5907)));
    // Lifted as soon as the call returns, so that nothing later on this connection runs into the
    // limit.
    execOrFail(hotel.main(), QStringLiteral("PRAGMA max_page_count = 1073741823"));
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.all.last(), TopUpText::failed + QStringLiteral("原因：磁盘已满\n") + result.driverError);
    EXPECT_EQ(everything(), before);
}
