// The hand-in to finance and the small cash receipts on a file database: each refusal in its
// order with nothing written, the hand-in and receipt rows read back beside their cash rows,
// the whole-number rule, one transaction for both rows, and a cash book kept whole by these
// writers mixed with other appends. Every test ends with the chain check.

#include "roomdesk/cash/cash_hand_in.h"
#include "roomdesk/cash/small_cash_receipt.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "schema/amounts.h"
#include "schema/vocabulary.h"
#include "tests/support/cash_chain.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Calls the hand-in and receipt operations directly, without a window, and checks the outcome, the
// messages and the stored rows after a call. The fixture's helpers supply the operator tag, clock
// and message recorder, so a test states only the input it is about. A committed operation leaves
// its own row, in jkjl or lssx, and one row in dqxjk that carries the running balance on; a
// refused or failed one leaves neither. seedCash puts an opening balance into the book for later
// figures to build on.
const QString kPassword = QStringLiteral("794");

// The table name goes into the SQL text because an identifier cannot be bound as a parameter, so
// pass only fixed names from the tests.
int rows(const QSqlDatabase& main, const char* table)
{
    return scalarOrFail(main, QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(table))).toInt();
}

// Last means the highest key, not the latest time. An empty table gives an empty map, whose values
// read as blank or zero, so a missing row fails the comparisons instead of crashing the test.
QVariantMap lastRow(const QSqlDatabase& main, const char* table, const char* key)
{
    const auto read = rowsOrFail(
        main, QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "%2" DESC LIMIT 1)").arg(QLatin1String(table), QLatin1String(key)));
    return read.empty() ? QVariantMap() : read.front();
}

class CashMovementsTest : public ::testing::Test {
protected:
    CashMovementsTest()
    {
        // The session's operator is the one who pays in. The operators added below are candidates
        // for receiving the money, one for each level tried, and they share a password so that a
        // refusal can be put down to the name, the password or the level alone.
        session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        addOperator(hotel.main(), QStringLiteral("zhang"), QStringLiteral("张经理"), kPassword, OperatorLevel::manager);
        addOperator(hotel.main(), QStringLiteral("root"), QStringLiteral("系统员"), kPassword,
                    OperatorLevel::systemAdministrator);
        addOperator(hotel.main(), QStringLiteral("op"), QStringLiteral("操作甲"), kPassword, OperatorLevel::operatorLevel);
        addOperator(hotel.main(), QStringLiteral("fw"), QStringLiteral("服务乙"), kPassword, OperatorLevel::attendant);
        addOperator(hotel.main(), QStringLiteral("none"), QStringLiteral("无权丙"), kPassword, OperatorLevel::noRights);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT has ended the test body early, so a broken
        // chain is reported with its row ID and cause beside the first failure.
        const auto broken = firstBrokenCashRow(hotel.main());
        EXPECT_FALSE(broken) << broken->id << " " << broken->why.toStdString();
    }

    // The row goes straight into the cash book, so jkjl and lssx are still empty and their counts
    // start at zero. It is dated an hour before the clock, 14:30, and bears document number 10001,
    // which sets it apart from the rows the operations write.
    void seedCash(double amount)
    {
        ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, amount, QStringLiteral("王丽    "),
                                    clock.now().addSecs(-3600), 10001)
                        .ok());
    }

    // The defaults describe a hand-in that is accepted, so a test names only what it changes. The
    // operator tag is read at the call, so a session changed within a test takes effect on the
    // next hand-in.
    CashHandInResult handIn(double amount, const QString& user = QStringLiteral("zhang"),
                            const QString& password = kPassword, const QString& remark = QString())
    {
        return CashHandIn(hotel.main(), {amount, user, password, remark}, {session.operatorTag(), clock, messages});
    }

    SmallCashReceiptResult receipt(const QString& amount, const QString& reason = QStringLiteral("电话费"))
    {
        // The desk time of 09:15 differs from the fixture clock's 15:30 on purpose: it lets a test
        // see which of the two ends up in which row.
        return SmallCashReceipt(hotel.main(), {amount, reason, QStringLiteral("2024-03-01"), QStringLiteral("09:15:00")},
                                {session.operatorTag(), clock, messages});
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    DeskSession session;
};

}  // namespace

TEST_F(CashMovementsTest, HandInWritesItsRowAndTakesTheCashOutOfTheBook)
{
    seedCash(1200);
    const CashHandInResult result = handIn(500, QStringLiteral("zhang"), kPassword, QStringLiteral("  周末款 "));

    // A fatal check, because the balance is dereferenced further down and is only expected to be
    // present after a commit.
    ASSERT_EQ(result.outcome, OperationOutcome::Committed);
    ASSERT_TRUE(result.balance);
    // 1200 - 500 = 700. Sums of doubles are compared with sameAmount rather than ==, since a
    // calculated amount need not match its literal bit for bit.
    EXPECT_TRUE(sameAmount(*result.balance, 700));
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("缴款成功!-----当前前台现金量为: 700\n\r\n\r")});

    ASSERT_EQ(rows(hotel.main(), "jkjl"), 1);
    const QVariantMap handedIn = lastRow(hotel.main(), "jkjl", "rid");
    EXPECT_EQ(handedIn.value("缴款时间").toString(), QStringLiteral("2024-03-01 15:30:00"));
    // The payer is stored as the session's tag, which keeps its trailing blanks, while the
    // receiver below is the plain name from the operator's row.
    EXPECT_EQ(handedIn.value("交款人员").toString(), QStringLiteral("李明    "));
    EXPECT_EQ(handedIn.value("收款人员").toString(), QStringLiteral("张经理"));
    EXPECT_EQ(handedIn.value("缴款金额").toDouble(), 500);
    // The blanks around the remark have to survive: it is stored as typed.
    EXPECT_EQ(handedIn.value("备注").toString(), QStringLiteral("  周末款 "));

    const auto cash = lastCashEntry(hotel.main()).entry;
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->category, QStringLiteral("财务收款"));
    EXPECT_TRUE(sameAmount(cash->before, 1200));
    // The same money has opposite signs in the two tables: 500 handed in is +500 in jkjl and -500
    // in the cash book.
    EXPECT_TRUE(sameAmount(cash->amount, -500));
    EXPECT_TRUE(sameAmount(cash->balance, 700));
    EXPECT_EQ(cash->time, QStringLiteral("2024-03-01 15:30:00"));
    EXPECT_EQ(cash->operatorTag, QStringLiteral("李明    "));
    // A hand-in belongs to no business document, so the number is 0 and does not carry over the
    // 10001 of the row before.
    EXPECT_EQ(cash->documentNumber, 0);
}

TEST_F(CashMovementsTest, HandInChecksUserThenPasswordThenLevel)
{
    struct Case {
        const char* user;
        QString password;
        QString shown;  // empty: handed in
    };
    // Several cases fail more than one check, and the text shown proves which comes first.
    // "nobody" with a wrong password gets the unknown user text, and "op" with an empty password
    // gets the password text although its level would be refused too. The user name must match
    // exactly, in case and in blanks.
    const Case cases[] = {
        // The user first, whatever the password and level.
        {"nobody", QStringLiteral("wrong"), CashHandInText::unknownUser},
        {"ZHANG", kPassword, CashHandInText::unknownUser},
        {" zhang", kPassword, CashHandInText::unknownUser},
        {"zhang ", kPassword, CashHandInText::unknownUser},
        {"", kPassword, CashHandInText::unknownUser},
        // Then the password, before the level.
        {"zhang", QStringLiteral("795"), CashHandInText::wrongPassword},
        {"op", QString(), CashHandInText::wrongPassword},
        {"none", QStringLiteral(" 794"), CashHandInText::wrongPassword},
        // Then the level: only 管理员 and 系统管理员 receive.
        {"op", kPassword, CashHandInText::managerOnly},
        {"fw", kPassword, CashHandInText::managerOnly},
        {"none", kPassword, CashHandInText::managerOnly},
        {"zhang", kPassword, QString()},
        {"root", kPassword, QString()},
    };
    seedCash(1000);
    int handedIn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        messages.all.clear();
        // Counted again for each case, because accepted hand-ins lengthen the book as the loop
        // goes on.
        const int cashRows = rows(hotel.main(), "dqxjk");
        const CashHandInResult result = handIn(100, QString::fromUtf8(c.user), c.password);
        if (c.shown.isEmpty()) {
            ++handedIn;
            EXPECT_EQ(result.outcome, OperationOutcome::Committed);
            EXPECT_EQ(rows(hotel.main(), "dqxjk"), cashRows + 1);
        } else {
            EXPECT_EQ(result.outcome, OperationOutcome::Refused);
            EXPECT_EQ(messages.all, QStringList{c.shown});
            EXPECT_EQ(rows(hotel.main(), "dqxjk"), cashRows);
        }
        // jkjl must hold exactly the hand-ins accepted so far, so a refused case that wrote a row
        // would show up here.
        EXPECT_EQ(rows(hotel.main(), "jkjl"), handedIn);
    }
    // The table above compares the message with the same constant the code uses, so the wording
    // itself is pinned here.
    EXPECT_EQ(CashHandInText::managerOnly, QStringLiteral("必须具有管理员权限才能执行\"缴款\"功能！\n\r\n\r"));
    // Only zhang and root were accepted, with 100 each: 1000 - 200 = 800.
    EXPECT_TRUE(sameAmount(lastCashEntry(hotel.main()).balance(), 800));
}

TEST_F(CashMovementsTest, TheLoggedInOperatorMayReceive)
{
    // Replaces the operator set by the fixture, so that payer and receiver are the same person.
    session.setOperator(QStringLiteral("张经理"), OperatorLevel::manager, QStringLiteral("zhang"));
    seedCash(300);
    ASSERT_EQ(handIn(300).outcome, OperationOutcome::Committed);
    const QVariantMap handedIn = lastRow(hotel.main(), "jkjl", "rid");
    // The caption's blanks stay on the tag: "张经理" and four blanks, cut to 8 characters.
    EXPECT_EQ(handedIn.value("交款人员").toString(), QStringLiteral("张经理    ").left(8));
    EXPECT_EQ(handedIn.value("收款人员").toString(), QStringLiteral("张经理"));
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("缴款成功!-----当前前台现金量为: 0\n\r\n\r")});
}

TEST_F(CashMovementsTest, AmountsAreTakenAsEntered)
{
    struct Case {
        const char* name;
        // An empty book is a case of its own, not the same as a book whose balance is 0: there is
        // no earlier row to carry on from.
        std::optional<double> before;  // none: an empty book
        double amount;
        double balance;
        const char* shown;
    };
    // The balance is before minus amount. An empty book goes from 0 to -500, so cash on hand may
    // fall below zero, and a negative hand-in adds money: 1200 + 200.5 = 1400.5. In doubles 0.3 -
    // 0.1 is 0.19999999999999998, yet the message has to read 0.2.
    const Case cases[] = {
        {"empty book", std::nullopt, 500, -500, "-500"},
        {"zero", 1200, 0, 1200, "1200"},
        {"minus zero", 1200, -0.0, 1200, "1200"},
        {"negative", 1200, -200.5, 1400.5, "1400.5"},
        {"fraction", 0.3, 0.1, 0.2, "0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own opening balance, so it gets a fresh database. That is why the
        // fixture's handIn, which is tied to hotel, is not used here.
        HotelFixture book;
        addOperator(book.main(), QStringLiteral("zhang"), QStringLiteral("张经理"), kPassword, OperatorLevel::manager);
        if (c.before) {
            ASSERT_TRUE(appendCashEntry(book.main(), CashCategory::cashAdjustment, *c.before, QString(), clock.now()).ok());
        }
        messages.all.clear();
        const CashHandInResult result =
            CashHandIn(book.main(), {c.amount, QStringLiteral("zhang"), kPassword, QString()},
                       {session.operatorTag(), clock, messages});
        ASSERT_EQ(result.outcome, OperationOutcome::Committed);
        EXPECT_EQ(messages.all, QStringList{QStringLiteral("缴款成功!-----当前前台现金量为: %1\n\r\n\r")
                                                .arg(QString::fromLatin1(c.shown))});
        const auto cash = lastCashEntry(book.main()).entry;
        ASSERT_TRUE(cash);
        EXPECT_TRUE(sameAmount(cash->before, c.before.value_or(0)));
        EXPECT_TRUE(sameAmount(cash->balance, c.balance));
        // A zero hand-in moves 0, never -0.
        EXPECT_EQ(std::signbit(cash->amount), c.amount > 0);
        const double stored = lastRow(book.main(), "jkjl", "rid").value("缴款金额").toDouble();
        EXPECT_TRUE(sameAmount(stored, c.amount));
        // The hand-in row keeps the sign of what was entered, except that -0.0 has to be stored as
        // plain 0: -0.0 < 0 is false, so no sign bit is expected.
        EXPECT_EQ(std::signbit(stored), c.amount < 0);
        // TearDown examines only the fixture's own database, so the chain of this one has to be
        // checked here.
        EXPECT_FALSE(firstBrokenCashRow(book.main()));
    }
}

TEST_F(CashMovementsTest, ReceiptCarriesTheDeskTextsAndTheCashRowTheConfirmsClock)
{
    seedCash(100);
    const SmallCashReceiptResult result = receipt(QStringLiteral("30"));

    ASSERT_EQ(result.outcome, OperationOutcome::Committed);
    // The receipt speaks through the plain box, so its text is looked for in plains and infos must
    // stay empty.
    EXPECT_EQ(messages.plains, QStringList{QStringLiteral("零散收现登记成功！\n\r\n\r")});
    EXPECT_EQ(messages.infos, QStringList());
    ASSERT_EQ(rows(hotel.main(), "lssx"), 1);
    const QVariantMap received = lastRow(hotel.main(), "lssx", "rid");
    EXPECT_EQ(received.value("收现日期").toString(), QStringLiteral("2024-03-01"));
    // The receipt row keeps the 09:15 passed in by the helper, while its cash row below bears the
    // 15:30 read from the clock at confirmation.
    EXPECT_EQ(received.value("收现时间").toString(), QStringLiteral("09:15:00"));
    EXPECT_EQ(received.value("收现操作员").toString(), QStringLiteral("李明    "));
    EXPECT_EQ(received.value("收现金额").toDouble(), 30);
    EXPECT_EQ(received.value("收现事由").toString(), QStringLiteral("电话费"));

    const auto cash = lastCashEntry(hotel.main()).entry;
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->category, QStringLiteral("零散收现"));
    EXPECT_EQ(cash->time, QStringLiteral("2024-03-01 15:30:00"));
    EXPECT_TRUE(sameAmount(cash->amount, 30));
    // A receipt adds to the cash on hand: 100 + 30 = 130.
    EXPECT_TRUE(sameAmount(cash->balance, 130));
    EXPECT_EQ(cash->operatorTag, QStringLiteral("李明    "));
    EXPECT_EQ(cash->documentNumber, 0);
}

TEST_F(CashMovementsTest, WholeNumberRule)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // Blanks around the number, leading zeros and a minus are accepted. A plus, a decimal point
    // even before a zero, an exponent, a hex prefix and digits outside ASCII are not. Both ends of
    // the int range pass and the next value beyond either is refused. No value stands for refused
    // text, because 0 is a valid amount.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"30", 30}, {" 30\t", 30}, {"-5", -5}, {"0", 0}, {"-0", 0}, {"007", 7},
        {"2147483647", most}, {"-2147483648", least},
        {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"30.5", std::nullopt},
        {"30.0", std::nullopt}, {"+5", std::nullopt}, {"--5", std::nullopt}, {"3 0", std::nullopt},
        {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"30元", std::nullopt}, {"３０", std::nullopt},
        {"٣", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(wholeCashAmount(QString::fromUtf8(text)), expected) << text;
}

TEST_F(CashMovementsTest, RefusedReceiptsWriteNothing)
{
    struct Case {
        const char* amount;
        const char* reason;
        QString shown;
    };
    // "30.5" without a reason breaks both rules, and the text shown tells which is tested first.
    // 99999999999 has only digits but does not fit an int, so it gets the same text as a fraction.
    const Case cases[] = {
        // The reason is checked before the number.
        {"30", "", SmallCashReceiptText::noReason},
        {"30.5", "", SmallCashReceiptText::noReason},
        {"30.5", "电话费", SmallCashReceiptText::notWholeNumber},
        {"３０", "电话费", SmallCashReceiptText::notWholeNumber},
        {"99999999999", "电话费", SmallCashReceiptText::notWholeNumber},
    };
    seedCash(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        messages.plains.clear();
        const SmallCashReceiptResult result = receipt(QString::fromUtf8(c.amount), QString::fromUtf8(c.reason));
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(messages.plains, QStringList{c.shown});
        EXPECT_EQ(rows(hotel.main(), "lssx"), 0);
        // The one cash row is the seeded one, so a refused receipt has touched neither table.
        EXPECT_EQ(rows(hotel.main(), "dqxjk"), 1);
    }
    EXPECT_EQ(messages.infos, QStringList());
    // Blanks are a reason.
    EXPECT_EQ(receipt(QStringLiteral(" -20 "), QStringLiteral("  ")).outcome, OperationOutcome::Committed);
    // " -20 " is read without its blanks, and a negative receipt takes money out: 100 - 20 = 80.
    EXPECT_TRUE(sameAmount(lastCashEntry(hotel.main()).balance(), 80));
}

TEST_F(CashMovementsTest, AnAmountBeyondTheMoneyRangeIsRefusedAsTheCause)
{
    const QString invalid = QStringLiteral("数据库操作失败：金额无效");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One table serves both operations, and handIn picks which is called. NaN and 1e300 are used
    // only for hand-ins, because a receipt's amount is cast to qint64 further down and neither
    // value can be converted.
    struct Case {
        const char* name;
        bool handIn;
        double amount;  // a receipt's as its whole-number text
        const char* user = "zhang";
    };
    const Case cases[] = {
        // Within the range by themselves, but the cash on hand of 100 would become 100,000,000.
        {"receipt taking the balance over", false, kMoneyLimit + 1 - 100},
        {"negative hand-in taking the balance over", true, -(kMoneyLimit + 1 - 100)},
        // Beyond the range by itself, whatever the balance.
        {"receipt of a wide whole number", false, 2000000000},
        {"hand-in beyond the range", true, 1e300},
        {"hand-in of no number, before the receiver is looked up", true, nan, "nobody"},
    };
    seedCash(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.all.clear();
        // The two operations return different result types. The lambda reduces both to outcome and
        // text, so the checks below are written once.
        const auto [outcome, text] = [&] {
            if (c.handIn) {
                const CashHandInResult r = handIn(c.amount, QString::fromUtf8(c.user));
                return std::pair{r.outcome, r.text};
            }
            // Converted by way of qint64 because QString::number on a double would give 2e+09,
            // which the whole-number rule refuses for another reason.
            const SmallCashReceiptResult r = receipt(QString::number(qint64(c.amount)));
            return std::pair{r.outcome, r.text};
        }();
        EXPECT_EQ(outcome, OperationOutcome::Refused);
        EXPECT_EQ(text, invalid);
        EXPECT_EQ(messages.all, QStringList{invalid});
        EXPECT_EQ(rows(hotel.main(), "jkjl") + rows(hotel.main(), "lssx"), 0);
        EXPECT_EQ(rows(hotel.main(), "dqxjk"), 1);
    }
    // Up to the edge of the range both go through.
    ASSERT_EQ(receipt(QString::number(qint64(kMoneyLimit) - 100)).outcome, OperationOutcome::Committed);
    // The balance would go from kMoneyLimit to -kMoneyLimit, no larger in size than the limit, so
    // here it is the amount itself that is too wide. The next hand-in takes out exactly
    // kMoneyLimit and leaves 0.
    ASSERT_EQ(handIn(2 * kMoneyLimit).outcome, OperationOutcome::Refused);
    ASSERT_EQ(handIn(kMoneyLimit).outcome, OperationOutcome::Committed);
    EXPECT_TRUE(sameAmount(lastCashEntry(hotel.main()).balance(), 0));
}

TEST_F(CashMovementsTest, AFailedCashRowTakesTheHandInOrReceiptWithIt)
{
    seedCash(1000);
    // The trigger stops any further insert into the cash book, so the seeding has to come before
    // it.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_cash" BEFORE INSERT ON "dqxjk"
                                                BEGIN SELECT RAISE(ABORT, 'cash row refused'); END)"));

    const CashHandInResult handedIn = handIn(100);
    EXPECT_EQ(handedIn.outcome, OperationOutcome::Failed);
    EXPECT_EQ(handedIn.text, QStringLiteral("操作失败，数据已恢复！\n\r\n\r"));
    // The hand-in's own table has no trigger, so zero rows here means that its row did not outlive
    // the refused cash row.
    EXPECT_EQ(rows(hotel.main(), "jkjl"), 0);

    const SmallCashReceiptResult received = receipt(QStringLiteral("30"));
    EXPECT_EQ(received.outcome, OperationOutcome::Failed);
    EXPECT_EQ(rows(hotel.main(), "lssx"), 0);

    // Both operations report a failure with the same text, so the hand-in's constant serves for
    // the receipt as well.
    EXPECT_EQ(messages.all, QStringList({CashHandInText::failed, CashHandInText::failed}));
    EXPECT_EQ(rows(hotel.main(), "dqxjk"), 1);
}

TEST_F(CashMovementsTest, MixedWritersKeepTheChain)
{
    seedCash(300);
    ASSERT_EQ(handIn(100).outcome, OperationOutcome::Committed);
    ASSERT_EQ(receipt(QStringLiteral("30")).outcome, OperationOutcome::Committed);
    clock.advance(-7200);  // "last" is the highest ID, not the latest time
    // The balance so far runs 300 - 100 = 200, + 30 = 230, and this refund brings it to 180. Its
    // time is two hours before the row it follows, so the chain holds only if the previous row is
    // found by ID.
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkOutRefund, -50, QString(), clock.now(), 10002).ok());
    ASSERT_EQ(handIn(0, QStringLiteral("root")).outcome, OperationOutcome::Committed);
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::goodsRetail, 12.5, QString(), clock.now()).ok());
    ASSERT_EQ(receipt(QStringLiteral("-10")).outcome, OperationOutcome::Committed);
    ASSERT_EQ(handIn(-0.1).outcome, OperationOutcome::Committed);
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::memberTopUp, 0.2, QString(), clock.now(), 99999).ok());

    // The seed and eight further writes; the hand-in of 0 counts too, since it writes a row
    // without moving the balance.
    EXPECT_EQ(rows(hotel.main(), "dqxjk"), 9);
    // From 180 on: - 0 = 180, + 12.5 = 192.5, - 10 = 182.5, then the hand-in of -0.1 adds 0.1 and
    // the top-up 0.2, which makes 182.8.
    EXPECT_TRUE(sameAmount(lastCashEntry(hotel.main()).balance(), 182.8));
}
