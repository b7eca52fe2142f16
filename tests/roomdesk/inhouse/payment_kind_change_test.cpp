// ChangePaymentKind on stays checked in by the check-in's own confirm: the refusals in their
// order, the rows of every table the stay lives in, the log, the deposit tolerance and a
// forced failure.

#include "roomdesk/inhouse/payment_kind_change.h"
#include "tests/roomdesk/inhouse/in_house_stay_fixture.h"

namespace {

// Runs changePaymentKind against stays that the base fixture checks in, then compares the stored
// rows and the shown messages with what is expected. The helpers build a request with neutral
// defaults, send it and read one account column back from the four tables of a stay. A
// parameterised suite walks through the refusals, and separate tests follow committed changes,
// tiny deposits, a No and a database error. An answer to the confirm question has to be queued
// with messages.answerNext before the change runs. The last test checks paymentKindBoxes without a
// database.
class PaymentKindChangeTest : public InHouseStayTest {
protected:
    // Leaves the number unset and fills the bank, so a card or cheque request is incomplete until
    // the test sets a number. A signed bill also needs a real unit in place of the default below.
    PaymentKindChangeRequest request(qint64 stay, const QString& shownKind, const QString& newKind)
    {
        PaymentKindChangeRequest r;
        r.stayNumber = stay;
        r.shownKind = shownKind;
        r.newKind = newKind;
        r.bank = QStringLiteral("工商银行");
        // This prompt text counts as no unit: the SignedBillWithThePlaceholderUnit case sends it
        // unchanged and is refused.
        r.signingUnit = QStringLiteral("请选择签单单位名称");
        r.remark = QStringLiteral(" ");
        return r;
    }

    ChangeResult change(const PaymentKindChangeRequest& r) { return changePaymentKind(hotel.main(), r, changeContext()); }

    // The kind and one account column of every row of the stay, table by table.
    QStringList column(qint64 stay, const char* name)
    {
        QStringList values;
        // The table order here fixes the order of the expected lists in the tests. A table without
        // a row for the stay adds nothing, so a stay with no checked-out room yields no tfzk
        // entry.
        for (const char* table : {"krrzk", "rzjl", "tfzk", "zzkrk"}) {
            // Column and table names go in through arg because SQL parameters can stand for values
            // but not for identifiers; the stay number is bound.
            for (const QVariantMap& row :
                 rows(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"业务单编号\" = ? ORDER BY \"rid\"")
                          .arg(QString::fromUtf8(name), QLatin1String(table)),
                      {stay}))
                values << QLatin1String(table) + QLatin1Char(':') + row.first().toString();
        }
        return values;
    }
};

// One refused change: the state the stay is put into, the way the request is altered and the
// single text that must appear.
struct RefusalCase {
    const char* name;
    QString stayKind;
    double deposit;
    bool checkedOutRoom;  // a tfzk line of the stay exists
    // Runs on the finished request, so it overrides the defaults. A plain function pointer is
    // enough because the lambdas in the table capture nothing.
    void (*spoil)(PaymentKindChangeRequest&);
    QString text;
};

// The rows follow the order of the checks. The first six hold a deposit of 200, which would be
// refused as well, so their texts prove that the entries of the new kind are looked at before the
// deposit.
const RefusalCase kRefusals[] = {
    // Each case also carries the faults of the later checks, so only its own can answer.
    {"StoredValueCardAlwaysWithoutReader", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::storedValueCard; },
     PaymentKindChangeText::storedValueCardMissing},
    {"PointsCardWithoutNumber", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::pointsCard; }, PaymentKindChangeText::pointsCardMissing},
    {"SignedBillWithThePlaceholderUnit", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::signedBill; }, CheckInText::signingUnitMissing},
    {"SignedBillWithoutUnit", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) {
         r.newKind = PaymentKind::signedBill;
         // An empty unit must give the same text as the placeholder, so both forms of "nothing
         // chosen" are covered.
         r.signingUnit.clear();
     },
     CheckInText::signingUnitMissing},
    {"CreditCardWithoutNumber", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::creditCard; }, CheckInText::creditCardMissing},
    {"ChequeWithoutBank", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) {
         r.newKind = PaymentKind::cheque;
         r.number = QStringLiteral("9001");
         // The number is filled and the default bank removed, which makes the bank the one missing
         // entry.
         r.bank.clear();
     },
     CheckInText::chequeMissing},
    {"Deposit", PaymentKind::cash, 200, true,
     [](PaymentKindChangeRequest& r) {
         // Cash to cash with 200 held breaks two rules at once; the expected text shows that the
         // deposit is checked before the equal kind.
         r.newKind = PaymentKind::cash;
     },
     PaymentKindChangeText::depositHeld},
    {"NegativeDeposit", PaymentKind::cash, -50, false,
     [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::cash; }, PaymentKindChangeText::depositHeld},
    {"SameKind", PaymentKind::cash, 0, true, [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::cash; },
     PaymentKindChangeText::sameKind},
    {"SignedBillToCashWithACheckedOutRoom", PaymentKind::signedBill, 0, true,
     [](PaymentKindChangeRequest& r) { r.newKind = PaymentKind::cash; }, PaymentKindChangeText::settledSignedBill},
    {"CashToSignedBillWithACheckedOutRoom", PaymentKind::cash, 0, true,
     [](PaymentKindChangeRequest& r) {
         r.newKind = PaymentKind::signedBill;
         // With the default unit this request would stop at signingUnitMissing and not reach the
         // check on the checked-out room.
         r.signingUnit = QStringLiteral("西湖公司");
     },
     PaymentKindChangeText::settledSignedBill},
};

class PaymentKindRefusals : public PaymentKindChangeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PaymentKindRefusals, ShowTheTextBeforeAnyQuestionAndWriteNothing)
{
    const RefusalCase& c = GetParam();
    const qint64 stay = checkIn({QStringLiteral("201")}, c.stayKind, 0);
    // Without a WHERE this sets the deposit in all zzkrk rows, which is enough for the one stay
    // made here. The tolerance test below makes two stays and has to name the stay.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = ?)"), {c.deposit});
    if (c.checkedOutRoom)
        addCheckOutLine(stay, QStringLiteral("203"), c.stayKind);
    // Cash is just a starting value, since each case sets newKind itself in spoil.
    PaymentKindChangeRequest r = request(stay, c.stayKind, PaymentKind::cash);
    c.spoil(r);
    // Taken after the deposit and the check-out line are in place, so a difference later can come
    // from the change alone.
    const auto before = everything();

    const ChangeResult result = change(r);

    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    // The list holds questions as well as notices, so one entry also proves that the confirm
    // question was not asked.
    EXPECT_EQ(messages.all, QStringList{c.text});
    EXPECT_EQ(everything(), before);
}

INSTANTIATE_TEST_SUITE_P(Checks, PaymentKindRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(PaymentKindChangeTest, CashToCreditCardRewritesEveryRowOfTheStayAndLogsTheChange)
{
    const qint64 stay = checkIn({QStringLiteral("201"), QStringLiteral("202")});
    addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::cash);
    // A control stay: its rows must still say cash afterwards, which fails if an update misses the
    // stay number in its condition.
    const qint64 other = checkIn({QStringLiteral("204")});
    PaymentKindChangeRequest r = request(stay, PaymentKind::cash, PaymentKind::creditCard);
    r.number = QStringLiteral("6222 0001");
    r.bank = QStringLiteral("招商银行");
    r.remark = QStringLiteral("客人要求");
    messages.answerNext(MessageService::Yes);

    const ChangeResult result = change(r);

    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    // The question comes first and the success text second. The text is compared exactly,
    // including its runs of blanks and line ends.
    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定将客人： 张三 业务单编号：   %1   的付款方式由   现金   转为"
                                                        "       信用卡   ？  \n\r\n\r")
                                             .arg(stay),
                                         PaymentKindChangeText::succeeded}));
    // Two rooms give two krrzk and two rzjl rows, the added check-out line gives one tfzk row, and
    // the stay has one zzkrk row. The order matches that of column().
    const QStringList tables{"krrzk", "krrzk", "rzjl", "rzjl", "tfzk", "zzkrk"};
    auto each = [&tables](const QString& value) {
        QStringList expected;
        for (const QString& table : tables)
            expected << table + QLatin1Char(':') + value;
        return expected;
    };
    EXPECT_EQ(column(stay, "付款方式"), each(QStringLiteral("信用卡")));
    EXPECT_EQ(column(stay, "信用卡号"), each(QStringLiteral("6222 0001")));
    EXPECT_EQ(column(stay, "开户银行"), each(QStringLiteral("招商银行")));
    EXPECT_EQ(column(other, "付款方式"), QStringList({"krrzk:现金", "rzjl:现金", "zzkrk:现金"}));

    // Read without a filter, so a size of one shows that the log gets one row per change, not one
    // per room or table.
    const auto log = rows(QStringLiteral("SELECT * FROM \"bgjl\""));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["变更业务单"].toLongLong(), stay);
    EXPECT_EQ(log[0]["变更内容"], QStringLiteral("现金-->信用卡"));
    EXPECT_EQ(log[0]["变更备注"], QStringLiteral("客人要求"));
    // The trailing blanks are part of the expected value; trimming the operator before the insert
    // would break this comparison.
    EXPECT_EQ(log[0]["操作员"], QStringLiteral("王丽    "));
    EXPECT_EQ(log[0]["变更时间"], QStringLiteral("2024-03-05 18:30:00"));
}

TEST_F(PaymentKindChangeTest, SignedStayTurnedCashKeepsItsUnitAndCardKindsTakeTheNumber)
{
    const qint64 stay = checkIn({QStringLiteral("201")}, PaymentKind::signedBill);
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(request(stay, PaymentKind::signedBill, PaymentKind::cash)).outcome, OperationOutcome::Committed);
    EXPECT_EQ(column(stay, "付款方式"), QStringList({"krrzk:现金", "rzjl:现金", "zzkrk:现金"}));
    // The request still carries the placeholder unit, so this fails if a change to cash writes its
    // own unit over the stored one.
    EXPECT_EQ(column(stay, "签单单位"), QStringList({"krrzk:西湖公司", "rzjl:西湖公司", "zzkrk:西湖公司"}));

    // A second change starts from the kind the first left.
    PaymentKindChangeRequest points = request(stay, PaymentKind::cash, PaymentKind::pointsCard);
    // The same request field lands in 会员卡号 for a points card, whereas the credit card test finds
    // it in 信用卡号.
    points.number = QStringLiteral("8802");
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(points).outcome, OperationOutcome::Committed);
    EXPECT_EQ(column(stay, "会员卡号"), QStringList({"krrzk:8802", "rzjl:8802", "zzkrk:8802"}));
    // Sorted by ID so that index 1 is the second change.
    const auto log = rows(QStringLiteral(R"(SELECT "变更内容" FROM "bgjl" ORDER BY "ID")"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1]["变更内容"], QStringLiteral("现金-->积分卡"));
}

TEST_F(PaymentKindChangeTest, ADepositWithinHalfAFenIsNone)
{
    // Both signs are tried, because -0.004 must count as none just as 0.004 does, while the -50 of
    // the refusal table is held. The second stay takes another room since the first is still
    // checked in.
    for (const auto& [deposit, room] : {std::pair{0.004, "201"}, std::pair{-0.004, "202"}}) {
        const qint64 stay = checkIn({QString::fromUtf8(room)});
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = ? WHERE "业务单编号" = ?)"),
                   {deposit, stay});
        PaymentKindChangeRequest r = request(stay, PaymentKind::cash, PaymentKind::signedBill);
        r.signingUnit = QStringLiteral("西湖公司");
        messages.answerNext(MessageService::Yes);
        EXPECT_EQ(change(r).outcome, OperationOutcome::Committed) << deposit;
    }
}

TEST_F(PaymentKindChangeTest, NoAnswerAndAForcedFailureWriteNothing)
{
    const qint64 stay = checkIn({QStringLiteral("201")});
    // Adds a tfzk row, so the comparisons below also cover the table of checked-out rooms.
    addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::cash);
    PaymentKindChangeRequest r = request(stay, PaymentKind::cash, PaymentKind::cheque);
    r.number = QStringLiteral("9001");
    const auto before = everything();

    messages.answerNext(MessageService::No);
    EXPECT_EQ(change(r).outcome, OperationOutcome::Declined);
    EXPECT_EQ(everything(), before);

    // The trigger breaks the log insert. ABORT undoes just the failing statement and leaves the
    // transaction open, so rows already updated by the change return to their old state only
    // through a rollback.
    execOrFail(hotel.main(),
               QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "bgjl" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    forgetMessages();
    messages.answerNext(MessageService::Yes);
    const ChangeResult result = change(r);
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{PaymentKindChangeText::failed});
    EXPECT_EQ(everything(), before);
}

TEST(PaymentKindBoxes, EachKindShowsItsEntries)
{
    EXPECT_TRUE(paymentKindBoxes(PaymentKind::cash).numberPrompt.isEmpty());
    EXPECT_TRUE(paymentKindBoxes(PaymentKind::signedBill).signingUnitShown);
    const PaymentKindBoxes card = paymentKindBoxes(PaymentKind::storedValueCard);
    EXPECT_EQ(card.numberPrompt, QStringLiteral("请输入会员卡号：    "));
    // The prompt is shown but nothing can be typed, in line with the refusal case in which a
    // stored-value card is turned down.
    EXPECT_FALSE(card.numberEnabled);
    const PaymentKindBoxes cheque = paymentKindBoxes(PaymentKind::cheque);
    EXPECT_EQ(cheque.numberPrompt, QStringLiteral("请输入支票账号：    "));
    EXPECT_TRUE(cheque.bankShown);
    // A text that is no payment kind is reported through the known flag.
    EXPECT_FALSE(paymentKindBoxes(QStringLiteral("赊账")).known);
}

}  // namespace
