// The write-off query, the three write-offs and the open credit on settled documents: each
// condition set against the documents it finds (quotes in values bound, the 00:00:00 edge, a
// 挂账 without its settlement mark), partial and full collections, refusals that write nothing,
// the float threshold, and a failed cash row rolling the document back.

#include "roomdesk/cash/write_offs.h"
#include "schema/amounts.h"
#include "schema/row_reader.h"
#include "tests/roomdesk/cash/write_off_fixture.h"

#include <QSqlQuery>

namespace {

using Kind = WriteOffKind;
using State = WriteOffState;

// Both ends lie on the same date. The default start is one second past midnight, so a document
// settled at exactly 00:00:00 falls outside the range; a caller that wants it included passes
// "00:00:00" as from.
TimeRange day(const char* date, const char* from = "00:00:01", const char* to = "23:59:59")
{
    const QDate d = QDate::fromString(QString::fromUtf8(date), Qt::ISODate);
    return {QDateTime(d, QTime::fromString(QString::fromUtf8(from))), QDateTime(d, QTime::fromString(QString::fromUtf8(to)))};
}

// One set of documents shared by all the queries, so changing or adding a row can shift several
// expected lists. The four amounts are due, received, on account and bad debt: 1003 has 500 = 300
// + 200, while 1006 has 440 = 500 - 60.
class WriteOffQueryTest : public WriteOffTest {
protected:
    void SetUp() override
    {
        // Settled at midnight exactly: a query without a time range lists it, the default day
        // range does not.
        addDocument({1001, "2024-03-01 00:00:00", "签单", 800, 0, 0, 0, "", "华东公司", "华东集团"});
        // The quote sits in the unit here and in the guest name of 1003, so both ways of matching
        // a name meet it. The last value flags the document as written off, which keeps it out of
        // the open signed bills.
        addDocument({1002, "2024-03-01 10:00:00", "签单", 300, 300, 0, 0, "", "O'Neil", "无", "张三", "签单核销"});
        addDocument({1003, "2024-03-01 12:00:00", "现金", 500, 300, 200, 0, "有挂账", "", "", "O'Neil"});
        // A 挂账 left by a later fee adjustment carries no settlement mark.
        addDocument({1004, "2024-03-01 13:00:00", "现金", 500, 450, 50, 0, ""});
        // Nothing is left on account here, yet the on-account opening must still list it. Its
        // settlement a day later keeps it out of the 1 March range.
        addDocument({1005, "2024-03-02 09:00:00", "现金", 500, 500, 0, 0, "有挂账", "", "", "李四", "挂账核销"});
        addDocument({1006, "2024-03-01 11:00:00", "现金", 440, 500, 0, 60, "有呆账"});
        addDocument({1007, "2024-03-01 15:00:00", "签单", 200, 0, 0, 0, "", "华东二部", "华东集团"});
    }
};

// The on-account cases pin a difference that is easy to lose. Without a settled range 1004 is
// found although it has no mark; with a range over the whole of 1 March the mark is required, so
// 1003 remains alone.
TEST_F(WriteOffQueryTest, EachConditionSetFindsItsDocuments)
{
    struct Case {
        const char* name;
        Kind kind;
        WriteOffConditions conditions;
        QList<qint64> expected;
    };
    // The expected numbers are in the order the query returns them. 1003 exists but is no bad
    // debt, so asking for it under that kind finds nothing. In the last case a name pasted into
    // the statement would make '1'='1' true for each row, and documents would come back.
    const std::vector<Case> cases{
        {"signed opening", Kind::Signed, {}, {1001, 1002, 1007}},
        {"signed open", Kind::Signed, {.state = State::Open}, {1001, 1007}},
        {"signed written off", Kind::Signed, {.state = State::WrittenOff}, {1002}},
        {"signed default day misses 00:00:00", Kind::Signed, {.settled = day("2024-03-01")}, {1002, 1007}},
        {"signed unit with a quote", Kind::Signed, {.unitOrGuest = QStringLiteral("O'Neil")}, {1002}},
        {"signed parent unit", Kind::Signed, {.parentUnit = QStringLiteral("华东集团")}, {1001, 1007}},
        {"signed parent and open", Kind::Signed,
         {.parentUnit = QStringLiteral("华东集团"), .state = State::Open}, {1001, 1007}},
        {"on-account opening", Kind::OnAccount, {}, {1003, 1004, 1005}},
        {"on-account by day takes the mark", Kind::OnAccount,
         {.settled = day("2024-03-01", "00:00:00", "23:59:59")}, {1003}},
        {"on-account open", Kind::OnAccount, {.state = State::Open}, {1003, 1004}},
        {"on-account written off", Kind::OnAccount, {.state = State::WrittenOff}, {1005}},
        {"on-account guest with a quote", Kind::OnAccount, {.unitOrGuest = QStringLiteral("O'Neil")}, {1003}},
        {"on-account write-off time", Kind::OnAccount, {.writtenOff = day("2024-03-05")}, {}},
        {"bad debt opening", Kind::BadDebt, {}, {1006}},
        {"bad debt by number, open", Kind::BadDebt, {.document = 1006, .state = State::Open}, {1006}},
        {"bad debt other number", Kind::BadDebt, {.document = 1003}, {}},
        {"a guest name is no SQL", Kind::BadDebt, {.unitOrGuest = QStringLiteral("x' OR '1'='1")}, {}},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the name tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(found(c.kind, c.conditions), c.expected) << c.name;
}

// Uses a real write-off instead of a seeded flag, so the time the operation stores is the same one
// the query later searches by.
TEST_F(WriteOffQueryTest, AWrittenOffDocumentIsFoundByItsWriteOffTime)
{
    seedCash(1000);
    messages.answerNext(MessageService::Yes);
    // The bill is collected in full, 800 of 800, because a part collection would leave it open and
    // without a write-off time. The three zeros are the amounts shown to the operator and must
    // equal the stored ones.
    ASSERT_EQ(WriteOff(hotel.main(), {Kind::Signed, 1001, 800, QStringLiteral(" "), {0, 0, 0}},
                       {session.operatorTag(), clock, messages})
                  .outcome,
              OperationOutcome::Committed);
    EXPECT_EQ(found(Kind::Signed, {.writtenOff = day("2024-03-05"), .state = State::WrittenOff}), QList<qint64>{1001});
}

// Runs the write-offs themselves against documents that each test adds for itself, then reads back
// the document, the cash rows and the messages.
class WriteOffsTest : public WriteOffTest {
protected:
    // The shown amounts are received, on account and bad debt as the operator saw them. They have
    // to match the stored document, or the write-off is refused as changed. An answer for the
    // question must be queued before the call.
    WriteOffResult writeOff(Kind kind, qint64 number, double amount, DocumentAmounts shown,
                            const QString& remark = QStringLiteral("月结"))
    {
        return WriteOff(hotel.main(), {kind, number, amount, remark, shown}, {session.operatorTag(), clock, messages});
    }

    // A missing row is reported as a failure and an empty entry is returned, so the caller's
    // checks go on without reading an empty optional. ASSERT cannot be used here because the
    // function returns a value.
    CashEntry lastCash()
    {
        const LastCashEntry last = lastCashEntry(hotel.main());
        EXPECT_TRUE(last.entry);
        return last.entry.value_or(CashEntry{});
    }
};

// Traces 800 collected as 300 and then 500. The cash balance goes 1000, 1300, 1800, and the
// received amount 0, 300, 800. Only the second step reaches the due amount and closes the bill.
TEST_F(WriteOffsTest, ASignedBillCollectedInPartThenInFull)
{
    seedCash(1000);
    addDocument({1001, "2024-03-01 10:00:00", "签单", 800, 0, 0, 0, "", "华东公司"});

    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(writeOff(Kind::Signed, 1001, 300, {0, 0, 0}).outcome, OperationOutcome::Committed);
    EXPECT_EQ(messages.questions.last(), QStringLiteral("确定对业务单  1001  核销签单账务：   300   元？   \n\r\n\r"));
    EXPECT_EQ(messages.infos.last(), QStringLiteral("签单核销成功！  \n\r\n\r"));
    QVariantMap row = document(1001);
    EXPECT_DOUBLE_EQ(row["实收金额"].toDouble(), 300);
    // 500 is still owed, so the flag stays open, and the time and remark stay null even though a
    // remark was passed in.
    EXPECT_EQ(row["签单核销"].toString(), WriteOffFlag::open);
    EXPECT_TRUE(row["签单核销时间"].isNull());
    EXPECT_TRUE(row["签单核销备注"].isNull());
    CashEntry cash = lastCash();
    EXPECT_EQ(cash.category, QStringLiteral("签单核销"));
    EXPECT_DOUBLE_EQ(cash.amount, 300);
    EXPECT_DOUBLE_EQ(cash.balance, 1300);
    EXPECT_EQ(cash.documentNumber, 1001);

    messages.answerNext(MessageService::Yes);
    // The shown received amount is now 300, the result of the first collection. Passing 0 again
    // would be refused as a change made since the bill was shown.
    EXPECT_EQ(writeOff(Kind::Signed, 1001, 500, {300, 0, 0}).outcome, OperationOutcome::Committed);
    row = document(1001);
    EXPECT_DOUBLE_EQ(row["实收金额"].toDouble(), 800);
    EXPECT_EQ(row["签单核销"].toString(), WriteOffFlag::writtenOff);
    EXPECT_EQ(row["签单核销时间"].toString(), QStringLiteral("2024-03-05 15:30:00"));
    EXPECT_EQ(row["签单核销操作员"].toString(), session.operatorTag());
    EXPECT_EQ(row["签单核销备注"].toString(), QStringLiteral("月结"));
    EXPECT_DOUBLE_EQ(lastCash().balance, 1800);
}

// Collecting 250 against 200 on account is allowed: received becomes 800 + 250 = 1050, on account
// 200 - 250 = -50, and the document counts as written off. The negative amount is kept, not cut to
// zero.
TEST_F(WriteOffsTest, AnOverCollectionLeavesANegativeOnAccountAmount)
{
    addDocument({1003, "2024-03-01 12:00:00", "现金", 1000, 800, 200, 0, "有挂账"});
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(writeOff(Kind::OnAccount, 1003, 250, {800, 200, 0}).outcome, OperationOutcome::Committed);
    EXPECT_EQ(messages.questions.last(), QStringLiteral("确定对业务单  1003  核销挂账账务：   250   元？   \n\r\n\r"));
    EXPECT_EQ(messages.infos.last(), QStringLiteral("挂 账 核 销 成 功 ！    \n\r\n\r"));
    const QVariantMap row = document(1003);
    EXPECT_DOUBLE_EQ(row["实收金额"].toDouble(), 1050);
    EXPECT_DOUBLE_EQ(row["挂账金额"].toDouble(), -50);
    EXPECT_EQ(row["挂账核销"].toString(), WriteOffFlag::writtenOff);
    EXPECT_EQ(lastCash().category, QStringLiteral("挂账核销"));
    EXPECT_DOUBLE_EQ(lastCash().amount, 250);
}

// A bad debt runs the other way from the two collections: received falls from 500 to 440, the due
// amount, and the cash row is negative, taking the balance from 1000 to 940.
TEST_F(WriteOffsTest, ABadDebtPaidBackLowersTheCash)
{
    seedCash(1000);
    addDocument({1006, "2024-03-01 11:00:00", "现金", 440, 500, 0, 60, "有呆账"});
    messages.answerNext(MessageService::Yes);
    // The typed amount plays no part: the whole 呆账金额 is paid back.
    EXPECT_EQ(writeOff(Kind::BadDebt, 1006, 5, {500, 0, 60}).outcome, OperationOutcome::Committed);
    EXPECT_EQ(messages.questions.last(), QStringLiteral("确定对业务单  1006  核销呆账账务：   60   元？   \n\r\n\r"));
    EXPECT_EQ(messages.infos.last(), QStringLiteral("核 销 成 功 ！    \n\r\n\r"));
    const QVariantMap row = document(1006);
    EXPECT_DOUBLE_EQ(row["实收金额"].toDouble(), 440);
    EXPECT_EQ(row["呆账核销"].toString(), WriteOffFlag::writtenOff);
    EXPECT_EQ(row["呆账核销备注"].toString(), QStringLiteral("月结"));
    EXPECT_EQ(lastCash().category, QStringLiteral("呆账核销"));
    EXPECT_DOUBLE_EQ(lastCash().amount, -60);
    EXPECT_DOUBLE_EQ(lastCash().balance, 940);
}

// No case may change anything, so all of them share the same two documents, and one comparison
// after the loop covers them together.
TEST_F(WriteOffsTest, RefusalsAndNoWriteNothing)
{
    seedCash(1000);
    addDocument({1002, "2024-03-01 10:00:00", "签单", 300, 300, 0, 0, "", "华东公司", "", "张三", "签单核销"});
    addDocument({1003, "2024-03-01 12:00:00", "现金", 500, 300, 200, 0, "有挂账"});
    const QVariantMap before1002 = document(1002);
    const QVariantMap before1003 = document(1003);

    struct Case {
        const char* name;
        Kind kind;
        // Empty when the operator has no row to write off.
        std::optional<qint64> number;
        double amount;
        DocumentAmounts shown;
        // Left empty where the refusal has to come before any question is asked.
        std::optional<MessageService::Answer> answer;
        OperationOutcome outcome;
        QString text;
    };
    // The cases answered with Yes are refused only after the question, so those checks run on the
    // document as it stands by then. For 1002 the shown 300 equals the stored amount, which leaves
    // the flag as the reason; for 1003 the shown 250 differs from the stored 300.
    const std::vector<Case> cases{
        {"no rows", Kind::Signed, std::nullopt, 100, {}, std::nullopt, OperationOutcome::Refused,
         WriteOffText::noRows},
        {"no to the question", Kind::OnAccount, 1003, 100, {300, 200, 0}, MessageService::No,
         OperationOutcome::Declined, QString()},
        {"already written off", Kind::Signed, 1002, 100, {300, 0, 0}, MessageService::Yes, OperationOutcome::Refused,
         QStringLiteral("该业务单的签单已核销！\n\r\n\r")},
        {"changed since shown", Kind::OnAccount, 1003, 100, {250, 200, 0}, MessageService::Yes,
         OperationOutcome::Refused, WriteOffText::changed},
        {"not a number", Kind::OnAccount, 1003, std::nan(""), {300, 200, 0}, std::nullopt, OperationOutcome::Refused,
         databaseFailureText(AmountText::invalid)},
        {"beyond the boxes", Kind::OnAccount, 1003, -1e300, {300, 200, 0}, std::nullopt, OperationOutcome::Refused,
         databaseFailureText(AmountText::invalid)},
    };
    for (const Case& c : cases) {
        // An answer is queued only if the case will use it, since an unused one would be handed to
        // the next question.
        if (c.answer)
            messages.answerNext(*c.answer);
        // Calls WriteOff directly because the helper takes a plain number and could not pass an
        // empty one.
        const WriteOffResult result =
            WriteOff(hotel.main(), {c.kind, c.number, c.amount, QStringLiteral(" "), c.shown},
                     {session.operatorTag(), clock, messages});
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
    }
    EXPECT_EQ(document(1002), before1002);
    EXPECT_EQ(document(1003), before1003);
    // The one row is the seeded balance.
    EXPECT_EQ(cashRows(), 1);
}

// Zero is a valid amount: it is asked about, committed and booked as a cash row of 0. The bill
// stays open because 0 is short of 800.
TEST_F(WriteOffsTest, AZeroCollectionStillBooksItsCashRow)
{
    addDocument({1001, "2024-03-01 10:00:00", "签单", 800, 0, 0, 0, "", "华东公司"});
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(writeOff(Kind::Signed, 1001, 0, {0, 0, 0}).outcome, OperationOutcome::Committed);
    EXPECT_EQ(cashRows(), 1);
    EXPECT_DOUBLE_EQ(lastCash().amount, 0);
    EXPECT_EQ(document(1001)["签单核销"].toString(), WriteOffFlag::open);
}

// The three cases bracket the tolerance of 0.005: 99.996 of 100 is short by 0.004 and closes the
// bill, while 0.79 of 0.8 is short by 0.01 and leaves it open.
TEST_F(WriteOffsTest, TheDueAmountIsReachedWithinHalfAFen)
{
    struct Case {
        double due, received, amount;
        bool writtenOff;
    };
    // 0.1 + 0.7 is 0.7999999999999999 in binary.
    const std::vector<Case> cases{{0.8, 0.1, 0.7, true}, {0.8, 0.1, 0.69, false}, {100, 0, 99.996, true}};
    qint64 number = 2000;
    for (const Case& c : cases) {
        // The number is raised before the document is added, so each case has a fresh document and
        // the lines below refer to the same one.
        addDocument({++number, "2024-03-01 10:00:00", "签单", c.due, c.received});
        messages.answerNext(MessageService::Yes);
        ASSERT_EQ(writeOff(Kind::Signed, number, c.amount, {c.received, 0, 0}).outcome, OperationOutcome::Committed);
        EXPECT_EQ(document(number)["签单核销"].toString() == WriteOffFlag::writtenOff, c.writtenOff) << number;
    }
}

// The collection and its cash row must stand or fall together; otherwise a document could show
// money received that the cash never booked.
TEST_F(WriteOffsTest, AFailedCashRowRollsTheDocumentBack)
{
    seedCash(1000);
    addDocument({1003, "2024-03-01 12:00:00", "现金", 500, 300, 200, 0, "有挂账"});
    const QVariantMap before = document(1003);
    // The trigger makes each later insert into the cash table fail. It is created after seedCash,
    // whose own row would be refused too.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_cash" BEFORE INSERT ON "dqxjk"
                                                BEGIN SELECT RAISE(ABORT, 'cash row refused'); END)"));
    messages.answerNext(MessageService::Yes);
    const WriteOffResult result = writeOff(Kind::OnAccount, 1003, 200, {300, 200, 0});
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    // Only the beginning is compared, as the text may go on with details of the failure.
    EXPECT_TRUE(result.text.startsWith(WriteOffText::failed));
    EXPECT_EQ(messages.all.last(), result.text);
    EXPECT_EQ(document(1003), before);
    EXPECT_EQ(cashRows(), 1);
}

// Signed bills add due minus received: 500 - 0 with the unset amount read as zero, plus 800 - 300,
// gives 1000. On account adds 200 and 30, the latter without a settlement mark. Written-off
// documents are left out, so neither the -50 of document 5 nor the 40 of document 8 counts.
TEST_F(WriteOffTest, OutstandingCreditSumsTheOpenDocumentsOfEachKind)
{
    addDocument({1, "2024-03-01 10:00:00", "签单", 500, std::nullopt});  // 实收金额 unset
    addDocument({2, "2024-03-01 10:00:00", "签单", 800, 300});
    addDocument({3, "2024-03-01 10:00:00", "签单", 700, 700, 0, 0, "", "", "", "张三", "签单核销"});
    addDocument({4, "2024-03-01 10:00:00", "现金", 500, 300, 200, 0, "有挂账"});
    addDocument({5, "2024-03-01 10:00:00", "现金", 500, 550, -50, 0, "有挂账", "", "", "张三", "挂账核销"});
    addDocument({6, "2024-03-01 10:00:00", "现金", 500, 470, 30});
    addDocument({7, "2024-03-01 10:00:00", "现金", 440, 500, 0, 60, "有呆账"});
    addDocument({8, "2024-03-01 10:00:00", "现金", 460, 500, 0, 40, "有呆账", "", "", "张三", "呆账核销"});

    const Result<OutstandingCreditSums> sums = OutstandingCredit(hotel.main());
    ASSERT_TRUE(sums.ok()) << sums.error.toStdString();
    EXPECT_DOUBLE_EQ(sums.value.signedBills, 1000);
    EXPECT_DOUBLE_EQ(sums.value.onAccount, 230);
    EXPECT_DOUBLE_EQ(sums.value.badDebt, 60);
}

}  // namespace
